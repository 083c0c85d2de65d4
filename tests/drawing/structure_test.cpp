/*
 * Checks the drawing of structures mostly by its ink: a structure is painted on a white canvas,
 * and the test looks at where pixels changed, how many have a colour, or whether two pictures are
 * equal. Colours are chosen so that the part under test is the only one to leave ink. Label
 * turning and the inner side of ring bonds are checked without painting, through the functions
 * that work them out.
 */
#include <gtest/gtest.h>

#include "drawing/plot/spectrum_drawing.h"
#include "drawing/structure/glycan_residue.h"
#include "drawing/structure/structure_drawing.h"
#include "drawing/structure/structure_picture.h"
#include "samples.h"
#include "support/locations.h"
#include "support/qt/printers.h"

namespace zarnms::test {
namespace {

TEST(Structure, RealStructuresAreDrawnInsideAnyRectangle) {
    SKIP_WITHOUT_REAL_DATA();
    std::vector<CMolecule> molecules = RealStructures("library/structures.sdf", SampleSize(300));
    molecules.push_back(RealStructures("import/glycan.kcf", 1).front());
    for (const CMolecule& molecule : molecules) {
        for (const QSize size : {QSize(0, 0), QSize(30, 25), QSize(200, 40), QSize(90, 90), QSize(300, 250)}) {
            // The canvas leaves 20 pixels free on every side of the rectangle, so that ink outside
            // it is seen and not cut off.
            const QRect rect({20, 20}, size);
            Canvas canvas(size + QSize(40, 40));
            DrawStructureWithCaption(canvas.painter, rect, {molecule, size.height() == 90 ? "Caption" : ""}, {});
            const QRect ink = canvas.Ink();
            // Smaller rectangles may stay blank, but at 300 by 250 something must be drawn. The
            // number in the message is the index of the molecule.
            EXPECT_TRUE(ink.isEmpty() ? size.width() < 300 : rect.contains(ink)) << &molecule - molecules.data();
        }
    }
}

// The label is turned so that the atom that carries the bond stands next to it: with a bond to the
// right, "OH" becomes "HO". Bonds on both sides leave it alone, and so does a nearly upright one.
// In "SHg" the H belongs to mercury and must not be split off.
TEST(Structure, HydrogensTurnAwayFromTheBonds) {
    const QPointF left(-10, 5), right(10, 5), steep(1, 10);
    const std::tuple<const char*, std::vector<QPointF>, const char*> cases[]{
        {"OH", {right}, "HO"},        {"oh", {right}, "HO"},   {"HO", {left}, "OH"},      {"OH", {steep}, "OH"},
        {"NH3+", {right}, "H3N+"},    {"NO2", {right}, "O2N"}, {"^N", {right}, "N"},      {"NH", {left, right}, "NH"},
        {"NH", {right, steep}, "HN"}, {"SHg", {right}, "SHg"}, {"COOH", {right}, "HOOC"}, {"HOOC", {left}, "COOH"},
        {"CO2H", {right}, "HO2C"},    {"CHO", {right}, "OHC"}};
    for (const auto& [text, bonds, shown] : cases) {
        EXPECT_EQ(TurnAtomLabel(text, SideOfBonds(bonds)), shown);
    }
}

TEST(Structure, TheSecondLineOfARingBondLiesInside) {
    // Six methyl groups make the molecule symmetrical, so the centre of its bounding rectangle is
    // also the centre of the ring.
    const CMolecule molecule = MoleculeOf("Cc1c(C)c(C)c(C)c(C)c1C");
    const BondGraph graph(*molecule);
    const QPointF centre = QRectF(molecule->GetBoundingRect()).center();
    int doubleBonds = 0;
    for (std::size_t bond = 0; bond < graph.BondCount(); ++bond) {
        if (molecule->bondBytes[bond] == BondCode::Double) {
            const QLineF line(ToPoint(molecule->points[2 * bond]), ToPoint(molecule->points[2 * bond + 1]));
            // (-dy, dx) is at right angles to the bond, and InnerSide gives it its sign. A
            // positive product with the way to the centre means that both point to the same side.
            EXPECT_GT(QPointF::dotProduct(QPointF(-line.dy(), line.dx()) * graph.InnerSide(bond), centre - line.p1()),
                      0);
            ++doubleBonds;
        }
    }
    // Guards against a loop that found no double bond and so checked nothing.
    EXPECT_EQ(doubleBonds, 3);
}

TEST(Structure, ACarbonBetweenTwoDoubleBondsIsWritten) {
    for (const auto& [smiles, labelled] : {std::pair{"CC=C=CC", true}, {"C=CC=C", false}}) {
        Canvas canvas({200, 100});
        // White bonds vanish on the white canvas, so any ink left is the text of an atom.
        DrawStructure(canvas.painter, {0, 0, 200, 100}, MoleculeOf(smiles), {.bonds = Qt::white, .text = Qt::black});
        EXPECT_EQ(!canvas.Ink().isEmpty(), labelled) << smiles;
    }
}

TEST(Structure, EachBondByteHasItsOwnLook) {
    const auto picture = [](std::uint8_t byte, int length = 22) {
        CMoleculeData molecule;
        molecule.points = {{0, 0}, {length, 0}};
        molecule.bondBytes = {byte};
        Canvas canvas({80, 40});
        CStructurePicture(canvas.painter, molecule).Draw({0, 0, 80, 40}, {});
        // A blank canvas is returned as a null image, so the tests below can tell "nothing drawn"
        // from a faint line.
        return canvas.Ink().isEmpty() ? QImage() : canvas.image.copy();
    };
    const std::vector<std::uint8_t> distinct{0, 1, 2, 6, 0x08, 0x48, 0x09, 0x20, 0x30};
    for (const std::uint8_t a : distinct) {
        for (const std::uint8_t b : distinct) {
            // Comparing each byte with itself as well shows that the same bond is drawn the same
            // way twice.
            EXPECT_EQ(picture(a) == picture(b), a == b) << +a << " " << +b;
        }
        // A bond of no length has no direction, and must draw nothing for any of the bytes.
        EXPECT_TRUE(picture(a, 0).isNull());
    }
    EXPECT_EQ(picture(0x49), picture(0x09));
    EXPECT_TRUE(picture(0x0A).isNull()) << "a triple bond has no marked form";
    EXPECT_EQ(picture(0x30, 1), picture(0, 1)) << "too short for a wedge";
}

TEST(Structure, TheFormulaStandsInWhenThereIsNoRoom) {
    const QRect rect(0, 0, 70, 30);
    Canvas crowded(rect.size());
    Canvas missing(rect.size());
    DrawStructure(crowded.painter, rect, MoleculeOf(std::string(40, 'C')), {}, "C40H82");
    DrawStructure(missing.painter, rect, {}, {}, "C40H82");
    // Without this, two blank canvases would pass as equal below.
    EXPECT_FALSE(missing.Ink().isEmpty());
    EXPECT_EQ(crowded.image, missing.image);
}

// A spectrum with a formula but no structure shows the formula in the plot's free area, where the structure would be.
TEST(Structure, TheFormulaStandsInForAMissingStructureInAPlot) {
    // The structure style gives bonds black and text this green, which nothing else in the plot is
    // told to use, so counting it finds the formula.
    const QColor formulaColor(0, 160, 0);
    const auto formulaInk = [&](std::vector<SpectrumPeak> peaks, const QString& formula, bool showStructure) {
        CSpectrum spectrum = SpectrumOf(std::move(peaks));
        spectrum.MakeUnique().formula = formula;
        PlotStyle style;
        style.showStructure = showStructure;
        style.structure = {Qt::black, formulaColor};
        Canvas canvas({600, 300});
        DrawSpectrum(canvas.painter, {0, 0, 600, 300}, spectrum, {.xMin = 0, .xMax = 200}, style);
        return canvas.CountPixels(formulaColor);
    };
    const std::vector<SpectrumPeak> peaks{{50, 999}, {100, 300}};
    EXPECT_GT(formulaInk(peaks, "C7H17NO2Si", true), 0);
    EXPECT_EQ(formulaInk(peaks, "", true), 0);
    EXPECT_EQ(formulaInk(peaks, "C7H17NO2Si", false), 0) << "the plot is asked for no structure";
    EXPECT_EQ(formulaInk({}, "C7H17NO2Si", true), 0) << "a record without peaks or structure draws nothing";
}

TEST(Structure, RingCirclesAndSugarsAreDrawn) {
    CMoleculeData ring;
    ring.points = {{0, 0}};
    ring.circles = {{0, 0}};
    Canvas circle({80, 80});
    CStructurePicture(circle.painter, ring).Draw({0, 0, 80, 80}, {});
    // The ring's size follows the font: its circle is two and a half line heights wide, give or
    // take 3 pixels.
    EXPECT_NEAR(circle.Ink().width(), 2.5 * circle.painter.fontMetrics().height(), 3);

    Canvas sugar({40, 40});
    DrawGlycanResidue(sugar.painter, {20, 20}, 15, "GalN");
    // Both points lie 8 pixels from the centre in each direction, on opposite sides of it, and
    // show that the symbol is divided into a yellow and a white half.
    EXPECT_EQ(sugar.image.pixelColor(28, 12), QColor(Qt::yellow));
    EXPECT_EQ(sugar.image.pixelColor(12, 28), QColor(Qt::white));
    EXPECT_FALSE(HasGlycanSymbol("gal"));
}

}  // namespace
}  // namespace zarnms::test
