/*
 * Checks the conversion between spectrum records and the engine's fixed-size buffer in both
 * directions. Most tests write a sample record into an owned buffer, sometimes alter the raw
 * fields, and read it back. Writing returns the names of the parts that did not fit, which the
 * tests compare with what was really lost. Reading has to cope with counts and pointers that do
 * not agree with the buffer's own limits.
 */
#include "common/spectrum/engine_conversion.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "engine/api/owned_spectrum_buffer.h"
#include "sample_record.h"

namespace zarnms {
namespace {

using test::SampleRecord;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(EngineConversion, RecordSurvivesTheBuffer) {
    const OwnedSpectrumBuffer buffer;
    EXPECT_THAT(ToEngineBuffer(SampleRecord(), *buffer), IsEmpty());
    EXPECT_EQ(FromEngineBuffer(*buffer), SampleRecord());

    // The string comparison stops at the first NUL, so this sees only the first entry of the text
    // block, a tagged field.
    EXPECT_STREQ(buffer->texts.data, "$:03[M+H]+");
    EXPECT_STREQ(buffer->annotated.lines.Get()[1], "195.0877\t12.5");
    EXPECT_EQ(buffer->matchCode, ' ');

    // Only the flag changes; the text already in the buffer is now read as the contributor.
    buffer->isContributor = 1;
    EXPECT_EQ(FromEngineBuffer(*buffer).contributor, "CE=20");
}

TEST(EngineConversion, LargeIdIsSplit) {
    const OwnedSpectrumBuffer buffer;
    ToEngineBuffer({.idNumber = 70000}, *buffer);
    // The field holds the low 16 bits, 70000 - 65536 = 4464, and the rest is kept elsewhere in the
    // buffer.
    EXPECT_EQ(buffer->idNumber.Get(), 4464);
    CSpectrumData read = FromEngineBuffer(*buffer);
    EXPECT_EQ(read.idNumber, 70000);

    read.idNumber = 12;
    // Reusing the buffer for a small id must clear the high part too, or 12 would read back as
    // 65548.
    ToEngineBuffer(read, *buffer);
    EXPECT_EQ(FromEngineBuffer(*buffer).idNumber, 12);
}

TEST(EngineConversion, NamesWhatDoesNotFit) {
    CSpectrumData record = SampleRecord();
    record.formula = QString(40000, u'C');
    record.synonyms = QStringList(100, QString(100, u's'));
    record.annotatedPeaks.assign(15000, {"123.456789", "987.654321"});
    record.retentionIndexes.resize(4);
    record.peaks.clear();
    for (int mz = 1; mz <= 900; ++mz) {
        // Abundance rises with the mass, so the strongest 800 of the 900 peaks are the last ones,
        // and the first 100 are expected to go.
        record.peaks.push_back({mz, mz});
    }

    const OwnedSpectrumBuffer buffer;
    EXPECT_THAT(ToEngineBuffer(record, *buffer),
                ElementsAre("formula", "peaks", "accurate peaks", "synonyms", "retention indices"));

    // Parts are lost in different ways: the formula and the accurate peaks are dropped whole,
    // whereas peaks and synonyms are cut to what fits. Tagged fields survive in full although they
    // share the text space with the synonyms.
    const CSpectrumData read = FromEngineBuffer(*buffer);
    EXPECT_EQ(read.formula, "");
    EXPECT_EQ(read.peaks, std::vector(record.peaks.begin() + 100, record.peaks.end()));
    EXPECT_THAT(read.annotatedPeaks, IsEmpty());
    EXPECT_EQ(read.taggedFields, record.taggedFields);
    EXPECT_EQ(read.synonyms.size(), 45);
}

TEST(EngineConversion, WhatWasNotAskedForIsNoLoss) {
    // A buffer made without texts and arrays has nowhere to put them, and that is not reported as
    // a loss.
    const OwnedSpectrumBuffer bare({.texts = false, .arrays = false});
    EXPECT_THAT(ToEngineBuffer(SampleRecord(), *bare), IsEmpty());

    const OwnedSpectrumBuffer buffer;
    EXPECT_THAT(ToEngineBuffer(SampleRecord(), *buffer, 3), IsEmpty());
    EXPECT_THAT(FromEngineBuffer(*buffer).synonyms, ElementsAre("Guaranine"));
}

TEST(EngineConversion, DistrustsAMalformedBuffer) {
    const OwnedSpectrumBuffer buffer;
    ToEngineBuffer(SampleRecord(), *buffer);
    // The count exceeds the array, so reading must be limited to its 800 entries.
    buffer->peakCount = 100000;
    // A NUL inside the third line cuts off its intensity, and one bad line discards the whole
    // accurate list.
    buffer->annotated.lines.Get()[2][3] = '\0';

    const CSpectrumData read = FromEngineBuffer(*buffer);
    EXPECT_EQ(read.peaks.size(), 800U);
    EXPECT_THAT(read.annotatedPeaks, IsEmpty());
    // The explicit length keeps the embedded NUL in the view; the last entry ends with the view
    // and not with a NUL.
    EXPECT_THAT(NulListToArray(std::string_view("a\0bc", 4), 5), ElementsAre("a", "bc"));
}

TEST(EngineConversion, PeakLinesThatLeadOutsideTheirPoolAreNotFollowed) {
    // The text is a well-formed peak line, so only its address outside the pool can rule it out.
    static const char outside[] = "110.071\t20.5";
    const std::function<void(EngineAnnotatedPeaks&)> damages[] = {
        [](EngineAnnotatedPeaks& list) { list.lines.Get()[1] = nullptr; },
        [](EngineAnnotatedPeaks& list) { list.lines.Get()[0] = const_cast<char*>(outside); },
        [](EngineAnnotatedPeaks& list) {
            char* const end = list.pool.Get() + list.poolSize;
            std::fill(end - 4, end, '7');
            // This line starts inside the pool but has no NUL before the pool's end, so checking
            // the start address is not enough.
            list.lines.Get()[1] = end - 4;
        },
        [](EngineAnnotatedPeaks& list) { list.count = list.capacity + 1; },
    };
    for (const auto& damage : damages) {
        // A fresh buffer for each damage keeps the cases apart, and the count of 3 shows that the
        // peaks were there before it.
        const OwnedSpectrumBuffer buffer;
        ToEngineBuffer(SampleRecord(), *buffer);
        ASSERT_EQ(buffer->annotated.count, 3);
        damage(buffer->annotated);
        EXPECT_THAT(FromEngineBuffer(*buffer).annotatedPeaks, IsEmpty());
    }
}

}  // namespace
}  // namespace zarnms
