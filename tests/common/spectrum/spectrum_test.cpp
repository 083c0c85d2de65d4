/*
 * Tests the spectrum handle, the record behind it and the record's binary form. Handles share one
 * record until one of them changes it, so the first tests compare addresses as well as values. The
 * middle tests cover what is derived from a record: masses, peak texts, retention indexes and
 * comment values. The stream tests send records through Streamed and Unstreamed, whole, cut short
 * and damaged, and count a read as good only if it used up exactly the bytes given.
 */
#include "common/spectrum/spectrum.h"

#include <gmock/gmock.h>

#include "base/binary_stream.h"
#include "common/spectrum/mass_decimals.h"
#include "sample_record.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

using test::SampleRecord;

TEST(Spectrum, ChangeReachesNoOtherHolder) {
    const CSpectrum original(SampleRecord());
    CSpectrum copy = original;
    // Equal addresses show that a copy shares the record instead of duplicating it.
    EXPECT_EQ(&*copy, &*original);

    copy.SetNameFormulaMW("Changed", {}, 12);
    EXPECT_EQ(*original, SampleRecord());
    EXPECT_EQ(copy->name, "Changed");
    EXPECT_EQ(copy->formula, original->formula);

    const CSpectrumData* own = &*copy;
    // The change above already gave this handle its own record, so asking again must not move it;
    // otherwise references taken earlier would dangle.
    EXPECT_EQ(&copy.MakeUnique(), own);

    // A change made through one empty spectrum must not show up in the next empty one, even if
    // empty spectra share a record.
    CSpectrum().MakeUnique().name = "Private";
    EXPECT_EQ(*CSpectrum(), CSpectrumData());
}

TEST(Spectrum, FollowsTheRemovalOfALibrary) {
    // Library 2 is removed in each case. Indexes above it move down by one, so 5 becomes 4 and 4
    // becomes 3, while 1 and -1 stay. A structure locator that pointed into library 2 itself is
    // cleared, but the spectrum survives.
    const struct {
        std::int8_t library, structureLibrary;
        SpectrumLocator expected, expectedStructure;
    } cases[] = {
        {5, 4, {9, 0, 4}, {8, 0, 3}},   {5, 1, {9, 0, 4}, {8, 0, 1}}, {1, 1, {9, 0, 1}, {8, 0, 1}},
        {-1, 4, {9, 0, -1}, {8, 0, 3}}, {1, 2, {9, 0, 1}, {}},
    };
    for (const auto& c : cases) {
        CSpectrum spectrum({.locator = {9, 0, c.library}, .structureLocator = {8, 0, c.structureLibrary}});
        EXPECT_TRUE(spectrum.OnLibraryRemoved(2));
        EXPECT_EQ(spectrum->locator, c.expected);
        EXPECT_EQ(spectrum->structureLocator, c.expectedStructure);
    }

    CSpectrum gone(SampleRecord());
    // The sample's own locator lies in library 3, so here the spectrum itself goes: the call
    // returns false and leaves the handle empty.
    EXPECT_FALSE(gone.OnLibraryRemoved(3));
    EXPECT_EQ(gone, CSpectrum());
}

TEST(Spectrum, NominalMassPrefersThePrecursor) {
    // A precursor wins over the nominal mass of 99 and is rounded: 250.5 gives 251. The packed
    // value 80 is too small to be used, so 99 comes back.
    EXPECT_EQ(CSpectrum({.nominalMass = 99, .precursorMz = 25049}).NominalMass(), 250);
    EXPECT_EQ(CSpectrum({.nominalMass = 99, .precursorMz = EncodePackedMz(250.5)}).NominalMass(), 251);
    EXPECT_EQ(CSpectrum({.nominalMass = 99, .precursorMz = 80}).NominalMass(), 99);
    EXPECT_EQ(CSpectrum().NominalMass(), 0);

    const CSpectrum benzene({.peaks = {{39, 100}, {51, 220}, {52, 190}, {77, 280}, {78, 999}, {79, 65}}});
    // This check has to run before the engine is started below, because the same spectrum then
    // gives 78, its strongest peak, instead of 79.
    EXPECT_EQ(benzene.NominalMass(), 79) << "without an engine to ask, the last peak";
    const test::StartedEngine started;
    EXPECT_EQ(benzene.NominalMass(), 78);
}

TEST(Spectrum, TextPeaksAreTheAccurateOnesWhenThereAreAny) {
    CSpectrumData record = SampleRecord();
    // The braces around the formula are dropped from the annotation, while the text after the tab
    // and the separate mark stay.
    EXPECT_EQ(record.GetTextPeaks()[0], (AnnotatedPeak{"138.0662", "999", "C6H8N3O+\tx", u'x'}));

    // Without accurate peaks the integer ones are turned into texts: intensity 0 reads "Tr", and
    // the flag '*' becomes both annotation and mark.
    record.annotatedPeaks.clear();
    EXPECT_THAT(record.GetTextPeaks(),
                testing::ElementsAre(AnnotatedPeak{"55", "Tr"}, AnnotatedPeak{"109", "710", "*", u'*'},
                                     AnnotatedPeak{"194", "999"}));
}

TEST(Spectrum, MassShowsTheDecimalsThatItWasGivenWith) {
    // A whole number still counts one decimal, so 1.0 gives 1.
    const std::pair<double, int> cases[] = {{1.0, 1}, {100.5, 1}, {195.0877, 4}, {194.080376, 6}, {1234.56, 2}};
    for (const auto& [mass, decimals] : cases) {
        EXPECT_EQ(CountSignificantDecimals(EncodePackedMz(mass)), decimals) << mass;
    }
}

TEST(Spectrum, FormatsRetentionIndexes) {
    // The deviation appears only when there are enough values behind it: with a count of 1 the
    // stored 5 is replaced by N/A. Type 'S' shows the bare value, without deviation or count.
    EXPECT_EQ((RetentionIndexEntry{'M', 1835, 7, 40}.Format()), "Semi-standard non-polar:\t1835±7 (40)");
    EXPECT_EQ((RetentionIndexEntry{'N', 1234, 5, 1}.Format()), "Standard non-polar:     \t1234±N/A (1)");
    EXPECT_EQ((RetentionIndexEntry{'U', 767}.Format()), "Unspecified:            \t767±N/A (0)");
    EXPECT_EQ((RetentionIndexEntry{'S', 812}.Format()), "Definition:        \t812");
}

TEST(Spectrum, FindsTheValuesOfItsComment) {
    const CSpectrum spectrum({.comment = R"(NCE=35 CE=20 Lab="North Wing" free text)"});
    // One string may name several keys, separated by blanks. "CE Lab" and "NCE" find values and
    // "Absent" does not, which makes two groups. The formatted text follows the order of these
    // keys, so CE comes before NCE although the comment has them the other way round.
    const QStringList keyGroups{"CE Lab", "Absent", "NCE"};

    const CommentValues found = spectrum.FindCommentValues(keyGroups);
    EXPECT_EQ(found.groups.size(), 2U);
    EXPECT_EQ(found.remainder, "free text");
    EXPECT_EQ(spectrum.FormatCommentValues(keyGroups), "CE:20 Lab:North Wing NCE:35 ");
}

std::string Streamed(const CSpectrumData& record) {
    BinaryWriter writer;
    record.Write(writer);
    return writer.Bytes();
}

std::optional<CSpectrumData> Unstreamed(std::string_view bytes) {
    BinaryReader reader(bytes);
    CSpectrumData record = CSpectrumData::Read(reader);
    // Left over bytes count as failure too, so a reader that stops early cannot pass.
    return reader.Ok() && reader.Remaining() == 0 ? std::optional(record) : std::nullopt;
}

CSpectrumData RecordWithStructure() {
    CSpectrumData record = SampleRecord();
    record.contributor = "Someone";
    record.molecule = CMolecule({.points = {{0, 0}, {30, -17}},
                                 .circles = {{5, 6}},
                                 .bondBytes = {1},
                                 .labels = {{30, -17, "OH"}},
                                 .labelFlags = {3}});
    return record;
}

TEST(SpectrumStream, ReadsBackWhatWasWritten) {
    EXPECT_EQ(Unstreamed(Streamed(RecordWithStructure())), RecordWithStructure());
    // An empty record takes 68 + 52 + 16 + 4 = 140 bytes. A new field in the stream changes this
    // sum.
    EXPECT_EQ(Unstreamed(Streamed({})), CSpectrumData());
    // Seventeen counts, thirteen numbers, two locators, polarity with the engine's bytes.
    EXPECT_EQ(Streamed({}).size(), 17 * 4 + 13 * 4 + 2 * 8 + 4U);
}

TEST(SpectrumStream, WritesNothingThatItCouldNotRead) {
    // The sizes lie above the 4096 at which the comment and the synonyms are cut, while 5000 peaks
    // are kept whole. A character that the stream cannot hold is written as "?". The shortened
    // record must still read back without failure.
    CSpectrumData record{.name = "中 stays", .comment = QString(5000, u'c'), .synonyms = QStringList(5000, "s")};
    record.peaks.resize(5000);

    const auto read = Unstreamed(Streamed(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "? stays");
    EXPECT_EQ(read->comment.size(), 4096);
    EXPECT_EQ(read->synonyms.size(), 4096);
    EXPECT_EQ(read->peaks.size(), 5000U);
}

TEST(SpectrumStream, FailsWhereverItIsCutOff) {
    const std::string bytes = Streamed(RecordWithStructure());
    // The full length is left out, as it is the one that must succeed. Length 0 is included, so no
    // bytes at all is a failure and not an empty record.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(Unstreamed(bytes.substr(0, length))) << length;
    }
}

TEST(SpectrumStream, DamageYieldsFailureOrASoundRecord) {
    const std::string bytes = Streamed(RecordWithStructure());
    for (std::size_t position = 0; position < bytes.size(); ++position) {
        // The three values try a zero, the largest positive signed byte and all bits set, which
        // turn counts into none, huge or negative ones. Where the byte already had that value the
        // record is undamaged and simply reads. A damaged record may also read with other values,
        // but its molecule has to be consistent.
        for (const char damage : {'\x00', '\x7F', '\xFF'}) {
            std::string damaged = bytes;
            damaged[position] = damage;
            if (const auto record = Unstreamed(damaged)) {
                EXPECT_TRUE(record->molecule->IsConsistent()) << position;
            }
        }
    }
}

}  // namespace
}  // namespace zarnms
