/*
 * Runs HighDpiMain against a fake system that answers from plain fields and records what is
 * written, started and printed, so that no Windows is needed. The fake's defaults describe a
 * machine on which the run succeeds; a test changes what it needs, calls Run and then reads the
 * records. The last test passes a LinuxSystem and a real file instead.
 */
#include "highdpi/highdpi.h"

#include <gmock/gmock.h>

#include <map>

#include "support/temp_folder.h"

namespace zarnms::highdpi {
namespace {

using testing::HasSubstr;

struct FakeWindows : OperatingSystem {
    KernelVersion QueryKernelVersion() override { return kernel; }
    // Stays at 6.2, as Windows tells programs whose manifest names no later version, even while
    // the kernel's version is 10.0.
    std::optional<WindowsVersion> QueryReportedVersion() override { return WindowsVersion{6, 2, 9200, 2}; }
    std::optional<Desktop> QueryDesktop() override { return desktop; }
    std::optional<std::string> OwnPath() override { return ownPath; }
    bool IsFile(const std::string& path) override { return path == program; }
    bool WriteFile(const std::string& path, std::string_view content) override {
        // An unwritable system records nothing, and a second write to the same path fails because
        // emplace keeps the first.
        return writable && written.emplace(path, content).second;
    }
    bool Start(const std::string& commandLine) override {
        // Recorded before the result is given, so a start that fails is seen in the records too.
        started = commandLine;
        return starts;
    }
    void Print(std::string_view text) override { output += text; }

    int Run() { return HighDpiMain(arguments, *this); }

    std::vector<std::string> arguments;
    KernelVersion kernel{.version = WindowsVersion{10, 0, 15002, 2}};
    std::optional<Desktop> desktop = Desktop{{3840, 2160}, {192, 192}, {600, 340}};
    std::optional<std::string> ownPath = R"(C:\App\zarnms.HighDpi.exe)";
    std::string program = R"(C:\App\zarnms.exe)";
    bool writable = true;
    bool starts = true;
    std::map<std::string, std::string> written;
    std::string started;
    std::string output;
};

TEST(HighDpi, MarksTheProgramBesideItForTheMachineAndTheUser) {
    FakeWindows windows;
    EXPECT_EQ(windows.Run(), 0);
    const std::string rest =
        R"(\Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Layers" /V "C:\App\zarnms.exe")"
        " /T REG_SZ /D \"~ GDIDPISCALING DPIUNAWARE\" /F\r\n";
    EXPECT_EQ(windows.written[R"(C:\App\zarnms.exe.HiDpi.bat)"],
              "rem -- Windows 10 High DPI fix for \"C:\\App\\zarnms.exe\"\r\nREG ADD \"HKLM" + rest + "REG ADD \"HKCU" +
                  rest);
    EXPECT_EQ(windows.output,
              "Ver=10.0 Build=15002; SpMajor=0, platformID=2 \"\"\n"
              "argc=1 Screen size = 3840x2160, dpi=192x192 Size=600x340 mm2\nOS Version=10.0 build 15002\n");
}

TEST(HighDpi, APathCannotSteerTheCommands) {
    FakeWindows windows;
    // The inner assignment makes this same path the one that IsFile accepts.
    windows.arguments = {windows.program = R"(C:\R & D\%X%.exe)"};
    EXPECT_EQ(windows.Run(), 0);
    // In a batch file a percent sign is written twice. On the command line that does not help, so
    // there each one stands outside the quotes behind a caret, while the ampersand stays inside
    // them.
    EXPECT_THAT(windows.written[windows.program + ".HiDpi.bat"], HasSubstr(R"(/V "C:\R & D\%%X%%.exe" /T)"));
    EXPECT_EQ(windows.started, R"(CMD /C ""C:\R & D\"^%"X"^%".exe.HiDpi.bat"")");
}

TEST(HighDpi, EachObstacleHasItsExitCode) {
    struct Case {
        void (*change)(FakeWindows&);
        int code;
        const char* text;
    };
    // Code 4 covers a path that is no file and also one with a quote in it, although IsFile
    // accepts the latter. In the last case 250 characters and the 10 of .HiDpi.bat make 260, and
    // code 8 comes while the fake is still writable.
    const Case cases[] = {
        {[](FakeWindows& w) { w.kernel.version->build = 14393; }, 1, "OS Version=10.0 build 14393"},
        {[](FakeWindows& w) { w.kernel = {KernelVersion::Source::NoFunction}; }, 1, "Winver=6\n"},
        {[](FakeWindows& w) { w.kernel.version.reset(); }, 2, "version\nOS Version=0.0 build 0"},
        {[](FakeWindows& w) { w.desktop.reset(); }, 3, "Cannot get Desktop DC"},
        {[](FakeWindows& w) { w.arguments = {R"(C:\App)"}; }, 4, "Cannot create the command"},
        {[](FakeWindows& w) { w.arguments = {w.program = "a\" & b"}; }, 4, "Cannot create the command"},
        {[](FakeWindows& w) { w.ownPath = R"(D:\zarnms.HighDpi.exe)"; }, 5, "Cannot create the command"},
        {[](FakeWindows& w) { w.ownPath = std::string(260, 'a'); }, 6, "Cannot create the command"},
        {[](FakeWindows& w) { w.starts = w.desktop->released = false; }, 7, "Cannot release"},
        {[](FakeWindows& w) { w.writable = false; }, 8, "Cannot create the command"},
        {[](FakeWindows& w) { w.arguments = {w.program = std::string(250, 'a')}; }, 8, "Cannot create the command"},
    };
    for (const auto& [change, code, text] : cases) {
        FakeWindows windows;
        change(windows);
        EXPECT_EQ(windows.Run(), code);
        EXPECT_THAT(windows.output, HasSubstr(text));
        // Only code 7 comes after something was written or started; the other failures must leave
        // both records empty.
        EXPECT_EQ(windows.written.empty() && windows.started.empty(), code != 7) << code;
    }
}

TEST(HighDpi, ChangesNothingOnLinux) {
    const test::TempFolder folder;
    LinuxSystem system;
    EXPECT_EQ(HighDpiMain(std::vector{folder.Write("zarnms.exe", "").string()}, system), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "zarnms.exe.HiDpi.bat"));
}

}  // namespace
}  // namespace zarnms::highdpi
