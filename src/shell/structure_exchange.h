#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/menu.h"
#include "shell/commands/pane_command_ids.h"

class QObject;

// Structures to and from the user's drawing programs. Each operation tells the user when it fails.
namespace zarnms {

class CSpectrum;

/// A drawing program of the user's, from a line of "sendto.txt" in the work folder: three fields between TABs.
struct SendToEntry {
    QString menuText;
    QString program;
    /// "%1" stands for the structure file.
    QString argumentTemplate;

    /// The template is split before the path is put in, so the path is always one argument.
    QStringList Arguments(const QString& path) const;
};

inline constexpr std::array customEditorCommands{cmd::customStructureEditor1, cmd::customStructureEditor2,
                                                 cmd::customStructureEditor3};

/// No more than there are commands for.
std::vector<SendToEntry> GetSendToStrings(const QString& workFolder);
/// The entries of the work folder as first read in this run, so that a menu and the command chosen from it name the
/// same program.
const std::vector<SendToEntry>& SendToTable(const QString& workFolder);
Menu CustomEditorItems(const QString& workFolder);

[[nodiscard]] bool OpenStructureInDefaultEditor(const QString& workFolder, const CSpectrum& spectrum);
[[nodiscard]] bool OpenStructureInCustomEditor(const QString& workFolder, const CSpectrum& spectrum, std::size_t index);

/// As MOL text, under its own media type and as plain text.
[[nodiscard]] bool CopyStructureToClipboard(const QString& workFolder, const CSpectrum& spectrum);

/// The MOL text on the clipboard.
[[nodiscard]] std::optional<std::string> GetMDLClipboardData();
bool IsMDLClipboardAvailable();
/// Whether the clipboard holds text that is not blank and no MOL structure, which may hold spectra.
bool IsSpectraTextClipboardAvailable();
/// Calls `slot`, while `context` lives, each time what the clipboard holds changes, once the two above know of it.
/// They read what it holds once for each change: text from another program crosses over each time it is read, which
/// for megabytes takes a noticeable while, and the commands ask at each key press.
void WhenClipboardChanges(QObject& context, const std::function<void()>& slot);

}  // namespace zarnms
