/*
 * Ties the program mode to the rest of the program: the title suffix, the search type that fits
 * the mode, whether a choice is offered at all, and the dialog that makes it. The dialog edits a
 * copy of the mode, so the caller's own value changes only when it applies the returned one.
 */
#include "app/mode_choice.h"

#include <QGroupBox>
#include <QLabel>

#include "common/engine_client/search_engine.h"
#include "engine/library/library_kind.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"

namespace zarnms {
namespace {

class CModeDlg final : public Dialog {
public:
    CModeDlg(QWidget* parent, ProgramMode& mode) : Dialog(parent, "Select Spectrum Type", "spectrum-type") {
        using enum ProgramMode;
        const auto choices = fields.RadioButtons(mode, {{Ei, "&EI"}, {Tandem, "&Tandem"}, {Any, "&Any"}});
        SetContent(Column({Group("Spectra to work with", Column({choices[0], choices[1], choices[2]})),
                           Note("Menus, search types and constraints that do not suit these spectra are hidden.")}));
    }
};

}  // namespace

QString ModeSuffix(ProgramMode mode) {
    switch (mode) {
        case ProgramMode::Ei: return " (EI mode)";
        case ProgramMode::Tandem: return " (Tandem mode)";
        case ProgramMode::Any: return " (Any mode)";
    }
    // Reached only by a value outside the enumerators, and then the title gets no suffix.
    return {};
}

// `Any` changes nothing. Otherwise a type is swapped for its counterpart: `Hybrid` in Tandem mode
// becomes `TandemHybrid`, and `TandemHybrid` in EI mode goes back to `Hybrid`. `Quick` stays in
// each mode.
SearchType SearchTypeInMode(SearchType type, ProgramMode mode) {
    using enum SearchType;
    if (mode == ProgramMode::Any)
        return type;
    const bool ei = mode == ProgramMode::Ei;
    switch (type) {
        case TandemHybrid:
        case TandemInEi: return ei ? Hybrid : type;
        case Tandem:
        case HighResolution: return ei ? Normal : type;
        case Simple:
        case Hybrid:
        case NeutralLoss: return ei ? type : TandemHybrid;
        case Normal: return ei ? type : Tandem;
        case Quick: break;
    }
    return type;
}

bool CanSelectSpectrumType(SharedState& workbench) {
    // A negative index means that the library is not there.
    const CLibraryList& libraries = workbench.Engine().Libraries();
    return workbench.Options().allowSpectrumType ||
           (libraries.FindByName(engine::mainLibraryName) >= 0 &&
            libraries.FindByName(CLibraryList::accurateTandemLibraryName) >= 0);
}

std::optional<ProgramMode> ChooseProgramMode(QWidget* parent, ProgramMode current) {
    return CModeDlg(parent, current).Run() ? std::optional(current) : std::nullopt;
}

}  // namespace zarnms
