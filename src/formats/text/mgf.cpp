#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "formats/text/entry_keys.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"

namespace zarnms::formats {
namespace {

constexpr std::string_view beginLine = "BEGIN IONS";
constexpr std::string_view endLine = "END IONS";

class MgfReader : public SpectrumReader {
public:
    explicit MgfReader(std::string_view text) : text(text) {
        EntryCollector collector(text);
        while (const auto whole = TakeLine(text)) {
            const std::string_view line = Trim(*whole);
            if (EqualsIgnoringCase(line, beginLine))
                collector.StartAt(line);
            else if (EqualsIgnoringCase(line, endLine))
                collector.EndAt(line.substr(line.size()));
            else if (!collector.IsOpen())
                ReadGlobal(line);
        }
        entries = collector.Finish();
    }

    Spectrum Parse(std::size_t index) const override {
        std::string_view entry = entries[index].In(text);
        if (!EndsWithIgnoringCase(entry, endLine))
            throw Error("the entry has no \"{}\" line", endLine);
        entry = entry.substr(beginLine.size(), entry.size() - beginLine.size() - endLine.size());

        EntryBuilder builder;
        std::vector<AccuratePeak> peaks;
        std::string_view title;
        while (const auto whole = TakeLine(entry)) {
            const std::string_view line = Trim(*whole);
            if (line.empty() || IsRemark(line))
                continue;
            const auto pair = IsDigit(line.front()) ? std::nullopt : SplitKey(line, '=');
            if (!pair)
                ParsePeakLine(line, peaks);
            else if (EqualsIgnoringCase(pair->key, "TITLE"))
                title = pair->value;
            else if (EqualsIgnoringCase(pair->key, "PEPMASS"))  // The precursor's intensity may follow its m/z.
                builder.Add(pair->key, pair->value.substr(0, pair->value.find_first_of(" \t")));
            else
                builder.Add(pair->key, pair->value);
        }
        // Beside a name, the title becomes a synonym.
        builder.Add("Name", title);

        Spectrum spectrum = builder.Finish(std::move(peaks));
        if (!spectrum.tags.Has(Tag::Charge))
            spectrum.tags.Add(Tag::Charge, globalCharge);
        if (!spectrum.tags.Has(Tag::InstrumentType))
            spectrum.tags.Add(Tag::InstrumentType, globalInstrument);
        return spectrum;
    }

private:
    /// The other keys outside the entries are settings of a search, which say nothing of a spectrum.
    void ReadGlobal(std::string_view line) {
        const auto pair = SplitKey(line, '=');
        if (pair && EqualsIgnoringCase(pair->key, "CHARGE"))
            globalCharge = Trim(ToStoredText(pair->value));
        else if (pair && EqualsIgnoringCase(pair->key, "INSTRUMENT"))
            globalInstrument = Trim(ToStoredText(pair->value));
    }

    std::string_view text;
    std::string globalCharge;
    std::string globalInstrument;
};

}  // namespace

std::unique_ptr<SpectrumReader> OpenMgf(std::string_view text) {
    return std::make_unique<MgfReader>(text);
}

}  // namespace zarnms::formats
