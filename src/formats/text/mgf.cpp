#include "formats/mgf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/text/entry_keys.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"
#include "formats/text/stored_note.h"

namespace zarnms::formats {
namespace {

/// Centroid lists of some programs give each ion's m/z alone: the ion was seen but its intensity not kept. Each such
/// ion counts as much as every other, so that a list without intensities shows bars of one height, and none is taken
/// for a trace peak, as an intensity of 0 would be.
constexpr double unmeasuredIntensity = 1;

/// The m/z of "PEPMASS=m/z [intensity [charge]]", which names a single precursor. The intensity may follow after a
/// comma too, which is a decimal comma only in an m/z without a point.
std::string_view PrecursorOf(std::string_view value) {
    value = value.substr(0, value.find_first_of(" \t"));
    return value.find('.') < value.find(',') ? value.substr(0, value.find(',')) : value;
}

/// The charge of "PEPMASS=m/z intensity charge", such as "2+"; empty when the value gives none.
std::string_view ChargeOf(std::string_view pepmass) {
    const auto words = Words(pepmass, " \t");
    if (words.size() != 3)
        return {};
    const std::string_view charge = Trim(words[2], "+-");
    return !charge.empty() && std::ranges::all_of(charge, IsDigit) ? words[2] : std::string_view();
}

/// A peak line of an entry, whose fault is told at that line.
void ParsePeakOf(std::string_view entry, std::string_view line, std::vector<AccuratePeak>& peaks) {
    try {
        ParseLonePeak(line, peaks);
    } catch (const Error& error) {
        throw EntryLineError(static_cast<std::size_t>(line.data() - entry.data()), error.what());
    }
}

/// A key of an entry, such as a precursor m/z that cannot be read, whose fault is told at its line.
void AddAt(EntryBuilder& builder, std::string_view entry, std::string_view line, std::string_view key,
           std::string_view value) {
    try {
        builder.Add(key, value);
    } catch (const Error& error) {
        throw EntryLineError(static_cast<std::size_t>(line.data() - entry.data()), error.what());
    }
}

class MgfReader : public SpectrumReader {
public:
    explicit MgfReader(std::string_view text) : text(text) {
        EntryCollector collector(text);
        while (const auto whole = TakeLine(text)) {
            const std::string_view line = Trim(*whole);
            if (EqualsIgnoringCase(line, mgfBeginLine))
                collector.StartAt(line);
            else if (EqualsIgnoringCase(line, mgfEndLine))
                collector.EndAt(line.substr(line.size()));
            else if (!collector.IsOpen())
                ReadGlobal(line);
        }
        entries = collector.Finish();
        const std::size_t shared = globalCharge.size() + globalInstrument.size();
        sharedTooLong = shared > 0 && entries.size() > SharedTextBudget(text.size()) / shared;
    }

    Spectrum Parse(std::size_t index) const override {
        const std::string_view original = entries[index].In(text);
        std::string_view entry = original;
        if (!EndsWithIgnoringCase(entry, mgfEndLine))
            throw Error("the entry has no \"{}\" line", mgfEndLine);
        entry = entry.substr(mgfBeginLine.size(), entry.size() - mgfBeginLine.size() - mgfEndLine.size());

        EntryBuilder builder;
        std::vector<AccuratePeak> peaks;
        std::vector<std::string_view> titles;
        std::string_view precursorCharge;
        while (const auto whole = TakeLine(entry)) {
            const std::string_view line = Trim(*whole);
            if (line.empty() || IsRemark(line))
                continue;
            const auto pair = IsDigit(line.front()) ? std::nullopt : SplitKey(line, '=');
            const auto loneMz = pair ? std::nullopt : ParseNumber<double>(line);
            if (loneMz && *loneMz > 0)
                peaks.push_back({*loneMz, unmeasuredIntensity});
            else if (!pair)
                ParsePeakOf(original, line, peaks);
            else if (EqualsIgnoringCase(pair->key, "TITLE"))
                titles.push_back(pair->value);
            else if (EqualsIgnoringCase(pair->key, "PEPMASS")) {
                AddAt(builder, original, line, pair->key, PrecursorOf(pair->value));
                precursorCharge = ChargeOf(pair->value);
            } else {
                AddAt(builder, original, line, pair->key, pair->value);
            }
        }
        // Beside a name, the title becomes a synonym, and so does a second title, which once took the first one's
        // place.
        for (const std::string_view title : titles)
            builder.Add("Name", title);

        // A CHARGE of the entry's own comes first, then the one that its PEPMASS gives, then the file's, which is
        // told of as the entry's own where it is no number.
        if (!builder.Has(Tag::Charge) && !precursorCharge.empty())
            builder.Add("CHARGE", precursorCharge);
        if (!builder.Has(Tag::Charge) && !globalCharge.empty())
            builder.Add("CHARGE", Shared(globalCharge));
        Spectrum spectrum = builder.Finish(std::move(peaks));
        if (!spectrum.tags.Has(Tag::InstrumentType))
            spectrum.tags.Add(Tag::InstrumentType, Shared(globalInstrument));
        return spectrum;
    }

private:
    const std::string& Shared(const std::string& value) const {
        if (sharedTooLong && !value.empty())
            throw Error(
                "the CHARGE and INSTRUMENT outside the entries, given to each of the file's {} entries, would "
                "come to more than {} MB",
                entries.size(), SharedTextBudget(text.size()) >> 20);
        return value;
    }

    /// The other keys outside the entries are settings of a search, which say nothing of a spectrum.
    void ReadGlobal(std::string_view line) {
        const auto pair = SplitKey(line, '=');
        if (pair && EqualsIgnoringCase(pair->key, "CHARGE"))
            globalCharge = Trim(ToStoredNote(pair->value));
        else if (pair && EqualsIgnoringCase(pair->key, "INSTRUMENT"))
            globalInstrument = Trim(ToStoredNote(pair->value));
    }

    std::string_view text;
    std::string globalCharge;
    std::string globalInstrument;
    /// Whether those are too long to be given to every entry.
    bool sharedTooLong = false;
};

}  // namespace

std::string ToMgf(const Scan& scan) {
    std::string text;
    const auto addLine = [&](std::string_view line) { text.append(line).append(lineEnd); };
    const bool negative = scan.polarity == Polarity::Negative;

    addLine(mgfBeginLine);
    addLine("TITLE=" + ToSpectrum(scan).name);
    // Each m/z as the run's own spectrum has it, since a reader that rounds it again to fewer decimals would not
    // always come to the same digits: 78.458046, written as 78.45805, became 78.4581 at four decimals, not 78.4580.
    addLine(fmt::format("PEPMASS={}", scan.precursorMz));
    // A charge without a sign leaves the polarity open.
    if (scan.charge != 0)
        addLine(fmt::format("CHARGE={}{}", std::abs(scan.charge), !scan.polarity ? "" : negative ? "-" : "+"));
    if (scan.polarity)
        addLine(negative ? "IONMODE=Negative" : "IONMODE=Positive");
    if (scan.collisionEnergy != 0)
        addLine(fmt::format("COLLISION_ENERGY={:g}", scan.collisionEnergy));
    addLine(fmt::format("RTINSECONDS={:.3f}", scan.retentionTime * secondsPerMinute));
    addLine(fmt::format("SCANS={}", scan.number));
    for (std::size_t i = 0; i < scan.mz.size(); ++i)
        addLine(fmt::format("{} {:.7g}", SpectrumMz(scan.mz[i]), scan.intensities[i]));
    addLine(mgfEndLine);
    return text;
}

std::unique_ptr<SpectrumReader> OpenMgf(std::string_view text) {
    return std::make_unique<MgfReader>(text);
}

}  // namespace zarnms::formats
