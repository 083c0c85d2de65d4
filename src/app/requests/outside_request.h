#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// What other programs ask for, on the command line and on the local socket. See docs/automation.md.
namespace zarnms {

namespace requestFlag {
inline constexpr int instrument = 1;
inline constexpr int automation = 2;
inline constexpr int logHits = 4;
inline constexpr int noLog = 8;
inline constexpr int extendedOptions = 0x10;
inline constexpr int plainOptions = 0x20;
}  // namespace requestFlag

struct CommandLine {
    int flags = 0;
    int nominalMass = 0;
    /// Absolute, or empty.
    QString molPath;
    /// The arguments that are no switch of ours, such as a file named without `/MOL=`, in their order.
    QStringList ignored;
    /// The `/MW=` switches that name no nominal mass, for which no result files are written.
    QStringList withoutMass;

    /// The lines by which a second instance passes this on to the first.
    QByteArrayList HandOverLines() const;
};

/// The arguments after the program's name. Those that are no switch of ours are ignored, and listed.
CommandLine ParseSwitches(const QStringList& arguments);

struct OutsideRequest {
    enum class Kind { Flags, ImportStructure, Activate, NominalMass, RegistryNumber, Compare };

    Kind kind = Kind::Activate;
    /// One, but for `Compare` (any count) and `RegistryNumber` (none).
    std::vector<int> numbers;
    /// Registry numbers use the whole unsigned 32-bit range.
    std::uint32_t registryNumber = 0;
    QString path;

    /// Nothing for a line that is no request.
    [[nodiscard]] static std::optional<OutsideRequest> Parse(const QByteArray& line);
};

}  // namespace zarnms
