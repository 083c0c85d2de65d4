/*
 * Converts molecules between CMoleculeData and the engine's EngineStructureBlock and checks what
 * survives the way there and back. Bond stereo, glycan links and labels, and the mode go through
 * the block. Counts that are too large or negative are bounded on the way in, while a molecule
 * that does not fit is refused on the way out. The last test reads a stream whose parts contradict
 * each other and expects the reader to fail.
 */
#include <gmock/gmock.h>

#include "base/binary_stream.h"
#include "common/molecule/molecule_data.h"
#include "engine/api/structure_block.h"
#include "support/qt/printers.h"

namespace zarnms {
namespace {

// Puts 2 into the slot multiplier bits of the mode.
constexpr std::int32_t doubleSlots = 2 << EngineStructureBlock::slotMultiplierShift;

TEST(Molecule, BondsKeepTheStereoThatCanBeDrawn) {
    // A bond byte has the type in its low bits and the stereo from 0x08 up. Type 1 with stereo -3
    // gives 8 + 1 = 9 and comes back as 3, without its sign; stereo 1 on type 1 or 2 is dropped.
    const struct {
        int type, stereo, byte, stereoBack;
    } cases[] = {{0, 0, 0, 0}, {0, 1, 0x08, 1}, {0, -6, 0x70, -6}, {1, -3, 9, 3}, {1, 1, 1, 0}, {2, 1, 2, 0}};
    for (const auto& c : cases) {
        // A bond takes two ends, so three ends make one bond byte.
        EngineStructureBlock block{.bondEndCount = 3, .pointCount = 3};
        block.bondType[0] = static_cast<std::uint8_t>(c.type);
        block.bondStereo[0] = static_cast<std::int8_t>(c.stereo);

        const auto molecule = CMoleculeData::FromEngineBlock(block);
        EXPECT_THAT(molecule.bondBytes, testing::ElementsAre(c.byte));
        ASSERT_TRUE(molecule.ToEngineBlock(block));
        EXPECT_EQ(block.bondType[0], c.type);
        EXPECT_EQ(block.bondStereo[0], c.stereoBack);
    }
}

TEST(Molecule, GlycanSurvivesTheBlock) {
    // The repeated point is kept, since points are bond ends taken in pairs. The mode has its sign
    // bit set, which must survive as well.
    const CMoleculeData glycan{.points = {{0, 5}, {30, -17}, {30, -17}, {-4, 9}},
                               .circles = {{1, 2}},
                               .bondBytes = {2, 0},
                               .linkBytes = {0x94, 3},
                               .labels = {{0, 5, "TwelveLetter"}, {30, -17, "GlcNAc"}},
                               .labelFlags = {1, 2},
                               .mode = INT32_MIN | doubleSlots};
    EngineStructureBlock block;
    ASSERT_TRUE(glycan.ToEngineBlock(block));
    EXPECT_STREQ(block.labelText, "TwelveLetterGlcNAc");
    EXPECT_EQ(CMoleculeData::FromEngineBlock(block), glycan);

    EXPECT_EQ(glycan.GetGlycanLinkLabel(0), "β4");
    // Link byte 3 has none of the upper bits of 0x94, so its label is empty; index 2 is past the
    // last link and gives nullopt instead.
    EXPECT_EQ(glycan.GetGlycanLinkLabel(1), "");
    EXPECT_EQ(glycan.GetGlycanLinkLabel(2), std::nullopt);
    EXPECT_EQ(glycan.GetBoundingRect(), QRect(QPoint(-4, -17), QPoint(30, 9)));
}

TEST(Molecule, ConversionsStayInsideTheBlock) {
    EngineStructureBlock block{
        .bondEndCount = 9999, .pointCount = 9999, .circleCount = -1, .labelCount = 9999, .mode = doubleSlots};
    CMoleculeData molecule = CMoleculeData::FromEngineBlock(block);
    EXPECT_EQ(molecule.bondBytes.size(), 127U);
    EXPECT_EQ(molecule.labels.size(), 127U);
    EXPECT_TRUE(molecule.ToEngineBlock(block));

    molecule.points.emplace_back();
    EXPECT_FALSE(molecule.ToEngineBlock(block));
    // A refused conversion leaves a block that reads as an empty molecule, not the former
    // contents.
    EXPECT_TRUE(CMoleculeData::FromEngineBlock(block).IsEmpty());
}

TEST(Molecule, StreamWithBondsThatHaveNoEndsFails) {
    BinaryWriter writer;
    for (const int modeOrCount : {0, 0, 0, 0}) {
        writer.WriteInt(modeOrCount);
    }
    // One bond byte follows counts that are all zero, so it has no points for its ends.
    writer.WriteList(std::vector<std::uint8_t>{1});
    writer.WriteCount(0);
    writer.WriteCount(0);

    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(CMoleculeData::Read(reader), CMoleculeData());
    EXPECT_FALSE(reader.Ok());
}

}  // namespace
}  // namespace zarnms
