#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/requests/outside_request.h"
#include "fuzz_program.h"

/// What other programs ask for: each line of the input as a line on the local socket, and all of them as the arguments
/// of a second start, which hands its switches over in lines that the first must read as they were meant.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    for (const QByteArray& line : bytes.split('\n')) {
        static_cast<void>(OutsideRequest::Parse(line));
        arguments += QString::fromUtf8(line);
    }
    const CommandLine command = ParseSwitches(arguments);
    const QByteArrayList lines = command.HandOverLines();
    for (const QByteArray& line : lines) {
        const auto request = OutsideRequest::Parse(line);
        if (!request) {
            // No file has a name with a nul or longer than a path may be: the first instance leaves it out.
            if (line.startsWith("MOL ") && (command.molPath.contains(QChar()) || line.size() > PATH_MAX))
                continue;
            std::abort();
        }
        switch (request->kind) {
            case OutsideRequest::Kind::Flags:
                if (request->numbers != std::vector{command.flags})
                    std::abort();
                break;
            case OutsideRequest::Kind::NominalMass:
                if (request->numbers != std::vector{command.nominalMass})
                    std::abort();
                break;
            case OutsideRequest::Kind::ImportStructure:
                if (request->path != command.molPath)
                    std::abort();
                break;
            case OutsideRequest::Kind::Activate: break;
            default: std::abort();
        }
    }
    return 0;
}
