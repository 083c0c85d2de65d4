/*
 * Carries a spectrum between the program's record and the fixed-layout buffer of the engine.
 * Reading takes the texts first, because the retention indexes and the precursor look into the
 * tags gathered from them, then the numbers and peaks; a damaged list of accurate peaks throws.
 * Writing clears `partsCut`, fills the fields and side arrays as far as their room goes, and adds
 * a bit for what was cut. The list readers hand out views into the caller's memory, so their
 * results must not outlive it.
 */
#include "engine/api/spectrum_conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "base/fixed_text.h"
#include "base/numbers.h"
#include "engine/api/operations.h"
#include "engine/api/packed_mz.h"
#include "engine/api/search_options_region.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_overflow.h"
#include "formats/derived_fields.h"

namespace zarnms::engine {
namespace {

using formats::AccuratePeak;
using formats::Spectrum;
using formats::Tag;

// `WritePeaks` limits its count by the formats constant but indexes arrays sized by the buffer's,
// so the two must agree.
static_assert(EngineSpectrumBuffer::maxPeaks == formats::maxIntegerPeaks);
// The mark for "accurate, no precursor" has to read back as no m/z at all, or it would turn into a
// precursor on the way in.
static_assert(DecodePackedMz(accurateWithoutPrecursor) == 0);

/// The shortest decimal number that packs to this word.
double Unpack(std::uint32_t word) {
    constexpr int mostDecimals = 9;
    const double value = DecodePackedMz(word);
    // Tries 0 to 9 decimals and takes the first rounding that encodes to the same word, so packing
    // the result again changes nothing. If none does, the decoded value is returned as it is.
    for (int decimals = 0; decimals <= mostDecimals; ++decimals) {
        if (const double rounded = formats::RoundToDecimals(value, decimals); EncodePackedMz(rounded) == word)
            return rounded;
    }
    return value;
}

std::vector<formats::Peak> ReadPeaks(const EngineSpectrumBuffer& buffer) {
    std::vector<formats::Peak> peaks;
    // The count comes from the buffer and may exceed the arrays, hence the limit; a negative one
    // gives no peaks.
    for (int i = 0; i < std::min<int>(buffer.peakCount, EngineSpectrumBuffer::maxPeaks); ++i) {
        // Drops entries without a usable m/z; a peak of abundance 0 is kept.
        if (buffer.peakMz[i] > 0 && buffer.peakMz[i] <= formats::maxPeakMz && buffer.peakAbundance[i] >= 0)
            peaks.push_back({buffer.peakMz[i], buffer.peakAbundance[i], static_cast<char>(buffer.peakMark[i])});
    }
    // Stable, so peaks of equal m/z keep the order that they have in the buffer.
    std::ranges::stable_sort(peaks, {}, &formats::Peak::mz);
    return peaks;
}

/// A damaged list fails the call: its lines may lead anywhere.
std::vector<AccuratePeak> ReadAccuratePeaks(const EngineAnnotatedPeaks& list) {
    const auto lines = ReadAnnotatedLines(list);
    if (!lines)
        throw ResultError(Result::BadRequest);
    std::vector<AccuratePeak> peaks;
    for (std::string_view line : *lines) {
        // Cuts the next column off the front of the line. For "100.5 TAB 20 TAB b2" the first call
        // removes six characters and the second three, which leaves "b2" as the annotation.
        // Without a tab the column is the whole rest, and the minimum keeps the removal from
        // running one past its end.
        const auto takeColumn = [&line] {
            const std::string_view column = line.substr(0, line.find('\t'));
            line.remove_prefix(std::min(column.size() + 1, line.size()));
            return LeadingNumber<double>(column);
        };
        const double mz = takeColumn();
        const double intensity = takeColumn();
        if (mz > 0 && mz <= formats::maxPeakMz && intensity >= 0)
            peaks.push_back({mz, intensity, std::string(line)});
    }
    std::ranges::stable_sort(peaks, {}, &AccuratePeak::mz);
    return peaks;
}

void ReadTexts(const EngineSpectrumBuffer& buffer, Spectrum& spectrum) {
    spectrum.name = FieldText(buffer.name);
    spectrum.formula = WholeFormula(buffer);
    (buffer.isContributor ? spectrum.contributor : spectrum.comment) = WholeComment(buffer);
    spectrum.compoundHash = FieldText(buffer.compoundHash);
    // The list mixes two kinds of line: what parses as a tagged field becomes a tag, and other
    // lines that are not empty become synonyms.
    for (const std::string_view line : ReadTextList(buffer.texts)) {
        if (const auto field = formats::ParseTaggedLine(line))
            spectrum.tags.Add(field->number, field->value);
        else if (!line.empty())
            spectrum.synonyms.emplace_back(line);
    }
    // There is no fallback here: a line that does not parse as an experimental field is dropped.
    for (const std::string_view line : ReadTextList(buffer.experimentalFields)) {
        if (const auto field = formats::ParseExperimentalLine(line))
            spectrum.experimental.Add(field->number, field->value);
    }
}

// Loads the block first, then lets the editor's field replace the whole list, so a column that the
// field no longer names is gone. Needs the tags to be read already.
void ReadRetentionIndexes(const EngineRetentionIndexBlock& block, Spectrum& spectrum) {
    for (int i = 0; i < block.Count(); ++i) {
        const auto [value, deviation, measurements] = RetentionIndexWord::Unpack(block.words[i]);
        spectrum.SetRetentionIndex(
            {static_cast<formats::ColumnType>(block.columnTypes[i]), value, deviation, measurements});
    }
    if (!spectrum.tags.Has(Tag::RetentionIndexes))
        return;
    // The editor shows no statistics, so an index that it left alone keeps its own.
    auto edited = formats::ParseRetentionIndexes(spectrum.tags.Get(Tag::RetentionIndexes));
    // With 1200, deviation 5 and 12 measurements in the block, a field that says 1200 for that
    // column gets the 5 and 12 back; one that says 1210 keeps only what the field itself gives.
    for (formats::RetentionIndex& index : edited) {
        if (const auto before = spectrum.RetentionIndexOn(index.column); before && before->value == index.value)
            index = *before;
    }
    spectrum.retentionIndexes = std::move(edited);
    // The indexes now live in the list alone; a tag left behind would be written out as a text
    // beside the block.
    spectrum.tags.Remove(Tag::RetentionIndexes);
}

// Keeps the first peaks up to the limit and sets no `partsCut` bit for the others. Array entries
// past the count keep their old contents.
void WritePeaks(const std::vector<formats::Peak>& peaks, EngineSpectrumBuffer& buffer) {
    const std::size_t count = std::min(peaks.size(), formats::maxIntegerPeaks);
    buffer.peakCount = static_cast<std::int32_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        buffer.peakMz[i] = peaks[i].mz;
        buffer.peakAbundance[i] = peaks[i].abundance;
        buffer.peakMark[i] = static_cast<std::uint8_t>(peaks[i].mark);
    }
}

void WriteAccuratePeaks(const std::vector<AccuratePeak>& peaks, EngineAnnotatedPeaks& list) {
    list.count = 0;
    std::span<char> pool = SideArray(list.pool, list.poolSize);
    if (pool.empty() || list.lines.Get() == nullptr)
        return;

    // Room is given out by falling intensity, but the lines are stored at their peak's own index,
    // so that the second loop can write them in the order of `peaks`.
    std::vector<std::size_t> strongestFirst(peaks.size());
    std::iota(strongestFirst.begin(), strongestFirst.end(), 0);
    std::ranges::stable_sort(strongestFirst, std::greater(), [&](std::size_t i) { return peaks[i].intensity; });
    const int decimals = formats::MzDecimals(peaks);
    std::vector<std::string> lines(peaks.size());
    std::size_t used = 0;
    for (const std::size_t i : strongestFirst) {
        const auto& [mz, intensity, annotation] = peaks[i];
        std::string line =
            fmt::format("{:.{}f}\t{}{}{}", mz, decimals, intensity, annotation.empty() ? "" : "\t", annotation);
        // Counts the terminating zero too. In a pool of 20 bytes, two lines of 9 characters would
        // bring this to 20, which is refused: one byte of the pool stays unused.
        used += line.size() + 1;
        // Stops at the first peak without room and does not try the shorter ones after it, so no
        // kept peak is stronger than one left out.
        if (used >= pool.size() || list.count >= list.capacity)
            break;
        lines[i] = std::move(line);
        list.count += 1;
    }

    char** lineStart = list.lines;
    for (const std::string& line : lines) {
        // An empty string marks a peak that was left out; a formatted line holds at least its
        // numbers and a tab.
        if (line.empty())
            continue;
        SetFieldText(pool, line);
        *lineStart++ = pool.data();
        pool = pool.subspan(line.size() + 1);
    }
}

/// A list for which the caller has supplied no room was not asked for, and so is not cut.
bool IsCut(const EngineTextList& list, std::size_t given) {
    // The count is signed and the number given is not, so a plain comparison would convert a
    // negative count to a huge one.
    return !list.Room().empty() && std::cmp_less(list.count.Get(), given);
}

void WriteTexts(const Spectrum& spectrum, EngineSpectrumBuffer& buffer) {
    if (!SetFieldText(buffer.name, spectrum.name))
        buffer.partsCut |= spectrumPart::name;
    SetFieldText(buffer.compoundHash, spectrum.compoundHash);

    // The buffer has one place for the two.
    const bool both = !spectrum.contributor.empty() && !spectrum.comment.empty();
    // When both are present they are joined as "contributor; comment" and the flag below stays
    // off, so the joined text reads back as a comment.
    buffer.partsCut |=
        SetFormulaAndComment(buffer, spectrum.formula, spectrum.contributor + (both ? "; " : "") + spectrum.comment);
    buffer.isContributor = !spectrum.contributor.empty() && !both;

    const auto linesOf = [](const auto& fields) {
        std::vector<std::string> lines;
        for (const auto& field : fields)
            lines.push_back(formats::ToLine(field));
        return lines;
    };
    // Tags go ahead of the synonyms and so get the room first.
    std::vector<std::string> texts = linesOf(spectrum.tags);
    texts.insert(texts.end(), spectrum.synonyms.begin(), spectrum.synonyms.end());
    WriteTextList(texts, buffer.texts);
    if (IsCut(buffer.texts, texts.size()))
        buffer.partsCut |= spectrumPart::texts;

    const std::vector<std::string> experimental = linesOf(spectrum.experimental);
    WriteTextList(experimental, buffer.experimentalFields);
    if (IsCut(buffer.experimentalFields, experimental.size()))
        buffer.partsCut |= spectrumPart::experimentalFields;
}

// Writes at most three indexes; the caller compares the sizes and reports the surplus. Numbers too
// large for their bits are clamped by `Pack`.
void WriteRetentionIndexes(const std::vector<formats::RetentionIndex>& indexes, EngineRetentionIndexBlock& block) {
    const int count = std::min(static_cast<int>(indexes.size()), EngineRetentionIndexBlock::capacity);
    block.SetCount(count);
    for (int i = 0; i < count; ++i) {
        const auto& [column, value, deviation, measurements] = indexes[static_cast<std::size_t>(i)];
        block.columnTypes[i] = static_cast<char>(column);
        block.words[i] = RetentionIndexWord{value, deviation, measurements}.Pack();
    }
}

}  // namespace

Spectrum ReadSpectrumBuffer(const EngineSpectrumBuffer& buffer) {
    Spectrum spectrum;
    // Must come before the retention indexes and the precursor below, which both take their tags
    // from `spectrum`.
    ReadTexts(buffer, spectrum);
    ReadRetentionIndexes(buffer.retentionIndexes, spectrum);
    spectrum.idNumber = buffer.Id();
    spectrum.casNumber = buffer.casNumber;
    spectrum.registryNumber = buffer.registryNumber;
    spectrum.compoundId = buffer.compoundId;
    spectrum.nominalMass = buffer.nominalMass;
    spectrum.exactMass = Unpack(buffer.exactMass);
    // The field has the digits that packing loses.
    const double stated = formats::PrecursorMzOf(spectrum.tags.Get(Tag::PrecursorMz));
    // The tag counts only while it still packs to the buffer's word; if the two disagree, the word
    // wins.
    spectrum.precursorMz = EncodePackedMz(stated) == buffer.precursorMz ? stated : Unpack(buffer.precursorMz);
    // A polarity byte of 0, as in a zeroed buffer, counts as positive; a value other than these
    // two reads as negative.
    const bool positive = buffer.polarity == static_cast<char>(formats::Polarity::Positive) || buffer.polarity == 0;
    spectrum.polarity = positive ? formats::Polarity::Positive : formats::Polarity::Negative;
    spectrum.accuratePeaks = ReadAccuratePeaks(buffer.annotated);
    // A buffer without integer peaks gets them from the accurate ones, which therefore have to be
    // read first.
    spectrum.peaks = buffer.peakCount > 0 ? ReadPeaks(buffer) : formats::ToIntegerPeaks(spectrum.accuratePeaks);
    const auto [value, interval50, interval95] = RetentionIndexWord::Unpack(buffer.predictedRi);
    spectrum.predictedRi = {value, interval50, interval95};
    spectrum.flags = buffer.flags;
    spectrum.typeCode = buffer.typeCode;
    spectrum.engineValue = buffer.engineValue;
    return spectrum;
}

void WriteSpectrumBuffer(const Spectrum& spectrum, EngineSpectrumBuffer& buffer) {
    // The steps below only add bits, so those of an earlier use would otherwise remain.
    buffer.partsCut = 0;
    WriteTexts(spectrum, buffer);
    WriteRetentionIndexes(spectrum.retentionIndexes, buffer.retentionIndexes);
    if (std::ssize(spectrum.retentionIndexes) > EngineRetentionIndexBlock::capacity)
        buffer.partsCut |= spectrumPart::retentionIndexes;
    if (spectrum.substitutedCharacters > 0)
        buffer.partsCut |= spectrumPart::characters;
    buffer.SetId(spectrum.idNumber);
    buffer.casNumber = spectrum.casNumber;
    buffer.registryNumber = spectrum.registryNumber;
    buffer.compoundId = spectrum.compoundId;
    buffer.nominalMass = spectrum.nominalMass;
    buffer.exactMass = EncodePackedMz(spectrum.exactMass);
    // An accurate spectrum without a precursor gets the mark, since a plain 0 would make it look
    // nominal.
    buffer.precursorMz = spectrum.IsAccurate() && !spectrum.HasPrecursor() ? accurateWithoutPrecursor
                                                                           : EncodePackedMz(spectrum.precursorMz);
    buffer.polarity = static_cast<char>(spectrum.polarity);
    WritePeaks(spectrum.peaks, buffer);
    WriteAccuratePeaks(spectrum.accuratePeaks, buffer.annotated);
    // Without a pool the accurate peaks were not asked for, so their absence is not reported as a
    // cut.
    if (buffer.annotated.pool.Get() != nullptr && buffer.annotated.count < std::ssize(spectrum.accuratePeaks))
        buffer.partsCut |= spectrumPart::accuratePeaks;
    const auto& [value, interval50, interval95] = spectrum.predictedRi;
    buffer.predictedRi = RetentionIndexWord{value, interval50, interval95}.Pack();
    buffer.flags = spectrum.flags;
    buffer.typeCode = spectrum.typeCode;
    buffer.engineValue = spectrum.engineValue;
}

std::optional<std::vector<std::string_view>> ReadAnnotatedLines(const EngineAnnotatedPeaks& list) {
    std::vector<std::string_view> lines;
    // No list at all is a valid, empty answer, distinct from the missing value that stands for a
    // damaged one.
    if (list.lines.Get() == nullptr || list.count <= 0)
        return lines;
    const std::span<const char> pool = SideArray(list.pool, list.poolSize);
    if (list.count > list.capacity || pool.empty())
        return std::nullopt;
    const auto inPool = [&](const char* line) {
        // Compared as numbers: a pointer into some other array cannot be ordered against the pool.
        const auto address = reinterpret_cast<std::uintptr_t>(line);
        return address >= reinterpret_cast<std::uintptr_t>(pool.data()) &&
               address < reinterpret_cast<std::uintptr_t>(pool.data() + pool.size());
    };
    for (const char* line : std::span(list.lines.Get(), static_cast<std::size_t>(list.count))) {
        // Has to precede the subtraction below, which is defined only for pointers into the same
        // array. A null line fails here as well.
        if (!inPool(line))
            return std::nullopt;
        const std::span<const char> rest = pool.subspan(static_cast<std::size_t>(line - pool.data()));
        const auto end = std::ranges::find(rest, '\0');
        if (end == rest.end())
            return std::nullopt;
        lines.emplace_back(line, static_cast<std::size_t>(end - rest.begin()));
    }
    return lines;
}

std::vector<std::string_view> ReadTextList(const EngineTextList& list) {
    std::vector<std::string_view> texts;
    // Ends at the count or at the end of the room, whichever comes first, so a count that is too
    // high cannot lead outside the buffer.
    for (std::span<char> rest = list.Room(); std::ssize(texts) < list.count && !rest.empty();) {
        texts.push_back(FieldText(rest));
        rest = rest.subspan(std::min(texts.back().size() + 1, rest.size()));
    }
    return texts;
}

void WriteTextList(std::span<const std::string> texts, EngineTextList& list) {
    list.count = 0;
    std::span<char> room = list.Room();
    for (const std::string& text : texts) {
        // The last byte stays free, as it does in the lists that the program writes.
        if (text.size() + 1 >= room.size())
            continue;
        SetFieldText(room, text);
        room = room.subspan(text.size() + 1);
        list.count += 1;
    }
}

formats::ColumnType UnspecifiedColumnOf(std::uint8_t riBits) {
    using Bit = EngineSearchOptions::RiBit;
    // Several bits may be set at once; the order of the tests decides, semi-standard before
    // standard before polar.
    if (riBits & Bit::semiStandardNonPolar)
        return formats::ColumnType::SemiStandardNonPolar;
    if (riBits & Bit::standardNonPolar)
        return formats::ColumnType::StandardNonPolar;
    return riBits & Bit::standardPolar ? formats::ColumnType::Polar : formats::ColumnType::Unspecified;
}

}  // namespace zarnms::engine
