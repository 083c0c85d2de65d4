/*
 * Translates between command-line switches, the text lines that one instance hands to another, and
 * typed requests. Switches are gathered into a `CommandLine`, which writes itself as lines of a
 * verb and an argument; `Parse` turns such a line back into a request. Both directions use one
 * table of verbs, so a word changed there changes for writer and reader together.
 */
#include "app/requests/outside_request.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/numbers.h"
#include "base/text.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

using Kind = OutsideRequest::Kind;

struct Verb {
    Kind kind;
    const char* word;
};

// Every `Kind` needs an entry here, because `Line` uses the result of its lookup without a check.
constexpr Verb verbs[] = {{Kind::Flags, "FLAGS"},    {Kind::ImportStructure, "MOL"},    {Kind::Activate, "ACTIVATE"},
                          {Kind::NominalMass, "MW"}, {Kind::RegistryNumber, "ARCHIVE"}, {Kind::Compare, "COMPARE"}};

QByteArray Line(Kind kind, const QByteArray& argument = {}) {
    return QByteArray(std::ranges::find(verbs, kind, &Verb::kind)->word) + ' ' + argument;
}

}  // namespace

CommandLine ParseSwitches(const QStringList& arguments) {
    CommandLine line;
    for (const QString& argument : arguments) {
        const auto is = [&argument](const char* name) { return argument.startsWith(name, Qt::CaseInsensitive); };
        // Takes all that follows the first "=", so "/MOL=a=b.mol" gives the path "a=b.mol".
        const QString value = argument.section('=', 1);
        // Flags add up over the switches: "/INSTRUMENT" with "/PAR=2" gives 3.
        if (is("/INSTRUMENT"))
            line.flags |= requestFlag::instrument;
        else if (is("/PAR="))
            line.flags |= LeadingNumber<int>(value.toStdString());
        else if (is("/MW=")) {
            // The last "/MW=" decides. If its value is not positive, `HandOverLines` writes no
            // mass line.
            line.nominalMass = LeadingNumber<int>(value.toStdString());
            if (line.nominalMass <= 0)
                line.withoutMass.push_back(argument);
        } else if (is("/MOL="))
            line.molPath = value.isEmpty() ? value : QFileInfo(value).absoluteFilePath();
        else
            line.ignored.push_back(argument);
    }
    return line;
}

QByteArrayList CommandLine::HandOverLines() const {
    // "/INSTRUMENT /MW=78" becomes "FLAGS 1", "MW 78" and "ACTIVATE ". The flags lead because they
    // govern how the later requests are carried out.
    QByteArrayList lines{Line(Kind::Flags, QByteArray::number(flags))};
    if (nominalMass > 0)
        lines += Line(Kind::NominalMass, QByteArray::number(nominalMass));
    lines += Line(Kind::Activate);
    // Encoding keeps a line break in a file name from splitting the line. Slashes and spaces may
    // stay, as `Parse` splits only at the first space.
    if (!molPath.isEmpty())
        lines += Line(Kind::ImportStructure, QFile::encodeName(molPath).toPercentEncoding("/ "));
    return lines;
}

std::optional<OutsideRequest> OutsideRequest::Parse(const QByteArray& line) {
    const std::string_view text(line.constData(), line.size());
    const std::string_view word = text.substr(0, text.find(' '));
    // The clamp covers a verb without a space: for "ACTIVATE" the start would be 9 in a text of 8,
    // and `substr` would throw.
    std::string_view argument = text.substr(std::min(word.size() + 1, text.size()));
    const auto verb = std::ranges::find_if(verbs, [word](const Verb& v) { return EqualsIgnoringCase(word, v.word); });
    if (verb == std::end(verbs))
        return std::nullopt;

    OutsideRequest request{.kind = verb->kind};
    switch (verb->kind) {
        case Kind::Activate: break;
        case Kind::ImportStructure: {
            const QByteArray path = QByteArray::fromPercentEncoding(line.right(std::ssize(argument)));
            // The limit counts the terminating null, hence ">=". A null byte inside would cut the
            // name short in system calls.
            if (path.isEmpty() || path.size() >= PATH_MAX || path.contains('\0'))
                return std::nullopt;
            request.path = QFile::decodeName(path);
            break;
        }
        case Kind::Compare:
            // Each call consumes the number it returns, and the loop ends at the first text that
            // is none. An empty list is still a valid request.
            while (const auto number = TakeNumber<int>(argument))
                request.numbers.push_back(*number);
            break;
        case Kind::RegistryNumber: {
            const auto number = ParseNumber<std::uint32_t>(argument);
            if (!number)
                return std::nullopt;
            request.registryNumber = *number;
            break;
        }
        // Flags and nominal mass: exactly one number, which the handler reads with `front()` and
        // without a check.
        default:
            const auto number = ParseNumber<int>(argument);
            if (!number)
                return std::nullopt;
            request.numbers = {*number};
    }
    return request;
}

}  // namespace zarnms
