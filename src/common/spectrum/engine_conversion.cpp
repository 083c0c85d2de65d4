/*
 * Carries a spectrum between the engine's buffer, with its fixed arrays and Windows-1252 texts,
 * and `CSpectrumData`, with its Unicode strings and growing lists. `FromEngineBuffer` builds the
 * whole value from small readers, which bound the peak count and drop a malformed accurate peak
 * list. `ToEngineBuffer` runs the matching writers; each reports whether its part fitted, and the
 * names of those that did not are returned to the caller. Lists of strings travel as
 * zero-terminated texts laid one after another, with a separate count.
 */
#include "common/spectrum/engine_conversion.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "common/spectrum/tagged_fields.h"
#include "engine/api/spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/api/spectrum_overflow.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

QString ReadField(std::span<const char> field) {
    return FromCp1252(FieldText(field));
}

QStringList ReadTextList(const EngineTextList& list) {
    return NulListToArray(list.Room(), list.count);
}

std::vector<SpectrumPeak> ReadPeaks(const EngineSpectrumBuffer& buffer) {
    // The count comes from the buffer and is held to the size of the arrays, so a negative one
    // gives no peaks and one too large reads nothing past the end.
    std::vector<SpectrumPeak> peaks(std::clamp<int>(buffer.peakCount, 0, EngineSpectrumBuffer::maxPeaks));
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        peaks[i] = {buffer.peakMz[i], buffer.peakAbundance[i], buffer.peakMark[i]};
    }
    return peaks;
}

/// One malformed line makes the whole list untrustworthy.
AnnotatedPeakList ReadAnnotatedPeaks(const EngineAnnotatedPeaks& list) {
    const auto lines = engine::ReadAnnotatedLines(list);
    if (!lines) {
        return {};
    }
    AnnotatedPeakList peaks;
    // Adds up whole lines, TABs included, so it is slightly more than the texts need. A
    // Windows-1252 byte is one character, so bytes serve as the character count that `reserve`
    // expects.
    std::size_t length = 0;
    for (const std::string_view line : *lines) {
        length += line.size();
    }
    peaks.reserve(lines->size(), length);
    for (const std::string_view line : *lines) {
        const std::size_t firstTab = line.find('\t');
        if (firstTab == std::string_view::npos) {
            return {};
        }
        // Only the first two TABs divide the line; later ones belong to the annotation.
        // "105.03\t999\tC7H5O\tx" gives the annotation "C7H5O\tx" and the flag 'x'.
        const std::string_view rest = line.substr(firstTab + 1);
        const std::size_t secondTab = rest.find('\t');
        const QString annotation = secondTab == rest.npos ? QString() : FromCp1252(rest.substr(secondTab + 1));
        // Without a second TAB, `secondTab` is `npos` and the intensity is all the rest of the
        // line.
        peaks.push_back({FromCp1252(line.substr(0, firstTab)), FromCp1252(rest.substr(0, secondTab)), annotation,
                         AnnotatedPeak::FlagOf(annotation)});
    }
    return peaks;
}

std::vector<RetentionIndexEntry> ReadRetentionIndexes(const EngineRetentionIndexBlock& block) {
    std::vector<RetentionIndexEntry> entries;
    for (int i = 0; i < block.Count(); ++i) {
        const auto [value, deviation, measurements] = RetentionIndexWord::Unpack(block.words[i]);
        entries.push_back({block.columnTypes[i], value, deviation, measurements});
    }
    return entries;
}

// Each writer tells whether all that it was given fitted.

bool WriteField(std::span<char> field, const QString& text) {
    return SetFieldText(field, ToCp1252(text));
}

bool WriteTextList(EngineTextList& list, const QStringList& strings, int maxCount = allTexts) {
    const std::span<char> array = list.Room();
    list.count = ArrayToNulList(strings, maxCount, array);
    // A list without room, or one that stops at the caller's own limit, does not count as a loss.
    // Of five strings with a limit of three, three written is a success and two is not.
    return array.empty() || list.count == strings.size() || list.count == maxCount;
}

/// Of too many peaks the weakest are left out.
bool WritePeaks(EngineSpectrumBuffer& buffer, std::vector<SpectrumPeak> peaks) {
    const bool fitted = std::ssize(peaks) <= EngineSpectrumBuffer::maxPeaks;
    if (!fitted) {
        // Stable, so among equally strong peaks at the cut the earlier ones stay.
        std::ranges::stable_sort(peaks, std::greater(), &SpectrumPeak::abundance);
        peaks.resize(EngineSpectrumBuffer::maxPeaks);
        // Puts the remaining peaks back in order of m/z after the sort by abundance.
        std::ranges::sort(peaks, {}, &SpectrumPeak::mz);
    }
    buffer.peakCount = static_cast<std::int32_t>(peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        buffer.peakMz[i] = peaks[i].mz;
        buffer.peakAbundance[i] = peaks[i].abundance;
        buffer.peakMark[i] = peaks[i].mark;
    }
    return fitted;
}

/// All or none: the first part of a peak list would pass for the whole spectrum.
bool WriteAnnotatedPeaks(EngineAnnotatedPeaks& list, const AnnotatedPeakList& peaks) {
    // Set first, so that each early return below leaves an empty list and not the count of an
    // earlier spectrum.
    list.count = 0;
    std::span<char> room = SideArray(list.pool, list.poolSize);
    // A buffer that offers no side arrays has not asked for accurate peaks, so this is no loss.
    if (room.empty() || !list.lines.Get()) {
        return true;
    }
    if (std::ssize(peaks) > list.capacity) {
        return false;
    }
    char** lineStart = list.lines;
    for (const AnnotatedPeak& peak : peaks) {
        std::string line = ToCp1252(peak.mz) + '\t' + ToCp1252(peak.intensity);
        // The second TAB is left out along with an empty annotation; `ReadAnnotatedPeaks` takes
        // such a line as a peak without one.
        if (!peak.annotation.isEmpty()) {
            line += '\t' + ToCp1252(peak.annotation);
        }
        if (!SetFieldText(room, line)) {
            return false;
        }
        *lineStart++ = room.data();
        // Each line takes its length and one byte for the closing zero; the next begins right
        // behind it.
        room = room.subspan(line.size() + 1);
    }
    // Set only once every line is in place, so a list that ran out of room halfway still counts as
    // empty.
    list.count = static_cast<std::int32_t>(peaks.size());
    return true;
}

// Entries beyond the capacity are left out from the end, and the result is then false.
bool WriteRetentionIndexes(EngineRetentionIndexBlock& block, const std::vector<RetentionIndexEntry>& entries) {
    const int count = std::min(static_cast<int>(entries.size()), EngineRetentionIndexBlock::capacity);
    block.SetCount(count);
    for (int i = 0; i < count; ++i) {
        block.columnTypes[i] = static_cast<char>(entries[i].columnType);
        block.words[i] = RetentionIndexWord{entries[i].value, entries[i].deviation, entries[i].measurements}.Pack();
    }
    return count == std::ssize(entries);
}

void WriteNumbers(EngineSpectrumBuffer& buffer, const CSpectrumData& spectrum) {
    buffer.SetId(spectrum.idNumber);
    // Must follow `SetId`: the spectrum's own extension goes in only if the field is zero after
    // that call, and only below `idExtendedMark`. A negative one is written as 0.
    if (buffer.idExtension == 0 && spectrum.idExtension < EngineSpectrumBuffer::idExtendedMark) {
        buffer.idExtension = std::max(spectrum.idExtension, 0);
    }
    buffer.casNumber = spectrum.casNumber;
    buffer.registryNumber = spectrum.registryNumber;
    buffer.nominalMass = spectrum.nominalMass;
    buffer.engineValue = spectrum.engineValue;
    buffer.flags = spectrum.flags;
    buffer.locator = spectrum.locator.ToEngine();
    buffer.structureLocator = spectrum.structureLocator.ToEngine();
    buffer.polarity = spectrum.polarity;
    std::ranges::copy(spectrum.engineBytes, buffer.engineBytes);
    buffer.typeCode = spectrum.typeCode;
    buffer.precursorMz = spectrum.precursorMz;
    buffer.exactMass = spectrum.exactMass;
    buffer.predictedRi = spectrum.predictedRi;
    buffer.compoundId = spectrum.compoundId;
    // `FromEngineBuffer` does not read this field, so there is no value to copy and it is set to a
    // blank.
    buffer.matchCode = ' ';
}

}  // namespace

CSpectrumData FromEngineBuffer(const EngineSpectrumBuffer& buffer) {
    // The buffer has one text for the comment and the contributor; `isContributor` tells which of
    // the two it becomes, and the other stays empty.
    const QString comment = FromCp1252(WholeComment(buffer));
    // Synonyms and tagged fields share one list in the buffer and are parted here.
    TextLines lines = SplitTaggedLines(ReadTextList(buffer.texts));
    // The initialisers must keep the order in which `CSpectrumData` declares its members. A member
    // left out here still compiles and silently takes its default.
    return {.locator = SpectrumLocator::FromEngine(buffer.locator),
            .structureLocator = SpectrumLocator::FromEngine(buffer.structureLocator),
            .idNumber = buffer.Id(),
            .casNumber = buffer.casNumber,
            .registryNumber = buffer.registryNumber,
            .nominalMass = buffer.nominalMass,
            .engineValue = buffer.engineValue,
            .idExtension = buffer.idExtension,
            .name = ReadField(buffer.name),
            .formula = FromCp1252(WholeFormula(buffer)),
            .contributor = buffer.isContributor ? comment : QString(),
            .comment = buffer.isContributor ? QString() : comment,
            .peaks = ReadPeaks(buffer),
            .synonyms = std::move(lines.synonyms),
            .taggedFields = std::move(lines.taggedFields),
            .experimentalFields = ReadTextList(buffer.experimentalFields),
            .flags = buffer.flags,
            .typeCode = buffer.typeCode,
            .annotatedPeaks = ReadAnnotatedPeaks(buffer.annotated),
            .precursorMz = buffer.precursorMz,
            .exactMass = buffer.exactMass,
            .retentionIndexes = ReadRetentionIndexes(buffer.retentionIndexes),
            .polarity = buffer.polarity,
            .engineBytes = std::to_array(buffer.engineBytes),
            .compoundId = buffer.compoundId,
            .compoundHash = ReadField(buffer.compoundHash),
            .predictedRi = buffer.predictedRi};
}

// Nothing stops at a part that does not fit: the rest is still written, and the result names what
// was cut or left out. An empty result means that no loss was noted.
QStringList ToEngineBuffer(const CSpectrumData& spectrum, EngineSpectrumBuffer& buffer, int maxTexts) {
    QStringList lost;
    const auto note = [&lost](const char* part, bool fitted) {
        if (!fitted) {
            lost << part;
        }
    };
    WriteNumbers(buffer, spectrum);
    note("name", WriteField(buffer.name, spectrum.name));
    // There is room for one of the two, and the contributor goes first. A comment beside it is not
    // written, which is why it is noted as lost below.
    const bool hasContributor = !spectrum.contributor.isEmpty();
    const std::uint8_t cut = SetFormulaAndComment(buffer, ToCp1252(spectrum.formula),
                                                  ToCp1252(hasContributor ? spectrum.contributor : spectrum.comment));
    note("formula", !(cut & spectrumPart::formula));
    note(hasContributor ? "contributor" : "comment", !(cut & spectrumPart::comment));
    note("comment", !hasContributor || spectrum.comment.isEmpty());
    note("peaks", WritePeaks(buffer, spectrum.peaks));
    note("accurate peaks", WriteAnnotatedPeaks(buffer.annotated, spectrum.annotatedPeaks));
    // The tagged fields go first, so that the synonyms are the first to be dropped when room runs
    // out.
    if (!WriteTextList(buffer.texts, spectrum.taggedFields + spectrum.synonyms, maxTexts)) {
        // The strings written are an unbroken run from the start, so the count tells what is
        // missing. With 3 fields and 4 synonyms, a count of 5 has lost synonyms only, and a count
        // of 2 has lost some of both.
        note("fields", buffer.texts.count >= spectrum.taggedFields.size());
        note("synonyms", spectrum.synonyms.isEmpty());
    }
    note("experimental fields", WriteTextList(buffer.experimentalFields, spectrum.experimentalFields));
    note("retention indices", WriteRetentionIndexes(buffer.retentionIndexes, spectrum.retentionIndexes));
    note("compound hash", WriteField(buffer.compoundHash, spectrum.compoundHash));
    return lost;
}

// The count ends the list, not an empty string, so empty strings in the middle are kept. The end
// of the array also ends it, if the count promises more than there is.
QStringList NulListToArray(std::span<const char> list, int count) {
    QStringList strings;
    while (strings.size() < count && !list.empty()) {
        const std::string_view text = FieldText(list);
        strings << FromCp1252(text);
        // A last text without a closing zero fills the array, and stepping over its zero would go
        // past the end.
        list = list.subspan(std::min(text.size() + 1, list.size()));
    }
    return strings;
}

// Returns how many strings were written. It stops at the first that does not fit, even if a later
// one would, so that those written are always the first ones.
int ArrayToNulList(const QStringList& strings, int maxCount, std::span<char> list) {
    // Clears what an earlier spectrum left, and supplies the zeros that end the list.
    std::ranges::fill(list, '\0');
    int count = 0;
    for (const QString& string : strings) {
        const std::string text = ToCp1252(string);
        // The last byte stays zero, so that an empty string always ends the list.
        if (count == maxCount || text.size() + 1 >= list.size()) {
            // In 8 bytes, "abc" takes 4 and leaves 4. A second "abc" would use up all of those and
            // is refused, while "ab" takes 3 and leaves the last zero. An array of no length is
            // refused here too.
            break;
        }
        SetFieldText(list, text);
        list = list.subspan(text.size() + 1);
        ++count;
    }
    return count;
}

}  // namespace zarnms
