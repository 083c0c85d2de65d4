/*
 * Binds the commands that the plot and the text of a spectrum have in common. The handlers look
 * the spectrum up when they run, so SetSpectrum can exchange it without binding again.
 */
#include "display/views/shown_spectrum.h"

#include "common/engine_client/estimate_messages.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/commands/tools_command_ids.h"
#include "shell/shared_state.h"
#include "shell/views/spectrum_commands.h"
#include "shell/windows/document.h"

namespace zarnms {

void ShownSpectrum::BindCommandsOnSpectrum(CommandSet& commands, CZarnmsDocument& document) {
    BindSpectrumCommands(commands, document, {[this] { return Spectrum(); }, {}, {}});

    // A reference to the shared list, so Paste sees what is copied later. The handler takes the
    // first entry unchecked and relies on the condition that the list is not empty.
    const SharedState::Locators& copied = document.Bench().CopyList();
    commands.Bind(cmd::paste, [&] { document.PasteSpectrum(copied.front()); }).EnabledWhen([this, &copied] {
        return accepts && !copied.empty();
    });

    const auto hasPeaks = [this] { return Spectrum()->HasPeaks(); };
    commands.Bind(cmd::estimateMw, [this] { ShowMwEstimate(Spectrum()); }).EnabledWhen(hasPeaks);
    commands.Bind(cmd::estimateChlorineBromine, [this] { ShowClBrEstimate(Spectrum()); }).EnabledWhen(hasPeaks);
}

}  // namespace zarnms
