/*
 * Ties the commands that views of spectra share to the routes, lists and programs that carry them
 * out. BindSpectrumCommands completes the selection of a view of one spectrum, then passes it to
 * two helpers, one for commands on a list of locators and one for those on the current spectrum.
 * The handlers copy the selection's functions and call them when a command runs, so they act on
 * what the view holds then. Shared state and document are held by reference and must outlive the
 * bindings.
 */
#include "shell/views/spectrum_commands.h"

#include "common/engine_client/search_engine.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/outside_programs.h"
#include "shell/shared_state.h"
#include "shell/structure_exchange.h"
#include "shell/window_routes.h"
#include "shell/windows/document.h"

namespace zarnms {
namespace {

void BindCommandsOnSelected(CommandSet& commands, CZarnmsDocument& document, const SpectrumSelection& selection,
                            bool single) {
    SharedState& bench = document.Bench();
    const auto bind = [&](Command command, auto act) -> CommandBinding& {
        return commands.Bind(command, [selection, act] { act(selection.selected()); }).EnabledWhen(selection.any);
    };
    bind(cmd::copy, [&bench](auto spectra) { bench.CopyList() = std::move(spectra); });
    bind(cmd::exportSpectra, [&bench](const auto& spectra) { bench.Routes().ExportSpectra(spectra); });
    bind(cmd::sendToSpecList, [&bench](const auto& spectra) { bench.SpecList().AddToSpecList(spectra, true); });
    bind(cmd::sendToCompare, [&](const auto& spectra) { bench.Routes().SendToCompare(spectra, &document); });

    const auto bindSearch = [&](Command command, SearchKind kind, bool (CSpectrumData::*hasInput)() const) {
        bind(command, [&bench, kind](const auto& spectra) {
            bench.Routes().SearchSpectra(spectra, kind);
        }).EnabledWhen([=, &bench] {
            // The libraries are tested first, so that without one the current spectrum is not
            // fetched. A lone spectrum must also have the peaks or the structure that the search
            // needs; for a list it is enough that something is selected.
            return HasLibrariesForSearch(bench.Engine().Libraries(), kind) &&
                   (single ? std::invoke(hasInput, *selection.current()) : selection.any());
        });
    };
    bindSearch(cmd::searchSelected, SearchKind::Spectrum, &CSpectrumData::HasPeaks);
    bindSearch(cmd::searchSelectedStructures, SearchKind::Structure, &CSpectrumData::HasStructure);
}

void BindCommandsOnCurrent(CommandSet& commands, SharedState& bench, const std::function<CSpectrum()>& current) {
    const auto exists = [current] { return !current()->IsEmpty(); };
    const auto hasStructure = [current] { return current()->HasStructure(); };
    // The spectrum is a temporary that lives until `act` returns, so `act` must not keep its
    // address.
    const auto bind = [&](Command command, auto act) -> CommandBinding& {
        return commands.Bind(command, [&bench, current, act] { act(bench.Engine(), current()); });
    };

    commands.Bind(cmd::findName, [&bench, current] { bench.Routes().FindNameInTypeAhead(current()->name); })
        .EnabledWhen(exists);
    // These tell the user of a failure.
    bind(cmd::sendToInterpreter, [](const CSearchEngine& engine, const CSpectrum& spectrum) {
        static_cast<void>(SendToInterpreter(engine.WorkFolder(), engine.Libraries(), &spectrum));
    }).EnabledWhen(exists);
    bind(cmd::copyStructure, [](const CSearchEngine& engine, const CSpectrum& spectrum) {
        static_cast<void>(CopyStructureToClipboard(engine.WorkFolder(), spectrum));
    }).EnabledWhen(hasStructure);
    bind(cmd::defaultStructureEditor, [](const CSearchEngine& engine, const CSpectrum& spectrum) {
        static_cast<void>(OpenStructureInDefaultEditor(engine.WorkFolder(), spectrum));
    }).EnabledWhen(hasStructure);
    for (std::size_t index = 0; index < customEditorCommands.size(); ++index) {
        // `index` is copied, as the loop variable is gone when the command runs; the command at
        // position 0 opens custom editor 0.
        bind(customEditorCommands[index], [index](const CSearchEngine& engine, const CSpectrum& spectrum) {
            static_cast<void>(OpenStructureInCustomEditor(engine.WorkFolder(), spectrum, index));
        }).EnabledWhen(hasStructure);
    }
}

}  // namespace

void BindSpectrumCommands(CommandSet& commands, CZarnmsDocument& document, SpectrumSelection selection) {
    // Must be read before `selected` is filled in below, which makes both kinds of view look
    // alike. A view that sets `selected` must set `any` too, since it is supplied here only when
    // `selected` is missing.
    const bool single = !selection.selected;
    if (single) {
        // Gives one locator even when the current spectrum is empty; the test on the next line
        // covers that case.
        selection.selected = [current = selection.current] { return std::vector{current()->locator}; };
        selection.any = [current = selection.current] { return !current()->IsEmpty(); };
    }
    BindCommandsOnSelected(commands, document, selection, single);
    BindCommandsOnCurrent(commands, document.Bench(), selection.current);
}

MenuItem SendToMenu() {
    return Submenu("Send To", {cmd::sendToSpecList, cmd::sendToCompare, Separator(), cmd::sendToInterpreter,
                               cmd::defaultStructureEditor});
}

MenuItem SearchRowsItem() {
    return Renamed(cmd::searchSelected, "&Library Search ");
}

MenuItem CopyPlotMenu() {
    return Submenu("Copy Plot", {cmd::copyPlotColor, cmd::copyPlotBlackAndWhite});
}

bool HasLibrariesForSearch(const CLibraryList& libraries, SearchKind kind) {
    return !libraries.SearchOrder(kind).empty();
}

}  // namespace zarnms
