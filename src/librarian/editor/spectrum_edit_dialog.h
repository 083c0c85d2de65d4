#pragma once

#include <functional>

#include "librarian/editor/model/spectrum_draft.h"
#include "shell/dialogs/dialog.h"

class QLabel;
class QPushButton;

namespace zarnms {

class PeakListEditor;
class SharedState;

enum class EditAction { AddToLibrary, AddToList, Replace };

/// The spectrum editor. It closes only once the spectrum has been stored, so that a failure loses nothing typed.
class CDlgSpectEdit : public Dialog {
public:
    /// Carries an action out on the checked spectrum. False, after a message or Cancel, keeps the dialog open.
    using Store = std::function<bool(QWidget* dialog, EditAction action, const CSpectrum& edited)>;

    CDlgSpectEdit(SharedState& workbench, const CSpectrum& spectrum, Store store);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using StoredForm = std::optional<QString> (*)(const QString& typed);

    QLayout* CompoundForm();
    QLayout* SourceRow();
    void AddActionButtons();

    QLineEdit* NameEdit();
    QLineEdit* FormulaEdit();
    QLineEdit* WeightEdit();
    QLineEdit* CasEdit();
    QPlainTextEdit* LinesEdit(const QString& shown, StoredForm storedForm, std::function<void(QStringList)> take);
    [[nodiscard]] bool TakeWeight();
    [[nodiscard]] bool TakeCasNumber();

    void TakeFormulaFromStructure();
    /// True when nothing would be lost, or the user agrees to lose it.
    bool MayDiscard();
    void OnChanged();
    void ShowState();

    /// Nothing after a message.
    [[nodiscard]] std::optional<CSpectrum> CheckedSpectrum(EditAction action);
    void Finish(EditAction action);

    SharedState& workbench;
    Store store;
    SpectrumDraft draft;
    bool evaluationMode;
    /// Why Replace is refused whatever is edited; empty when it is not.
    QString whyNoPlace;
    bool isModified = false;
    QString checkedFormula;

    QLineEdit* formula = nullptr;
    QLineEdit* weight = nullptr;
    QLineEdit* cas = nullptr;
    QLabel* retentionIndexes = nullptr;
    QPushButton* fromStructure = nullptr;
    QPushButton* replace = nullptr;
    PeakListEditor* peaks = nullptr;
    QWidget* plot = nullptr;
};

}  // namespace zarnms
