#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace zarnms {

class SpectrumDraft;

/// The editor's list of peaks, with the fields in which one is typed.
class PeakListEditor : public QWidget {
    Q_OBJECT

public:
    explicit PeakListEditor(SpectrumDraft& draft);

    /// Takes a peak that was typed but not yet accepted. False when it is refused.
    [[nodiscard]] bool AcceptTypedPeak();
    bool HasTypedPeak() const;
    void FocusMz();

    /// Shows the count, and whether the draft has detail that would not be kept.
    void ShowState();

signals:
    void Changed();

private:
    [[nodiscard]] bool AcceptPeak();
    void DeleteSelected();
    void TakeCurrentRow();
    void FillList();

    SpectrumDraft& draft;
    QLineEdit* mz;
    QLineEdit* abundance;
    QLineEdit* annotation;
    QTreeWidget* list;
    QLabel* count;
    QLabel* roundingNote;
};

}  // namespace zarnms
