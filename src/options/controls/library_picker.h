#pragma once

#include <QStringList>
#include <QWidget>

#include "common/libraries/search_kind.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace zarnms {

class CLibraryList;

/// Lets the user choose and order the libraries of one kind of search. A dialog stores it with its other controls:
/// `fields.Check(picker, [picker] { return picker->Store(); })`.
class CDlgLibsChild : public QWidget {
public:
    CDlgLibsChild(CLibraryList& libraries, SearchKind kind);

    /// Writes the order straight into the library list. False, after a message, when no library is chosen;
    /// only the structure search may go without.
    [[nodiscard]] bool Store();

private:
    QStringList IncludedNames() const;
    QString DescribeSize(const QStringList& names) const;
    void AddSelected();
    void RemoveSelected();
    void MoveCurrent(int step);
    void Update();

    CLibraryList& libraries;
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
bool ChooseLibrariesToSearch(QWidget* parent, CLibraryList& libraries, SearchKind kind);

}  // namespace zarnms
