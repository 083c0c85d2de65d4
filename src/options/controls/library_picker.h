#pragma once

#include <QStringList>
#include <QWidget>

#include "common/libraries/search_kind.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace zarnms {

class CSearchEngine;

/// Lets the user choose and order the libraries of one kind of search. A dialog stores it with its other controls:
/// `fields.Check(picker, [picker] { return picker->Store(); })`.
class CDlgLibsChild : public QWidget {
public:
    CDlgLibsChild(CSearchEngine& engine, SearchKind kind);

    /// Writes the order straight into the engine's library list. False, after a message, when no library is chosen;
    /// only the structure search may go without.
    [[nodiscard]] bool Store();

private:
    QStringList IncludedNames() const;
    QString DescribeSize(const QStringList& names) const;
    void AddSelected();
    void RemoveSelected();
    void MoveCurrent(int step);
    void Update();

    CSearchEngine& engine;
    SearchKind kind;
    QListWidget* available;
    QListWidget* included;
    QLabel* includedSize;
    QPushButton* add;
    QPushButton* remove;
    QPushButton* up;
    QPushButton* down;
};

/// The picker as a dialog of its own, for the runs of the Chromatogram window. True when the order was stored.
bool ChooseLibrariesToSearch(QWidget* parent, CSearchEngine& engine, SearchKind kind);

}  // namespace zarnms
