/*
 * Collects change requests for a library spectrum and appends each as one TAB-separated line to a
 * text file in the engine's work folder. Both entry points take the same path: they test the
 * spectrum with CanBeLogged, copy it, run a dialog, and write through AppendToLog from a check
 * registered on that dialog's fields. Free comments share one file, while structured requests go
 * to a file named after the evaluator, whose name the shared state remembers between dialogs.
 */
#include "librarian/editor/edit_logs.h"

#include <QLabel>

#include <functional>

#include "base/error.h"
#include "base/files.h"
#include "common/engine_client/search_engine.h"
#include "common/spectrum/spectrum.h"
#include "librarian/editor/editor_fields.h"
#include "librarian/editor/evaluation.h"
#include "platform/messages.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

constexpr const char* helpTopic = "evaluation";
constexpr int textWidth = 320;

bool CanBeLogged(const CSpectrum* spectrum) {
    // The number is read as signed, so 0 and values from 2147483648 up, which turn negative, are
    // refused too.
    return spectrum && !(*spectrum)->IsEmpty() && static_cast<std::int32_t>((*spectrum)->registryNumber) > 0;
}

QLayout* Heading(const CSpectrum& spectrum) {
    return Column({Sprintf("ZARNNO %d", spectrum->registryNumber), Note(spectrum.DisplayName())});
}

/// False after telling the user why the line could not be written.
bool AppendToLog(SharedState& workbench, const QString& fileName, const CSpectrum& spectrum, QStringList fields) {
    // The registry number leads the line: number 1234 with the comment "noisy" gives 1234, TAB,
    // noisy and CRLF.
    fields.prepend(QString::number(spectrum->registryNumber));
    try {
        AppendToFile(ToPath(workbench.Engine().WorkFolder() + fileName), ToCp1252(fields.join('\t')) + "\r\n");
        return true;
    } catch (const Error& error) {
        ShowError(FromUtf8(error.what()));
        return false;
    }
}

class DlgBestRep : public Dialog {
public:
    /// `write` logs the request as the dialog is accepted; when it fails, the dialog stays open with what was typed.
    DlgBestRep(QWidget* parent, const CSpectrum& spectrum, QString knownEvaluator,
               const std::function<bool(const DlgBestRep&)>& write)
        : Dialog(parent, "SpecEdits", zarnms::helpTopic), evaluator(std::move(knownEvaluator)) {
        QLineEdit* name = RequiredText(fields, evaluator, "Enter your name");
        // These texts reach the log as they stand, since DataClass() gives the current one. The
        // rejection entry must stay the constant that NeedsText() compares with.
        dataClass->addItems({"BestReplicate", rejection, "CASrn", "AddSynonym", "RemoveSynonym", "MainName",
                             "Label as Salt", "Delete all peaks above m/z"});
        reason->addItems(
            {"Structure Uncertain", "Too Few Peaks", "Contaminant Peaks", "Excess Replicate", otherReason});
        textEdit = RequiredText(fields, freeText, "Enter a string");
        textEdit->setMinimumWidth(textWidth);
        form = Form({{"&Evaluator", name}, {"&Data Class", dataClass}, {"&Reason", reason}, {"&Text", textEdit}});
        SetContent(Column({Heading(spectrum), form, Stretch()}));
        for (QComboBox* box : {dataClass, reason})
            connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowFields(); });
        // The boxes were filled before the connections were made, so the rows for the first choice
        // have to be set here.
        ShowFields();
        // Registered after the checks of RequiredText, because the line is built from the texts
        // that those store.
        fields.Check(name, [this, write] { return write(*this); });
    }

    QString DataClass() const { return dataClass->currentText(); }
    // RejectSpectrum with "Too Few Peaks" gives that reason; with "Other", and for the remaining
    // data classes, it is the typed text.
    QString Text() const { return NeedsText() ? freeText : reason->currentText(); }

    QString evaluator;

private:
    static constexpr const char* rejection = "RejectSpectrum";
    static constexpr const char* otherReason = "Other";

    bool NeedsText() const { return DataClass() != rejection || reason->currentText() == otherReason; }

    // Hiding the text row also switches off its check, as RequiredText passes over a hidden field.
    // Otherwise a rejection with a listed reason would be refused for its empty text.
    void ShowFields() {
        form->setRowVisible(reason, DataClass() == rejection);
        form->setRowVisible(textEdit, NeedsText());
    }

    QString freeText;
    QComboBox* dataClass = new QComboBox;
    QComboBox* reason = new QComboBox;
    QLineEdit* textEdit;
    QFormLayout* form;
};

}  // namespace

void LogSpectrumComment(SharedState& workbench, const CSpectrum* spectrum) {
    if (!CanBeLogged(spectrum))
        return;
    const CSpectrum subject = *spectrum;
    QString comment;
    Dialog dialog(workbench.MainWindow(), "Save comment", helpTopic);
    QLineEdit* edit = RequiredText(dialog.fields, comment, "Enter a string");
    edit->setMinimumWidth(textWidth);
    // Written as the dialog is accepted, so that a failure keeps what was typed.
    dialog.fields.Check(edit, [&] { return AppendToLog(workbench, "specedit.txt", subject, {comment}); });
    dialog.SetContent(Column({Heading(subject), Form({{"&Comment", edit}})}));
    dialog.Run();
}

void LogSpectrumEdit(SharedState& workbench, const CSpectrum* spectrum) {
    if (!CanBeLogged(spectrum))
        return;
    const CSpectrum subject = *spectrum;
    const auto write = [&](const DlgBestRep& request) {
        // The name must not lead out of the work folder.
        const QString owner = QString(request.evaluator).replace('/', '_').replace('\\', '_');
        // For the evaluator "A/B" the file is SpectrumEdits_A_B.txt.
        return AppendToLog(workbench, "SpectrumEdits_" + owner + ".txt", subject,
                           {EvaluationTimeStamp(), request.DataClass(), request.Text()});
    };
    DlgBestRep dialog(workbench.MainWindow(), subject, workbench.Evaluator(), write);
    if (dialog.Run())
        workbench.Evaluator() = dialog.evaluator;
}

}  // namespace zarnms
