#include "librarian/editor/edit_commands.h"

#include "common/engine_client/library_maintenance.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_texts.h"
#include "librarian/editor/evaluation.h"
#include "librarian/editor/spectrum_edit_dialog.h"
#include "librarian/libraries/library_changes.h"
#include "librarian/libraries/library_dialogs.h"
#include "platform/messages.h"

namespace zarnms {
namespace {

std::optional<CSpectrum> ReadRow(SharedState& workbench, int row) {
    if (row < 0 || row >= workbench.SpecList()->GetCount())
        return std::nullopt;
    return ReadSpectrum(workbench.Engine(), workbench.SpecList()->GetAt(row).locator,
                        {.forStoring = true, .tellDamage = true});
}

/// What the editor keeps between its tries to store a spectrum.
struct Tries {
    /// Of the last evaluation, which a failed store would otherwise have the user choose and type again.
    EvaluationChoice evaluation;
    /// The library's spectrum as the editor opened it, or as the user last agreed to replace it.
    std::optional<CSpectrum> opened;
};

/// Whether the library holds the spectrum that the editor opened, or the user agrees to put the edits over what
/// another program, a colleague's on a shared folder say, stored there since: replaced unasked, their work would be
/// lost without a word. A spectrum that has gone is told by the replacement itself.
bool MayReplace(SharedState& workbench, Tries& tries, const SpectrumLocator& locator) {
    const auto now = ReadSpectrum(workbench.Engine(), locator, {.forStoring = true});
    if (!now || *now == tries.opened)
        return true;
    const QString text = Sprintf(
        "Another program has changed spectrum %d of the library \"%s\" since it was opened "
        "here. Replace its changes with yours?",
        locator.recordNumber, workbench.Engine().Libraries().GetSourceName(locator));
    if (Ask({.text = text, .answers = {"&Replace", "&Cancel"}, .defaultAnswer = 1, .icon = MessageIcon::Warning}) != 0)
        return false;
    tries.opened = now;
    return true;
}

/// On success the spectrum is the library's.
bool StoreInChosenLibrary(SharedState& workbench, Tries& tries, QWidget* editor, CSpectrum& spectrum) {
    CSearchEngine& engine = workbench.Engine();
    const auto library = PickTargetLibrary(editor, engine, TargetPurpose::Save);
    if (!library)
        return false;
    if (!IsEvaluationLibrary(engine.Libraries(), *library))
        return AddSpectrumToLibrary(engine, spectrum, *library);
    if (spectrum->locator.recordNumber > 0 &&
        spectrum->locator.libraryIndex == engine.Libraries().FindByName(*library)) {
        ShowWarning("Error", "Spectrum alredy in the library. Use Replace");
        return false;
    }
    if (tries.evaluation.reason.isEmpty())
        tries.evaluation.reason = "New spectrum";
    const auto evaluation =
        RunEvaluationDialog(editor, ReadSpectrumComment(spectrum->locator), workbench.Evaluator(), tries.evaluation);
    return evaluation && AddNamedSpectrumToLibrary(engine, spectrum, *library, *evaluation);
}

bool StoreInOwnLibrary(SharedState& workbench, Tries& tries, QWidget* editor, CSpectrum& spectrum) {
    CSearchEngine& engine = workbench.Engine();
    if (!MayReplace(workbench, tries, spectrum->locator))
        return false;
    if (!IsInEvaluationLibrary(engine.Libraries(), spectrum->locator))
        return OverwriteLibrarySpectrum(engine, spectrum);
    const auto evaluation =
        RunEvaluationDialog(editor, ReadSpectrumComment(spectrum->locator), workbench.Evaluator(), tries.evaluation);
    return evaluation && OverwriteLibrarySpectrum(engine, spectrum, *evaluation);
}

bool Hold(CUserSpectrumCache& held, CSpectrum& spectrum) {
    const bool hadStructure = spectrum->structureLocator.recordNumber != 0;
    held.Add(spectrum, HeldSource::Edited);
    const bool isWhole = !hadStructure || spectrum->structureLocator.recordNumber != 0;
    if (!isWhole)
        ShowMessageById(Message::CannotSaveStructure);
    return isWhole;
}

/// Whether a search would score the two spectra alike: of one compound, the same peaks and masses.
bool ScoresAlike(const CSpectrumData& one, const CSpectrumData& other) {
    return one.peaks == other.peaks && one.annotatedPeaks == other.annotatedPeaks &&
           one.nominalMass == other.nominalMass && one.precursorMz == other.precursorMz &&
           one.exactMass == other.exactMass && one.retentionIndexes == other.retentionIndexes &&
           one.polarity == other.polarity;
}

/// A hit list keeps the scores of its search, and its hit now shows the spectrum as it was stored, which the search
/// never saw.
void TellOfOldScores(SharedState& workbench, const SpectrumLocator& locator, int hitLists) {
    const QString lists = hitLists == 1 ? QString("A hit list holds") : Sprintf("%d hit lists hold", hitLists);
    ShowMessage(
        Sprintf("%s spectrum %d of the library \"%s\". It is shown as it is now, with the scores of the "
                "spectrum as it was searched; search again to score it anew.",
                lists, locator.recordNumber, workbench.Engine().Libraries().GetSourceName(locator)));
}

bool StoreEdited(SharedState& workbench, Tries& tries, QWidget* editor, EditAction action, CSpectrum spectrum) {
    LibraryChanges changes(workbench);
    const SpectrumLocator old = spectrum->locator;
    bool replacedInLibrary = false;
    if (action == EditAction::AddToLibrary) {
        if (!StoreInChosenLibrary(workbench, tries, editor, spectrum))
            return false;
    } else if (action == EditAction::Replace && !old.IsHeld()) {
        if (!StoreInOwnLibrary(workbench, tries, editor, spectrum))
            return false;
        replacedInLibrary = true;
    } else {
        if (!Hold(workbench.Engine().HeldSpectra(), spectrum))
            return false;
        // The program keeps the spectrum as it was while anything names it, such as the hit list that searched it.
        if (action == EditAction::Replace)
            changes.OnSpectrumReplaced(old, spectrum->locator);
    }
    changes.Announce();
    if (replacedInLibrary && changes.HitListsOfReplaced() > 0 && tries.opened &&
        !ScoresAlike(**tries.opened, *spectrum))
        TellOfOldScores(workbench, spectrum->locator, changes.HitListsOfReplaced());

    if (const auto row = workbench.SpecList()->Find(old); row && action == EditAction::Replace)
        workbench.SpecList().Replace(*row, spectrum);
    else
        workbench.SpecList().AddToFront({&spectrum, 1});
    return true;
}

}  // namespace

void EditSpectrum(SharedState& workbench, int row) {
    const auto spectrum = row == newSpectrumRow ? CSpectrum() : ReadRow(workbench, row);
    if (!spectrum)
        return;
    const SharedState::Busy busy(workbench);
    Tries tries{.opened = spectrum};
    CDlgSpectEdit(workbench, *spectrum, std::bind_front(StoreEdited, std::ref(workbench), std::ref(tries))).Run();
}

bool ReplaceSpectrum(SharedState& workbench, int row) {
    const CSearchEngine& engine = workbench.Engine();
    const auto spectrum = ReadRow(workbench, row);
    if (!spectrum)
        return false;
    const SpectrumLocator locator = (*spectrum)->locator;
    if (!IsInEvaluationLibrary(engine.Libraries(), locator)) {
        ShowMessage(
            "Replace spectrum records a new evaluation, which only a spectrum of an evaluation library has. "
            "Edit the spectrum to change it.");
        return false;
    }
    const QString library = engine.Libraries().GetSourceName(locator);
    // Asked before the evaluation, which would otherwise be typed in vain.
    if (!IsInWritableLibrary(engine.Libraries(), locator)) {
        ShowMessageText(Message::CannotAddSpectrum,
                        WithReason(MessageText(Message::CannotAddSpectrum, library),
                                   WhyUnchangeable(&engine.Libraries()[locator.libraryIndex])));
        return false;
    }
    LibraryChanges changes(workbench);
    // What was chosen and typed is offered again after a failure, to be stored once its cause is mended.
    const auto store = [&](const QString& evaluation) {
        QString why;
        if (ReplaceLibrarySpectrum(engine, locator, evaluation, nullptr, {}, &why))
            return true;
        ShowMessageText(Message::CannotAddSpectrum, WithReason(MessageText(Message::CannotAddSpectrum, library), why));
        return false;
    };
    if (!RecordEvaluation(workbench, *spectrum, store))
        return false;
    // The spectrum keeps its number and its peaks, and its hits their scores.
    changes.OnSpectrumReplaced(locator, locator);
    changes.Announce();
    workbench.SpecList().Replace(row, *spectrum);
    return true;
}

}  // namespace zarnms
