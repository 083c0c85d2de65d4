#include "formats/structures/sdf.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "base/error.h"
#include "base/text.h"
#include "chem/molecule.h"
#include "chem/molecule_text.h"
#include "formats/text/entry_keys.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/stored_note.h"

namespace zarnms::formats {
namespace {

constexpr std::string_view peaksKey = "MASS SPECTRAL PEAKS";

struct DataItem {
    std::string_view key;
    std::vector<std::string_view> lines;
    /// Of those, the ones before the first empty line.
    std::size_t linesBeforeEmpty = 0;

    /// In the file's encoding.
    std::string Text() const { return fmt::to_string(fmt::join(lines, " ")); }
};

/// The key of a line such as ">  <KEY> (1)" or "> DT12 <KEY>", which starts a data item. Within an item, where a
/// value such as "> 98 % <HPLC>" may start with ">", only a key in angle brackets that close, after no more than a
/// number, makes such a line.
std::optional<std::string_view> ItemKey(std::string_view line, bool withinItem) {
    const std::size_t start = line.find('<');
    if (!line.starts_with('>') || start == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = line.substr(start + 1);
    const std::size_t end = key.find('>');
    const auto beforeKey = [](char c) { return IsSpace(c) || IsDigit(c) || IsLetter(c) || c == '(' || c == ')'; };
    const bool plainHeader = end != std::string_view::npos && std::ranges::all_of(line.substr(1, start - 1), beforeKey);
    if (withinItem && !plainHeader)
        return std::nullopt;
    return key.substr(0, end);
}

/// An item is its header line and the lines up to the next empty one. Some writers leave out that empty line, so the
/// next header ends an item as well. Others leave an empty line within a value, between the paragraphs of a comment
/// or within a list of peaks: the lines after it, up to the next header, still belong to the item, which would
/// otherwise lose them.
std::vector<DataItem> DataItems(std::string_view record) {
    if (const std::size_t tableEnd = record.find("M  END"); tableEnd != std::string_view::npos)
        record.remove_prefix(tableEnd);
    std::vector<DataItem> items;
    bool open = false;
    while (const auto whole = TakeLine(record)) {
        const std::string_view line = Trim(*whole);
        const auto key = ItemKey(line, open);
        if (line.empty()) {
            open = false;
        } else if (key) {
            items.push_back({*key, {}});
            open = true;
        } else if (!items.empty()) {
            items.back().lines.push_back(line);
            if (open)
                items.back().linesBeforeEmpty = items.back().lines.size();
        }
    }
    return items;
}

/// Whether a line of a record ends its connection table.
bool IsTableEnd(std::string_view line) {
    return line.starts_with("M  END");
}

bool HoldsPeaks(const DataItem& item) {
    const std::string key = PlainKey(item.key);
    return key == "massspectralpeaks" || key == "peaks";
}

/// The spectrum is of use without its structure, but not without a word that it has lost one.
void ReadStructure(std::string_view record, Spectrum& spectrum) {
    try {
        auto molecule = std::make_shared<chem::Molecule>(ReadSdStructure(record));
        if (!molecule->Empty())
            spectrum.molecule = std::move(molecule);
    } catch (const Error& error) {
        spectrum.unreadStructure = error.what();
    }
}

/// After an empty line, the peaks go on as long as the lines are peaks: what follows may be another record, whose
/// closing line a writer left out, and would cost this record its spectrum.
bool TakePeaksAfterEmptyLine(std::string_view line, std::vector<AccuratePeak>& peaks) {
    std::vector<AccuratePeak> more;
    try {
        ParsePeakLine(line, more);
    } catch (const Error&) {
        return false;
    }
    std::ranges::move(more, std::back_inserter(peaks));
    return true;
}

Spectrum ParseRecord(std::string_view record) {
    EntryBuilder builder;
    std::vector<AccuratePeak> peaks;
    for (const DataItem& item : DataItems(record)) {
        if (HoldsPeaks(item)) {
            for (std::size_t i = 0; i < item.lines.size(); ++i) {
                if (i < item.linesBeforeEmpty) {
                    ParsePeakLine(item.lines[i], peaks);
                } else if (!TakePeaksAfterEmptyLine(item.lines[i], peaks)) {
                    break;
                }
            }
        } else if (MeaningOf(item.key) == KeyMeaning(Key::Synonym)) {
            for (const std::string_view line : item.lines)
                builder.Add(item.key, line);
        } else {
            builder.Add(item.key, item.Text());
        }
    }
    Spectrum spectrum = builder.Finish(std::move(peaks));
    if (spectrum.name.empty())
        spectrum.name = SdTitle(record).name;
    ReadStructure(record, spectrum);
    if (spectrum.molecule && spectrum.formula.empty())
        spectrum.formula = chem::FormulaText(*spectrum.molecule);
    return spectrum;
}

/// A header line that would read as the end of a record is written in single quotes.
std::string_view WithoutRecordEndQuotes(std::string_view line) {
    const bool quoted = line.size() >= 2 && line.starts_with('\'') && line.ends_with('\'') &&
                        Trim(line.substr(1)).starts_with(sdRecordEnd);
    return quoted ? line.substr(1, line.size() - 2) : line;
}

}  // namespace

// Some writers end a connection table with the file, or with the record's first data item, and leave out its
// "M  END": the table is whole, and the parser is given its end mark.
chem::Molecule ReadSdStructure(std::string_view record) {
    constexpr std::size_t headerLines = 3;
    std::string_view rest = record;
    std::size_t tableSize = record.size();
    for (std::size_t lines = 0; !rest.empty(); ++lines) {
        const std::size_t lineStart = record.size() - rest.size();
        const std::string_view line = *TakeLine(rest);
        if (IsTableEnd(line))
            return chem::ReadMolText(record);
        if (lines >= headerLines && ItemKey(Trim(line), false)) {
            tableSize = lineStart;
            break;
        }
    }
    std::string text(record.substr(0, tableSize));
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text += '\n';
    return chem::ReadMolText(text + "M  END\n");
}

std::vector<EntrySpan> FindSdRecords(std::string_view text) {
    EntryCollector records(text);
    // Found once: asked again at each empty line, a file of many of them would take a time that grows with its square.
    const std::string_view content = Trim(text);
    const char* const contentEnd = content.empty() ? text.data() : content.data() + content.size();
    while (const auto line = TakeLine(text)) {
        // An empty line may well be a record's name, but not when nothing follows it.
        if (!records.IsOpen() && (!Trim(*line).empty() || text.data() < contentEnd))
            records.StartAt(*line);
        if (Trim(*line) == sdRecordEnd)
            records.EndAt(*line);
    }
    return records.Finish();
}

bool SdCarriesPeaks(std::string_view record) {
    return std::ranges::any_of(DataItems(record),
                               [](const DataItem& item) { return HoldsPeaks(item) && !item.lines.empty(); });
}

std::string SdDataItem(std::string_view record, std::string_view key) {
    for (const DataItem& item : DataItems(record)) {
        if (EqualsIgnoringCase(item.key, key))
            return MeaningOf(key) == KeyMeaning(Key::Name) ? ToStoredText(item.Text()) : ToStoredNote(item.Text());
    }
    return "";
}

StructureTitle SdTitle(std::string_view record) {
    std::string_view header = record;
    const auto takeText = [&](auto toStored) {
        return std::string(Trim(WithoutRecordEndQuotes(Trim(toStored(TakeLine(header).value_or(""))))));
    };
    StructureTitle title;
    title.name = takeText(ToStoredText);
    TakeLine(header);
    title.comment = takeText(ToStoredNote);
    // A header line holds 80 characters, so writers cut a longer name there and give it whole as an item.
    if (std::string item = SdDataItem(record, "NAME");
        title.name.empty() || (item.size() > title.name.size() && item.starts_with(title.name)))
        title.name = std::move(item);
    if (title.comment.empty())
        title.comment = SdDataItem(record, "COMMENT");
    return title;
}

std::string SdDataItems(const Spectrum& spectrum) {
    std::string items;
    const auto add = [&items](std::string_view key, std::string_view lines) {
        fmt::format_to(std::back_inserter(items), ">  <{}>{}{}{}", key, lineEnd, lines, lineEnd);
    };
    // A value line of "$$$$" would end the record, and lose what follows. The header's name may have been shortened,
    // or changed so as not to end the table, so the name is an item too, but for a name of "$$$$", which the header
    // holds whole, in quotes.
    const auto addLine = [&](std::string_view key, const std::string& value) {
        if (Trim(value) != sdRecordEnd)
            add(key, value + std::string(lineEnd));
    };
    addLine("Name", OnOneLine(spectrum.name));
    for (const auto& [key, value] : DescribingKeys(spectrum))
        addLine(key, value);
    if (const std::vector<AccuratePeak> peaks = BestPeaks(spectrum); !peaks.empty())
        add(peaksKey, PeakLines(peaks, " "));
    return items;
}

std::unique_ptr<SpectrumReader> OpenSdf(std::string_view text) {
    return MakeReader(text, FindSdRecords(text), ParseRecord);
}

}  // namespace zarnms::formats
