#pragma once

#include <span>

#include "engine/api/hit_entry.h"
#include "engine/api/structure_block.h"

namespace zarnms {

/// Empty when the caller supplied no such array.
inline std::span<char> SideArray(char* data, int size) {
    return data != nullptr && size > 0 ? std::span(data, static_cast<std::size_t>(size)) : std::span<char>();
}

/// Zero-terminated strings, one after the other, in a buffer of the caller's.
struct EngineTextList {
    PackedPointer<char> data;
    /// Of the buffer, in bytes.
    PackedInt32 size;
    PackedInt32 count;

    std::span<char> Room() const { return SideArray(data, size); }
};

/// Lines "m/z TAB intensity [TAB annotation]", each zero-terminated in the pool and pointed to from `lines`.
struct EngineAnnotatedPeaks {
    PackedPointer<char> pool;
    PackedInt32 poolSize;
    PackedPointer<char*> lines;
    PackedInt32 capacity;
    PackedInt32 count;
};

/// Three numbers in one word, of 14, 8 and 10 bits. A predicted index has its 50 % interval in `deviation` and its
/// 95 % interval in `measurements`.
struct RetentionIndexWord {
    static constexpr int maxValue = 0x3FFF;
    static constexpr int maxDeviation = 0xFF;
    static constexpr int maxMeasurements = 0x3FF;
    static constexpr int deviationShift = 14;
    static constexpr int measurementsShift = 22;

    int value = 0;
    int deviation = 0;
    int measurements = 0;

    static constexpr RetentionIndexWord Unpack(std::uint32_t word) {
        return {static_cast<int>(word & maxValue), static_cast<int>((word >> deviationShift) & maxDeviation),
                static_cast<int>(word >> measurementsShift)};
    }

    /// A number beyond its bits is stored as the nearest one that fits.
    constexpr std::uint32_t Pack() const {
        const auto fit = [](int number, int most) {
            return static_cast<std::uint32_t>(number < 0 ? 0 : number > most ? most : number);
        };
        return fit(value, maxValue) | fit(deviation, maxDeviation) << deviationShift |
               fit(measurements, maxMeasurements) << measurementsShift;
    }
};

struct EngineRetentionIndexBlock {
    static constexpr int capacity = 3;

    /// The number of entries is in the high four bits.
    std::uint8_t header;
    /// 'M' semi-standard non-polar, 'N' standard non-polar, 'P' polar, 'S' definition, 'U' unspecified.
    char columnTypes[capacity];
    /// Each a packed `RetentionIndexWord`.
    PackedUInt32 words[capacity];

    int Count() const { return header >> 4 < capacity ? header >> 4 : capacity; }
    void SetCount(int count) { header = static_cast<std::uint8_t>(count << 4 | (header & 0x0F)); }
};

/// A spectrum as the engine reads and writes it. Texts are in code page 1252; the arrays pointed to are the caller's.
struct EngineSpectrumBuffer {
    static constexpr int maxPeaks = 800;
    static constexpr int maxRelated = 10;
    static constexpr int textListSize = 4600;
    static constexpr int annotatedPoolSize = 280000;
    static constexpr int maxAnnotatedPeaks = 20000;
    static constexpr int experimentalListSize = 6000;
    static constexpr int longTextSize = 32768;
    /// Set in `idExtension` when its low 16 bits are the upper half of the ID.
    static constexpr std::int32_t idExtendedMark = 0x01000000;

    /// The low 16 bits only; see `Id` and `SetId`.
    PackedInt32 idNumber;
    PackedUInt32 casNumber;
    PackedUInt32 registryNumber;
    PackedInt32 nominalMass;
    PackedInt32 engineValue;
    PackedInt32 idExtension;
    char name[512];
    char formula[24];
    PackedInt32 peakCount;
    PackedInt32 peakMz[maxPeaks];
    PackedInt32 peakAbundance[maxPeaks];
    std::uint8_t peakMark[maxPeaks];
    PackedInt32 flags;
    EngineHitEntry locator;
    EngineHitEntry structureLocator;
    /// Tagged fields and synonyms.
    EngineTextList texts;
    /// Other spectra of the same compound.
    EngineHitEntry related[maxRelated];
    /// The capacity of `related` going in, its length coming out.
    PackedInt32 relatedCount;
    /// 1 to read the spectrum, 0 for the related list only.
    std::uint8_t readWhole;
    /// Coming out: the `spectrumPart` bits of what the engine could not deliver whole.
    std::uint8_t partsCut;
    /// Returned by `ReadSpectrumForMatch` for the hit list.
    PackedInt16 matchValue;
    /// The contributor when `isContributor` is set; also the key of `ReadTextSize` and `ReadTextBody`.
    char comment[2048];
    PackedInt32 isContributor;
    EngineStructureBlock structure;
    char polarity;
    /// After `ReadSpectrumForMatch` the first is the number of leading `texts` that the record takes.
    std::uint8_t engineBytes[3];
    PackedInt32 typeCode;
    EngineAnnotatedPeaks annotated;
    /// A packed `RetentionIndexWord`.
    PackedUInt32 predictedRi;
    /// In the packed m/z form, like `exactMass`.
    PackedUInt32 precursorMz;
    /// `ReadTextSize` gives its size and line count, `ReadTextBody` fills it. For the other
    /// operations see spectrum_overflow.h.
    EngineTextList longText;
    PackedUInt32 exactMass;
    EngineRetentionIndexBlock retentionIndexes;
    /// A blank going in; `ReadSpectrumForMatch` returns a value for the hit list in it.
    std::uint8_t matchCode;
    EngineTextList experimentalFields;
    /// The replacement name or the name lines of the operations that add and replace spectra.
    EngineTextList secondTexts;
    PackedInt32 compoundId;
    char compoundHash[42];

    std::int32_t Id() const {
        const auto extension = static_cast<std::uint32_t>(idExtension);
        return extension >> 24 != 0 ? idNumber | static_cast<std::int32_t>(extension << 16) : idNumber.Get();
    }

    void SetId(std::int32_t id) {
        const auto upper = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) >> 16);
        idNumber = id & 0xFFFF;
        idExtension = upper != 0 ? idExtendedMark | upper : 0;
    }
};

static_assert(sizeof(EngineTextList) == 16 && sizeof(EngineRetentionIndexBlock) == 16);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, casNumber, 4);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, registryNumber, 8);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, nominalMass, 12);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, engineValue, 16);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, idExtension, 20);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, name, 24);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, formula, 536);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, peakCount, 560);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, peakMz, 564);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, peakAbundance, 3764);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, peakMark, 6964);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, flags, 7764);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, locator, 7768);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, structureLocator, 7774);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, texts, 7780);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, texts.size, 7788);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, texts.count, 7792);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, related, 7796);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, relatedCount, 7856);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, readWhole, 7860);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, partsCut, 7861);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, matchValue, 7862);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, comment, 7864);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, isContributor, 9912);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, structure, 9916);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, polarity, 18064);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, engineBytes, 18065);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, typeCode, 18068);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, annotated.pool, 18072);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, annotated.poolSize, 18080);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, annotated.lines, 18084);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, annotated.capacity, 18092);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, annotated.count, 18096);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, predictedRi, 18100);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, precursorMz, 18104);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, longText, 18108);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, exactMass, 18124);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, retentionIndexes, 18128);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, matchCode, 18144);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, experimentalFields, 18145);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, secondTexts, 18161);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, compoundId, 18177);
ZARNMS_FIELD_AT(EngineSpectrumBuffer, compoundHash, 18181);
static_assert(sizeof(EngineSpectrumBuffer) == 18223);

}  // namespace zarnms
