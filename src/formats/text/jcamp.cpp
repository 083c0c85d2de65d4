#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/spectrum_writer.h"
#include "formats/text/entry_keys.h"
#include "formats/text/jcamp_ordinates.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"
#include "formats/text/stored_note.h"

namespace zarnms::formats {
namespace {

constexpr std::string_view labelMark = "##";
constexpr std::string_view remarkMark = "$$";
constexpr std::string_view assignmentsKey = "peakassignments";
/// Starts the labels that a program defines for itself. Their values are taken whole, remark marks included.
constexpr char privateMark = '$';
constexpr int profileMzDecimals = 4;

/// The standard's labels that describe the spectrum and not the file's layout, beside those that start with a point.
constexpr auto describingLabels =
    std::to_array<std::string_view>({"molform", "casregistryno", "mw", "origin", "owner", "date",
                                     "spectrometerdatasystem", "sampledescription", "retentionindex"});

/// "##LABEL= value" and the lines up to the next label.
struct Record {
    std::string_view label;
    std::string key;  ///< The label's plain form; empty for a private label.
    std::vector<std::string_view> lines;

    std::string Text() const { return fmt::to_string(fmt::join(lines, " ")); }
};

std::optional<KeyAndValue> SplitLabel(std::string_view line) {
    if (!line.starts_with(labelMark))
        return std::nullopt;
    return SplitKey(line.substr(labelMark.size()), '=').value_or(KeyAndValue{});
}

std::string StandardKey(std::string_view label) {
    return label.starts_with(privateMark) ? "" : PlainKey(label);
}

bool IsTable(std::string_view key) {
    return key == "peaktable" || key == "xydata" || key == "xypoints" || key == "datatable";
}

/// A remark mark inside quotes or angle brackets, as in a peak's annotation, is part of the text.
std::string_view WithoutRemark(std::string_view line) {
    const std::size_t remark = line.find(remarkMark);
    const std::string_view before = line.substr(0, remark);
    const bool quoted =
        std::ranges::count(before, '"') % 2 == 1 || std::ranges::count(before, '<') > std::ranges::count(before, '>');
    return quoted ? line : Trim(line.substr(0, remark));
}

/// In a line of annotated peaks the remark starts after the ">" and ")" that close the last annotation, since an
/// annotation may hold a remark mark, quotes and angle brackets of its own.
std::string_view WithoutAssignmentRemark(std::string_view line) {
    for (std::size_t from = 0;;) {
        const std::size_t open = line.find('<', from);
        const std::size_t remark = line.find(remarkMark, from);
        if (remark < open)
            return Trim(line.substr(0, remark));
        if (open == std::string_view::npos)
            return line;
        std::size_t end = open;
        while (end != std::string_view::npos && !Trim(line.substr(end + 1)).starts_with(')'))
            end = line.find('>', end + 1);
        if (end == std::string_view::npos)
            return line;
        from = end + 1;
    }
}

/// The records of a block, or of a page, seen through those of the block around it. A later record hides an earlier
/// one.
class Records {
public:
    explicit Records(const Records* outer = nullptr) : outer(outer) {}

    void Read(std::string_view text) {
        while (const auto whole = TakeLine(text)) {
            std::string_view line = Trim(*whole);
            const auto labelled = SplitLabel(line);
            if (labelled) {
                all.push_back({labelled->key, StandardKey(labelled->key), {}});
                last[all.back().key] = all.size() - 1;
                line = labelled->value;
            }
            if (!all.empty())
                all.back().lines.push_back(labelled && all.back().key.empty() ? line
                                           : all.back().key == assignmentsKey ? WithoutAssignmentRemark(line)
                                                                              : WithoutRemark(line));
        }
    }

    const Record* Last(std::string_view key) const {
        if (const auto found = last.find(key); found != last.end())
            return &all[found->second];
        return outer != nullptr ? outer->Last(key) : nullptr;
    }

    const Record* First(std::string_view key) const {
        if (const Record* found = outer != nullptr ? outer->First(key) : nullptr)
            return found;
        const auto found = std::ranges::find(all, key, &Record::key);
        return found == all.end() ? nullptr : &*found;
    }

    const Record* LastTable() const {
        const auto found = std::ranges::find_if(all.rbegin(), all.rend(), IsTable, &Record::key);
        if (found != all.rend())
            return &*found;
        return outer != nullptr ? outer->LastTable() : nullptr;
    }

    std::string Text(std::string_view key) const {
        const Record* found = Last(key);
        return found == nullptr ? "" : std::string(Trim(found->Text()));
    }

    /// What a record of its own says of a variable, or else the variable's column in a record of an NTUPLES block.
    std::string OfVariable(std::string_view symbol, std::string_view ownKey, std::string_view columnKey) const {
        if (std::string own = Text(ownKey); !own.empty())
            return own;
        const std::string symbolText = Text("symbol");
        const std::string columnText = Text(columnKey);
        const auto symbols = Split(symbolText, ',');
        const auto columns = Split(columnText, ',');
        for (std::size_t i = 0; i < std::min(symbols.size(), columns.size()); ++i) {
            if (EqualsIgnoringCase(Trim(symbols[i]), symbol))
                return std::string(Trim(columns[i]));
        }
        return "";
    }

    /// Its own, without those of the block around it.
    std::vector<Record> all;

private:
    const Records* outer;
    /// The place of the last record of each key in `all`.
    std::map<std::string, std::size_t, std::less<>> last;
};

/// What the values of a table are multiplied by; 1 where the block gives nothing. One that is no number, or, but for a
/// step, is not above 0, leaves every value unknown, and refuses the entry, where it once stood as 1 and moved every
/// peak without a word.
double Factor(std::string_view label, const std::string& text, bool mayBeNegative = false) {
    if (Trim(text).empty())
        return 1;
    const auto factor = ParseNumber<double>(WithDecimalPoint(text));
    if (!factor || *factor == 0 || (*factor < 0 && !mayBeNegative))
        throw Error("##{}={} is not a factor {}", label, Excerpt(text), mayBeNegative ? "other than 0" : "above 0");
    return *factor;
}

/// A scan recorded against time runs through its acquisition range: exponentially in a magnet, else evenly.
class TimeAxis {
public:
    TimeAxis(const Records& records, std::size_t points) : points(points) {
        const std::string rangeText = records.Text("acquisitionrange");
        const auto range = Words(rangeText, " ,;");
        first = range.size() == 2 ? LeadingNumber<double>(range[0]) : 0;
        last = range.size() == 2 ? LeadingNumber<double>(range[1]) : 0;
        if (first <= 0 || last <= 0 || points < 2)
            throw Error("the spectrum has a time axis and no m/z range");
        magnet = ToUpper(records.Text("spectrometertype")).find('B') != std::string::npos;
    }

    static bool Of(const Records& records) {
        return ContainsIgnoringCase(records.OfVariable("X", "xunits", "units"), "SECONDS");
    }

    /// The m/z of the point in the place given.
    double Mz(std::size_t place) const {
        const double part = static_cast<double>(place) / static_cast<double>(points - 1);
        return RoundToDecimals(magnet ? first * std::pow(last / first, part) : std::lerp(first, last, part),
                               profileMzDecimals);
    }

private:
    std::size_t points;
    double first = 0;
    double last = 0;
    bool magnet = false;
};

/// The points of evenly spaced ordinates above zero. Those of zero are passed over before they are made into peaks,
/// since a few bytes may stand for a long run of them.
std::vector<AccuratePeak> EvenlySpacedPoints(const std::vector<std::string_view>& lines, const Records& records,
                                             double xFactor, double yFactor) {
    const JcampOrdinates table = DecodeOrdinates(lines);
    const auto announced = LeadingNumber<std::size_t>(records.Text("npoints"));
    CheckPeakCount(table.values.size(), announced);
    // Each m/z follows from the place of its value between the first and the last, so a value too many, as from a
    // number that was read in another form than it was written in, would move every peak.
    if (announced > 0 && table.values.size() > announced)
        throw Error("the table holds {} values, more than the {} of its NPOINTS", table.values.size(), announced);
    const auto first = ParseNumber<double>(records.OfVariable("X", "firstx", "first"));
    const auto last = ParseNumber<double>(records.OfVariable("X", "lastx", "last"));
    double step = Factor("DELTAX", records.Text("deltax"), true);
    if (first && last && table.values.size() > 1)
        step = (*last - *first) / static_cast<double>(table.values.size() - 1);
    else if (table.lastLineStart > 0)
        step = (table.lastLineX - table.firstX) * xFactor / static_cast<double>(table.lastLineStart);
    std::optional<TimeAxis> time;
    if (TimeAxis::Of(records))
        time.emplace(records, table.values.size());

    std::vector<AccuratePeak> points;
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        const double y = table.values[i] * yFactor;
        if (y <= 0)
            continue;
        const double x = first.value_or(table.firstX * xFactor) + step * static_cast<double>(i);
        points.push_back({time ? time->Mz(i) : RoundToDecimals(x, profileMzDecimals), y});
    }
    return points;
}

/// Each peak is three numbers, of which the last is of no use here.
std::vector<AccuratePeak> PeaksWithWidths(const std::vector<std::string_view>& lines) {
    constexpr std::size_t columns = 3;
    std::vector<AccuratePeak> peaks;
    for (const std::string_view line : lines) {
        const auto words = Words(line, " \t,;");
        if (words.size() % columns != 0)
            throw Error("\"{}\" is not a row of peaks with their widths", Excerpt(line));
        for (std::size_t i = 0; i < words.size(); i += columns)
            ParsePeakLine(fmt::format("{} {}", words[i], words[i + 1]), peaks);
    }
    return peaks;
}

std::vector<AccuratePeak> ReadTable(const Record& table, const Records& records) {
    const std::vector<std::string_view> lines(table.lines.begin() + 1, table.lines.end());
    const bool evenlySpaced = table.lines.front().find("++") != std::string_view::npos;
    const double xFactor = Factor("XFACTOR", records.OfVariable("X", "xfactor", "factor"));
    const double yFactor = Factor("YFACTOR", records.OfVariable("Y", "yfactor", "factor"));

    if (evenlySpaced)
        return EvenlySpacedPoints(lines, records, xFactor, yFactor);
    std::vector<AccuratePeak> peaks;
    if (ContainsIgnoringCase(table.lines.front(), "XYW")) {
        peaks = PeaksWithWidths(lines);
    } else {
        for (const std::string_view line : lines)
            ParseNumericPeakLine(line, peaks);
    }
    CheckPeakCount(peaks.size(), LeadingNumber<std::size_t>(records.Text("npoints")));
    for (AccuratePeak& peak : peaks) {
        peak.mz *= xFactor;
        peak.intensity *= yFactor;
    }
    if (TimeAxis::Of(records)) {
        const TimeAxis time(records, peaks.size());
        for (std::size_t i = 0; i < peaks.size(); ++i)
            peaks[i].mz = time.Mz(i);
    }
    return peaks;
}

bool IsPrivateName(const Record& record) {
    return record.label.starts_with(privateMark) && MeaningOf(record.label.substr(1)) == KeyMeaning(Key::Name);
}

/// "(x, y, <annotation>)" for each annotated peak, one or more on a line. The annotation ends at the first ">" that
/// closes the group, so it may hold others.
void AttachAssignments(const Records& records, std::vector<AccuratePeak>& peaks) {
    const Record* found = records.First(assignmentsKey);
    if (found == nullptr || found->lines.empty())
        return;
    std::vector<std::size_t> byMz(peaks.size());
    std::iota(byMz.begin(), byMz.end(), 0);
    std::ranges::stable_sort(byMz, {}, [&](std::size_t index) { return peaks[index].mz; });
    // For the first peak of each m/z, where the search for one without an annotation goes on, so that many
    // assignments to one m/z cost no more than their number.
    std::vector<std::size_t> searchFrom(byMz.size());
    std::iota(searchFrom.begin(), searchFrom.end(), 0);
    const auto annotate = [&](double mz, std::string_view annotation) {
        const auto first = std::ranges::lower_bound(byMz, mz, {}, [&](std::size_t index) { return peaks[index].mz; });
        if (first == byMz.end() || peaks[*first].mz != mz)
            return;
        std::size_t& candidate = searchFrom[static_cast<std::size_t>(first - byMz.begin())];
        while (candidate < byMz.size() && peaks[byMz[candidate]].mz == mz && !peaks[byMz[candidate]].annotation.empty())
            ++candidate;
        if (candidate < byMz.size() && peaks[byMz[candidate]].mz == mz)
            peaks[byMz[candidate]].annotation = ToStoredNote(annotation);
    };
    for (auto line = found->lines.begin() + 1; line != found->lines.end(); ++line) {
        for (std::string_view rest = *line; !rest.empty();) {
            const std::size_t open = rest.find('(');
            const std::size_t start = rest.find('<', open);
            std::size_t end = start;
            while (end != std::string_view::npos && !Trim(rest.substr(end + 1)).starts_with(')'))
                end = rest.find('>', end + 1);
            if (open == std::string_view::npos || start == std::string_view::npos || end == std::string_view::npos)
                break;
            annotate(LeadingNumber<double>(Trim(rest.substr(open + 1))), rest.substr(start + 1, end - start - 1));
            rest.remove_prefix(rest.find(')', end) + 1);
        }
    }
}

/// A title cut short by a remark mark has the whole name beside it.
const Record* OwnName(const std::vector<Record>& records) {
    const auto found = std::ranges::find_if(records, IsPrivateName);
    return found == records.end() ? nullptr : &*found;
}

/// What the records other than the name say of the spectrum.
std::vector<EntryBuilder::Field> Descriptions(const std::vector<Record>& records, const Record* ownName) {
    std::vector<EntryBuilder::Field> fields;
    for (const Record& record : records) {
        if (record.key == "names" || record.key == "casname") {
            // Beside a title they are synonyms; a block without one is named by the first.
            for (const std::string_view name : record.lines)
                fields.emplace_back("Name", name);
        } else if (record.key == "retentiontime") {
            fields.emplace_back("RTInSeconds", record.Text());
        } else if (&record != ownName && (record.label.starts_with(privateMark) || record.label.starts_with('.'))) {
            fields.emplace_back(record.label.substr(1), record.Text());
        } else if (std::ranges::count(describingLabels, record.key) > 0) {
            fields.emplace_back(record.label, record.Text());
        }
    }
    return fields;
}

/// The part of a block before its first page, which each page is read with. Its records are read and looked at once
/// for all its pages, since a long header before many short pages would otherwise cost far more than the file's size.
struct BlockHeader {
    explicit BlockHeader(std::string_view text) {
        records.Read(text);
        ownName = OwnName(records.all);
        fields = Descriptions(records.all, ownName);
    }
    BlockHeader(const BlockHeader&) = delete;
    BlockHeader& operator=(const BlockHeader&) = delete;

    Records records;
    const Record* ownName = nullptr;
    std::vector<EntryBuilder::Field> fields;
};

void Describe(EntryBuilder& builder, const Records& records, const BlockHeader& header) {
    const std::string page = records.Text("page");
    const std::string title = records.Text("title");
    const Record* ownName = header.ownName != nullptr ? header.ownName : OwnName(records.all);
    builder.Add("Name", ownName != nullptr ? ownName->Text()
                        : page.empty()     ? title
                                           : fmt::format("{} ({})", title, ReplaceAll(page, "= ", "=")));
    if (const auto at = SplitKey(page, '='); at && EqualsIgnoringCase(at->key, "T"))
        builder.Add(ContainsIgnoringCase(records.OfVariable("T", "tunits", "units"), "MIN") ? "RT" : "RTInSeconds",
                    at->value);
    for (const EntryBuilder::Field& field : header.fields)
        builder.Add(field);
    for (const EntryBuilder::Field& field : Descriptions(records.all, ownName))
        builder.Add(field);
}

/// An entry is a block with a table, or one page of an NTUPLES block.
class JcampReader : public SpectrumReader {
public:
    explicit JcampReader(std::string_view text) : text(text) {
        const auto offsetOf = [&](std::string_view line) {
            return static_cast<std::size_t>(line.data() - text.data());
        };
        EntrySpan header;
        std::size_t start = 0;
        bool hasTable = false;
        const auto endAt = [&](std::size_t end) {
            if (std::exchange(hasTable, false)) {
                entries.push_back({start, end - start});
                headers.push_back(header);
            }
            start = end;
        };
        for (std::string_view rest = text; const auto line = TakeLine(rest);) {
            const auto labelled = SplitLabel(Trim(*line));
            const std::string key = labelled ? StandardKey(labelled->key) : "";
            if (key == "title" || key == "end") {
                endAt(offsetOf(*line));
                header = {start, 0};
            } else if (key == "page") {
                endAt(offsetOf(*line));
                if (header.size == 0)
                    header.size = start - header.offset;
            }
            hasTable |= IsTable(key);
        }
        endAt(text.size());
        LimitRepeatedHeaders();
        ReadHeaders();
    }

    Spectrum Parse(std::size_t index) const override {
        if (const std::size_t pages = refusedPages[index])
            throw Error("the {} pages of its NTUPLES block would repeat the block's header to more than {} MB", pages,
                        SharedTextBudget(text.size()) >> 20);
        const BlockHeader& header = blockHeaders[headerOf[index]];
        Records records(&header.records);
        records.Read(entries[index].In(text));
        if (const std::string type = records.Text("datatype");
            !type.empty() && type != "MS" && !ContainsIgnoringCase(type, "MASS"))
            throw Error("\"{}\" is not a mass spectrum", Excerpt(type));
        EntryBuilder builder;
        Describe(builder, records, header);
        std::vector<AccuratePeak> peaks = ReadTable(*records.LastTable(), records);
        AttachAssignments(records, peaks);
        return builder.Finish(std::move(peaks));
    }

private:
    /// Each page is read with its block's header. A block whose pages would exceed what is left of the budget is
    /// refused whole.
    void LimitRepeatedHeaders() {
        refusedPages.assign(entries.size(), 0);
        std::size_t left = SharedTextBudget(text.size());
        for (std::size_t first = 0, end = 0; first < entries.size(); first = end) {
            const EntrySpan& header = headers[first];
            end = first + 1;
            while (end < entries.size() && headers[end].offset == header.offset && headers[end].size == header.size)
                ++end;
            const std::size_t pages = end - first;
            if (header.size > 0 && pages > left / header.size)
                std::fill(refusedPages.begin() + first, refusedPages.begin() + end, pages);
            else
                left -= header.size * pages;
        }
    }

    /// Reads each header that pages are read with once, in place of once for each page. The first is the empty one
    /// of whole blocks.
    void ReadHeaders() {
        blockHeaders.emplace_back("");
        headerOf.assign(entries.size(), 0);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (headers[i].size == 0 || refusedPages[i] > 0)
                continue;
            if (i == 0 || headers[i].offset != headers[i - 1].offset || headers[i].size != headers[i - 1].size)
                blockHeaders.emplace_back(headers[i].In(text));
            headerOf[i] = blockHeaders.size() - 1;
        }
    }

    std::string_view text;
    /// For each entry, the part of its block before the first page; empty when it is a whole block.
    std::vector<EntrySpan> headers;
    /// The headers read, which stay in place since the pages' records point into them, and for each entry the one
    /// it is read with.
    std::deque<BlockHeader> blockHeaders;
    std::vector<std::size_t> headerOf;
    /// For each entry, the number of pages of its block when that block is refused, else 0.
    std::vector<std::size_t> refusedPages;
};

std::string_view LabelOf(const std::string& key) {
    if (key == SpellingOf(Key::Formula))
        return "MOLFORM";
    if (key == SpellingOf(Key::Cas))
        return "CAS REGISTRY NO";
    return key == SpellingOf(Key::MolecularWeight) ? "MW" : "";
}

}  // namespace

std::unique_ptr<SpectrumReader> OpenJcamp(std::string_view text) {
    return std::make_unique<JcampReader>(text);
}

std::string ToJcamp(const Spectrum& spectrum) {
    std::string text;
    const auto add = [&](std::string_view label, std::string_view value) {
        text += fmt::format("{}{}={}{}", labelMark, label, value, lineEnd);
    };
    const std::string name = OnOneLine(spectrum.name);
    add("TITLE", name);
    add("JCAMP-DX", "5.00");
    add("DATA TYPE", "MASS SPECTRUM");
    add("DATA CLASS", "PEAK TABLE");
    add("ORIGIN", "");
    add("OWNER", "");
    // A reader ends the title at a remark mark, but takes a private label whole.
    if (name.find(remarkMark) != std::string::npos)
        add(privateMark + ToUpper(SpellingOf(Key::Name)), name);
    for (const auto& [key, value] : DescribingKeys(spectrum))
        add(LabelOf(key).empty() ? privateMark + ToUpper(key) : std::string(LabelOf(key)), value);
    std::vector<AccuratePeak> peaks = BestPeaks(spectrum);
    add("XUNITS", "M/Z");
    add("YUNITS", "RELATIVE ABUNDANCE");
    add("NPOINTS", fmt::to_string(peaks.size()));
    // The pairs of the table are numbers alone; the annotations follow in a table of their own.
    std::string assignments;
    const int decimals = MzDecimals(peaks);
    for (AccuratePeak& peak : peaks) {
        if (!peak.annotation.empty())
            fmt::format_to(std::back_inserter(assignments), "({:.{}f},{},<{}>){}", peak.mz, decimals, peak.intensity,
                           OnOneLine(std::exchange(peak.annotation, {})), lineEnd);
    }
    add("PEAK TABLE", "(XY..XY)");
    text += PeakLines(peaks, ",");
    if (!assignments.empty()) {
        add("PEAK ASSIGNMENTS", "(XYA)");
        text += assignments;
    }
    add("END", "");
    return text;
}

}  // namespace zarnms::formats
