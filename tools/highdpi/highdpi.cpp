/*
 * Registers a program for GDI scaling by writing a batch file beside it and starting that file.
 * The system is first asked for its version and its desktop, and nothing is written unless the
 * version fits and the desktop can be queried. After that the target is found, the batch text is
 * built and the command is started, with an exit code for each way to fail. All contact with the
 * system goes through the OperatingSystem passed in, so the steps can be run against a substitute.
 */
#include "highdpi/highdpi.h"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "base/command_line.h"
#include "base/text.h"

namespace zarnms {
namespace highdpi {
namespace {

// An unscoped enum, so that HighDpiMain can return a value as the process's exit code without a
// cast.
enum ExitCode {
    Started = 0,
    NotWindows10 = 1,
    NoVersion = 2,
    NoDesktop = 3,
    NoGivenTarget = 4,
    NoDefaultTarget = 5,
    NoOwnPath = 6,
    CannotStart = 7,
    CannotWriteBatch = 8,
};

constexpr unsigned windows10 = 10;
constexpr unsigned firstBuildWithGdiScaling = 15002;
constexpr std::size_t longestPath = 259;

constexpr std::string_view help = R"(usage: zarnms.HighDpi [PROGRAM]

Has Windows 10 scale PROGRAM, by default zarnms.exe beside this installer, on high-DPI screens.
On any other system it changes nothing.
)";

// Prefers the version given by the kernel query, and falls back to the reported one after saying
// which step failed. The result may still be empty, which callers have to handle.
std::optional<WindowsVersion> ObtainVersion(OperatingSystem& system) {
    using enum KernelVersion::Source;
    const KernelVersion kernel = system.QueryKernelVersion();
    if (kernel.source == Available)
        return kernel.version;
    system.Print(kernel.source == NoLibrary ? "Failed to LoadLibrary ntdll.dll\n"
                                            : "Cannot GetProcAddress RtlGetVersion\n");
    system.Print("Running GetVersionEx\n");
    return system.QueryReportedVersion();
}

bool ReportVersion(OperatingSystem& system, const WindowsVersion& version) {
    system.Print(fmt::format("Ver={}.{} Build={}; SpMajor={}, platformID={} \"{}\"\n", version.major, version.minor,
                             version.build, version.servicePackMajor, version.platformId, version.servicePack));
    if (version.major != windows10)
        system.Print(fmt::format("Winver={}\n", version.major));
    // Accepts 10.0 from build 15002 on: build 15001 is refused, and so is any other major or minor
    // number.
    return version.major == windows10 && version.minor == 0 && version.build >= firstBuildWithGdiScaling;
}

bool ReportDesktop(OperatingSystem& system, std::size_t argumentCount) {
    const auto desktop = system.QueryDesktop();
    if (!desktop) {
        system.Print("Error: Cannot get Desktop DC\n");
        return false;
    }
    // A desktop that could not be released costs a warning, not the installation.
    if (!desktop->released)
        system.Print("Warning: Cannot release Desltop DC\n");
    const auto text = [](Extent extent) { return fmt::format("{}x{}", extent.horizontal, extent.vertical); };
    system.Print(fmt::format("argc={} Screen size = {}, dpi={} Size={} mm2\n", argumentCount + 1, text(desktop->pixels),
                             text(desktop->dotsPerInch), text(desktop->millimetres)));
    return true;
}

/// No Windows path holds a quote or a control character, and no quoting would make one safe in a batch file.
bool IsUsableTarget(OperatingSystem& system, const std::string& path) {
    // The characters are taken as unsigned, because bytes above 127 could otherwise be negative,
    // count as less than a space and rule out paths with accented letters.
    return std::ranges::none_of(path, [](unsigned char c) { return c == '"' || c < ' '; }) && system.IsFile(path);
}

std::variant<std::string, ExitCode> FindTarget(OperatingSystem& system, std::span<const std::string> arguments) {
    // Any number of arguments other than one leads to the default target, so two programs on the
    // command line are both ignored.
    if (arguments.size() == 1) {
        if (!IsUsableTarget(system, arguments.front()))
            return NoGivenTarget;
        return arguments.front();
    }
    const auto ownPath = system.OwnPath();
    if (!ownPath || ownPath->size() > longestPath)
        return NoOwnPath;
    // If the path has no separator, the search gives npos, adding 1 wraps it to 0, and the folder
    // part is empty.
    const std::string target = ownPath->substr(0, ownPath->find_last_of("\\/") + 1) + "zarnms.exe";
    if (!IsUsableTarget(system, target))
        return NoDefaultTarget;
    return target;
}

std::string BatchText(std::string_view target) {
    // A batch file expands variables even between quotes.
    const std::string escaped = ReplaceAll(target, "%", "%%");
    std::string text = fmt::format("rem -- Windows 10 High DPI fix for \"{}\"\r\n", escaped);
    // The entry is made for the machine and for the user by separate commands, so one can succeed
    // where the other is refused. /F overwrites an existing entry without a question, which would
    // otherwise hold up the batch file.
    for (const char* hive : {"HKLM", "HKCU"}) {
        text += fmt::format(R"(REG ADD "{}\Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Layers" )"
                            R"(/V "{}" /T REG_SZ /D "~ GDIDPISCALING DPIUNAWARE" /F)"
                            "\r\n",
                            hive, escaped);
    }
    return text;
}

/// CMD strips the outer pair of quotes. On its command line a percent sign can be escaped only outside quotes.
std::string BatchCommand(std::string_view batchPath) {
    // Each percent sign closes the quotes, is escaped by a caret and opens them again:
    // C:\50%\a.bat becomes CMD /C ""C:\50"^%"\a.bat"".
    return fmt::format(R"(CMD /C ""{}"")", ReplaceAll(batchPath, "%", R"("^%")"));
}

ExitCode InstallDpiFix(OperatingSystem& system, const std::optional<WindowsVersion>& version,
                       std::span<const std::string> arguments) {
    if (!version) {
        system.Print("failed to obtain Windows version\n");
        return NoVersion;
    }
    if (!ReportVersion(system, *version))
        return NotWindows10;
    if (!ReportDesktop(system, arguments.size()))
        return NoDesktop;

    const auto fail = [&](ExitCode code) {
        system.Print("Cannot create the command\n");
        return code;
    };
    const auto found = FindTarget(system, arguments);
    // Points into `found`, which must therefore live as long as the target is used.
    const auto* target = std::get_if<std::string>(&found);
    if (!target)
        return fail(std::get<ExitCode>(found));
    // The suffix adds 10 characters, so a target of 249 just fits the limit of 259 and one of 250
    // is refused before anything is written.
    const std::string batchPath = *target + ".HiDpi.bat";
    if (batchPath.size() > longestPath || !system.WriteFile(batchPath, BatchText(*target)))
        return fail(CannotWriteBatch);
    return system.Start(BatchCommand(batchPath)) ? Started : CannotStart;
}

// Prints the closing version line whether or not the installation worked, with a default version
// in place of an unknown one.
ExitCode RunDpiFix(OperatingSystem& system, std::span<const std::string> arguments) {
    const auto version = ObtainVersion(system);
    const ExitCode code = InstallDpiFix(system, version, arguments);
    const WindowsVersion shown = version.value_or(WindowsVersion());
    system.Print(fmt::format("OS Version={}.{} build {}\n", shown.major, shown.minor, shown.build));
    return code;
}

}  // namespace
}  // namespace highdpi

int HighDpiMain(std::span<const std::string> arguments, highdpi::OperatingSystem& system) {
    // Help is answered before any query, so it works on every system and changes nothing.
    if (AsksForHelp(arguments)) {
        system.Print(highdpi::help);
        return 0;
    }
    return highdpi::RunDpiFix(system, arguments);
}

}  // namespace zarnms
