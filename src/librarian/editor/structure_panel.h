#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace zarnms {

class ElidedLabel;
class SpectrumDraft;
class SharedState;
struct ChosenStructure;
struct StructureSources;

/// The editor's picture of the structure, with the buttons that change it or hand it to other programs.
class StructurePanel : public QWidget {
    Q_OBJECT

public:
    /// `casText` gives the CAS number as it is typed at the moment.
    StructurePanel(SharedState& workbench, SpectrumDraft& draft, std::function<QString()> casText);

signals:
    void Changed();

protected:
    bool event(QEvent* event) override;

private:
    void GetStructure();
    void GetMolFile();
    void TakeFromClipboard();
    void AttachFrom(const StructureSources& sources);
    void Take(const ChosenStructure& structure);

    bool HasUserStructure() const;
    QString OriginText() const;
    void ShowState();

    SharedState& workbench;
    SpectrumDraft& draft;
    std::function<QString()> casText;
    QWidget* picture;
    ElidedLabel* origin;
    QPushButton* fromClipboard;
    QPushButton* toEditor = nullptr;
    QPushButton* toClipboard;
};

}  // namespace zarnms
