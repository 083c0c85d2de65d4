#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarnms::highdpi {

struct WindowsVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned platformId = 0;
    unsigned servicePackMajor = 0;
    std::string servicePack{};
};

/// The kernel's own answer, which no compatibility setting falsifies.
struct KernelVersion {
    enum class Source { Available, NoLibrary, NoFunction };

    Source source = Source::Available;
    std::optional<WindowsVersion> version{};
};

struct Extent {
    int horizontal = 0;
    int vertical = 0;
};

struct Desktop {
    Extent pixels;
    Extent dotsPerInch;
    Extent millimetres;
    /// Whether its device context could be given back after reading.
    bool released = true;
};

/// All that the installer asks of the system. Paths are texts in the system's own form.
class OperatingSystem {
public:
    virtual ~OperatingSystem() = default;

    virtual KernelVersion QueryKernelVersion() = 0;
    /// What the system tells applications.
    [[nodiscard]] virtual std::optional<WindowsVersion> QueryReportedVersion() = 0;
    [[nodiscard]] virtual std::optional<Desktop> QueryDesktop() = 0;
    /// The full path of the running program.
    [[nodiscard]] virtual std::optional<std::string> OwnPath() = 0;
    /// Whether it exists and is no folder.
    virtual bool IsFile(const std::string& path) = 0;
    [[nodiscard]] virtual bool WriteFile(const std::string& path, std::string_view content) = 0;
    /// Starts a Windows command line, minimized and without the focus, and does not wait for it.
    [[nodiscard]] virtual bool Start(const std::string& commandLine) = 0;
    virtual void Print(std::string_view text) = 0;
};

/// Has files and an output, but no Windows version, desktop context or command interpreter.
class LinuxSystem : public OperatingSystem {
public:
    KernelVersion QueryKernelVersion() override { return {KernelVersion::Source::NoLibrary}; }
    [[nodiscard]] std::optional<WindowsVersion> QueryReportedVersion() override { return std::nullopt; }
    [[nodiscard]] std::optional<Desktop> QueryDesktop() override { return std::nullopt; }
    [[nodiscard]] std::optional<std::string> OwnPath() override;
    bool IsFile(const std::string& path) override;
    [[nodiscard]] bool WriteFile(const std::string& path, std::string_view content) override;
    [[nodiscard]] bool Start(const std::string&) override { return false; }
    void Print(std::string_view text) override;
};

}  // namespace zarnms::highdpi
