/*
 * Stores a spectrum record as a plain sequence of values and reads it back. `Write` and `Read`
 * must handle the same fields in the same order and with the same widths, and so must each pair of
 * helpers above them. A field that is added, moved or retyped on one side alone shifts everything
 * after it, and on both sides it still changes the format of existing files.
 */
#include "base/binary_stream.h"
#include "common/spectrum/spectrum_data.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr std::size_t intSize = sizeof(std::int32_t);
// The writer cuts a list to the same length that the reader is given as its limit, so a longer
// list loses its tail.
constexpr qsizetype maxStringArrayLength = 4096;

// Padding or a fifth member would alter the stored entries, which are 16 bytes each.
static_assert(sizeof(RetentionIndexEntry) == 4 * intSize, "retention indexes are streamed as they lie in memory");

void WriteStringArray(BinaryWriter& writer, const QStringList& strings) {
    writer.WriteList(strings.mid(0, maxStringArrayLength), WriteText);
}

QStringList ReadStringArray(BinaryReader& reader) {
    const std::vector<QString> strings = reader.ReadList(intSize, ReadText, maxStringArrayLength);
    return {strings.begin(), strings.end()};
}

// Written member by member, a peak takes 4 + 4 + 1 = 9 bytes, without the padding it has in
// memory. `Read` passes this size as `2 * intSize + 1`.
void WritePeak(BinaryWriter& writer, const SpectrumPeak& peak) {
    writer.WriteInt(peak.mz);
    writer.WriteInt(peak.abundance);
    writer.Write(peak.mark);
}

SpectrumPeak ReadPeak(BinaryReader& reader) {
    // Braces evaluate their items from left to right, so the reads follow the order of
    // `WritePeak`. The arguments of a function call would give no such guarantee.
    return {reader.ReadInt(), reader.ReadInt(), reader.Read<std::uint8_t>()};
}

void WriteAnnotatedPeak(BinaryWriter& writer, const AnnotatedPeak& peak) {
    WriteText(writer, peak.mz);
    WriteText(writer, peak.intensity);
    WriteText(writer, peak.annotation);
}

AnnotatedPeak ReadAnnotatedPeak(BinaryReader& reader) {
    AnnotatedPeak peak{ReadText(reader), ReadText(reader), ReadText(reader)};
    // The flag is not stored, because it follows from the annotation.
    peak.flag = AnnotatedPeak::FlagOf(peak.annotation);
    return peak;
}

}  // namespace

void CSpectrumData::Write(BinaryWriter& writer) const {
    writer.Write(idNumber);
    writer.Write(casNumber);
    writer.Write(registryNumber);
    writer.Write(nominalMass);
    writer.Write(engineValue);
    writer.Write(idExtension);
    // The order of these texts must match the list of pointers in `Read`.
    for (const QString& text : {name, formula, contributor, comment}) {
        WriteText(writer, text);
    }
    writer.WriteList(peaks, WritePeak);
    writer.Write(flags);
    // Both locators go out as their 8 bytes in memory, `spare` included, so their layout is part
    // of the file format.
    writer.Write(locator);
    writer.Write(structureLocator);
    writer.Write(typeCode);
    for (const QStringList& lines : {synonyms, taggedFields, experimentalFields}) {
        WriteStringArray(writer, lines);
    }
    writer.Write(precursorMz);
    writer.Write(exactMass);
    writer.WriteList(annotatedPeaks, WriteAnnotatedPeak);
    writer.WriteList(retentionIndexes);
    writer.Write(polarity);
    writer.Write(engineBytes);
    writer.Write(compoundId);
    WriteText(writer, compoundHash);
    writer.Write(predictedRi);
    molecule->Write(writer);
}

CSpectrumData CSpectrumData::Read(BinaryReader& reader) {
    CSpectrumData data;
    // The reads do not stop at a failure, so the caller has to ask the reader whether the record
    // is good before using it.
    data.idNumber = reader.ReadInt();
    data.casNumber = reader.Read<std::uint32_t>();
    data.registryNumber = reader.Read<std::uint32_t>();
    data.nominalMass = reader.ReadInt();
    data.engineValue = reader.ReadInt();
    data.idExtension = reader.ReadInt();
    for (QString* text : {&data.name, &data.formula, &data.contributor, &data.comment}) {
        *text = ReadText(reader);
    }
    data.peaks = reader.ReadList(2 * intSize + 1, ReadPeak);
    data.flags = reader.ReadInt();
    data.locator = reader.Read<SpectrumLocator>();
    data.structureLocator = reader.Read<SpectrumLocator>();
    data.typeCode = reader.ReadInt();
    for (QStringList* lines : {&data.synonyms, &data.taggedFields, &data.experimentalFields}) {
        *lines = ReadStringArray(reader);
    }
    data.precursorMz = reader.Read<std::uint32_t>();
    data.exactMass = reader.Read<std::uint32_t>();
    data.annotatedPeaks = reader.ReadList(3 * intSize, ReadAnnotatedPeak);
    data.retentionIndexes = reader.ReadList<RetentionIndexEntry>();
    data.polarity = reader.Read<char>();
    // Taking the type from the member keeps the size in step with what `Write` puts out.
    data.engineBytes = reader.Read<decltype(data.engineBytes)>();
    data.compoundId = reader.ReadInt();
    data.compoundHash = ReadText(reader);
    data.predictedRi = reader.Read<std::uint32_t>();
    data.molecule = CMolecule(CMoleculeData::Read(reader));
    return data;
}

}  // namespace zarnms
