// Contact sheets to judge by eye. They are drawn only when ZARNMS_SHEETS names a folder for them.

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPalette>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "common/view/list_view_props.h"
#include "drawing/plot/score_histogram.h"
#include "drawing/plot/spectrum_drawing.h"
#include "drawing/text/compound_text.h"
#include "drawing/text/info_text_page.h"
#include "samples.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

// Each test paints a grid of cells and saves it as one PNG. Apart from the saving of the file and
// the lookups on the way, nothing is asserted about the look of the drawings.
class Sheets : public testing::Test {
protected:
    void SetUp() override {
        if (folder.isEmpty() || !HasRealData()) {
            GTEST_SKIP() << "needs ZARNMS_SHEETS and the measured data";
        }
    }

    // Calls drawCell once for each cell, row by row from the top left, with the cell's rectangle
    // in logical units and its index. The painter is shared by all cells, so a callback that
    // changes its transform has to restore it.
    void Save(const QString& name, QSize cell, QSize grid, double pixelRatio,
              const std::function<void(QPainter&, const QRect&, int)>& drawCell) const {
        Canvas canvas({cell.width() * grid.width(), cell.height() * grid.height()}, pixelRatio);
        // The grey shows through as the grid lines, because each cell is one unit smaller than its
        // place in both directions.
        canvas.image.fill(Qt::gray);
        for (int i = 0; i < grid.width() * grid.height(); ++i) {
            // With a grid 3 wide and cells of 660 by 290, index 4 is column 1 of row 1 and begins
            // at (660, 290).
            const QRect rect(QPoint(i % grid.width() * cell.width(), i / grid.width() * cell.height()),
                             cell - QSize(1, 1));
            canvas.painter.fillRect(rect, ToQColor(CurrentTheme().window));
            drawCell(canvas.painter, rect, i);
        }
        EXPECT_TRUE(canvas.image.save(folder + "/" + name + ".png"));
    }

    // Spectra repeat when the grid has more cells than there are spectra. The list must not be
    // empty, since the index is taken modulo its size.
    void SavePlots(const QString& name, const std::vector<CSpectrum>& spectra, QSize cell, QSize grid,
                   double ratio) const {
        const PlotStyle style = MakePlotStyle(CSpectPlotViewProp(), {}, ColorMode::Color);
        Save(name, cell, grid, ratio, [&](QPainter& painter, const QRect& rect, int i) {
            const CSpectrum& spectrum = spectra[i % spectra.size()];
            DrawTitledSpectrum(painter, rect, spectrum, GetPlotRange(spectrum), style, {spectrum.DisplayName()});
        });
    }

    const QString folder = qEnvironmentVariable("ZARNMS_SHEETS");
};

// Made-up peaks whose annotations differ in form, among them a loss, a question mark, a caret and
// a tab with a marker character, so that one plot shows many kinds of label.
CSpectrum Peptide() {
    return AccurateSpectrumOf({{"147.113", "220", "y1/0.3", {}},
                               {"204.087", "500", "@HexNAc", {}},
                               {"244.166", "310", "b2=H2O", {}},
                               {"310.2", "150", "?", {}},
                               {"366.14", "280", "$HexHexNAc?", {}},
                               {"430.3", "400", "C12H14O\tx", u'x'},
                               {"523.3", "999", "y10^2", {}},
                               {"640.35", "380", "p-H2O", {}},
                               {"760.4", "620", "Y1", {}}});
}

TEST_F(Sheets, Spectra) {
    const auto ei = RealSpectra("library/ei-reference.msp", 24);
    SavePlots("ei", ei, {660, 290}, {3, 4}, 1);
    SavePlots("ei-small", ei, {330, 160}, {4, 5}, 1);
    // Two of the same spectra again at a pixel ratio of 2, where the saved picture has 1800 by
    // 1320 pixels.
    SavePlots("ei-200", {ei[7], ei[15]}, {900, 330}, {1, 2}, 2);
    SavePlots("accurate", RealSpectra("library/msms-reference.msp", 12), {660, 290}, {3, 4}, 1);
}

TEST_F(Sheets, AnnotatedSpectra) {
    // Up to four spectra come from each of the two files, enough for the eight cells.
    std::vector<CSpectrum> spectra = RealSpectra("import/RECETOX_Exposome_pesticides_HR_MS_20220323.msp", 4);
    std::ranges::move(RealSpectra("import/recetox_gc-ei_ms_20201028.msp", 4), std::back_inserter(spectra));
    PlotStyle style = MakePlotStyle(CSpectPlotViewProp(), {}, ColorMode::Color);
    Save("annotated", {900, 300}, {2, 4}, 1, [&](QPainter& painter, const QRect& rect, int i) {
        const CSpectrum& spectrum = spectra[i % spectra.size()];
        // Even cells, the left column, label peaks with m/z and name; odd cells with the name
        // alone.
        style.labelOptions = {.mz = i % 2 == 0, .name = true};
        DrawTitledSpectrum(painter, rect, spectrum, GetPlotRange(spectrum), style, {spectrum.DisplayName()});
    });
}

TEST_F(Sheets, ComparisonsInBothPalettes) {
    const auto ei = RealSpectra("library/ei-reference.msp", 24);
    const auto drawCell = [&](QPainter& painter, const QRect& rect, int i) {
        // The styles are made within the callback, not once outside it, so that the second sheet
        // gets them from the dark palette set before it.
        PlotStyle style = MakePlotStyle(CCompareResultViewProp(), {}, ColorMode::Color);
        PlotStyle single = MakePlotStyle(CSpectPlotViewProp(), {}, ColorMode::Color);
        single.labelOptions = {true, true, true};
        const PlotRange range{.xMin = 20, .xMax = 300};
        const SpectrumPair pair{ei[4], ei[13], range, range};
        CScoreHistogram histogram;
        CHistogramViewProp settings;
        // Cell 7 is the histogram with a score marked at 880; it alone is drawn with a logarithmic
        // scale.
        settings.logarithmic = i == 7;
        histogram.Fill(std::vector{951, 880, 870, 702, 690, 688, 684, 680, 671, 660, 655, 652, 640, 633}, settings);
        const std::function<void()> cells[]{
            [&] {
                DrawHeadToTail(painter, rect, pair, {{25, 60, "250"}}, style);
            },
            [&] { DrawSideBySide(painter, rect, pair, style); },
            [&] { DrawDifference(painter, rect, pair, style); },
            [&] { DrawSpectrum(painter, rect, Peptide(), GetPlotRange(Peptide()), single); },
            [&] {
                DrawSpectrum(painter, rect, ei[4], {40, 90, 0, 237}, single);
            },
            [&] {
                DrawSpectrum(painter, rect, Peptide(), {52325, 52337, 0, 1000, true, 100}, single);
            },
            [&] { DrawSpectrum(painter, rect, ei[7], GetLossPlotRange(ei[7]), single); },
            [&] {
                histogram.Draw(painter, rect, 880, {style.axis, single.labels, Qt::red});
            },
            [&] {
                histogram.Draw(painter, rect, {}, {style.axis, single.labels, Qt::red});
            }};
        // There are nine drawings for the nine cells of the first sheet. A larger grid would read
        // past the end of the array.
        cells[i]();
    };
    Save("kinds", {660, 340}, {3, 3}, 1, drawCell);

    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, {32, 33, 36});
    dark.setColor(QPalette::Text, {230, 230, 230});
    QGuiApplication::setPalette(dark);
    // Four cells take only the first four drawings: head to tail, side by side, difference and the
    // peptide.
    Save("kinds-dark", {660, 340}, {2, 2}, 1, drawCell);
    // The palette belongs to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setPalette(light);
}

TEST_F(Sheets, Structures) {
    std::vector<CMolecule> molecules = RealStructures("library/structures.sdf", 51);
    // A count of 1 makes the step longer than the file, so just the first entry is read.
    molecules.push_back(RealStructures("import/glycan.kcf", 1).front());
    for (const char* smiles :
         {"C[C@H]([NH3+])C([O-])=O", "[13CH3][C@@H](Cl)C#N", "O", "[Na+].[Cl-]", "C[N+](=O)[O-]", "O=C=O",
          "C[C@]12CC[C@H]3[C@@H](CCC4=CC(=O)CC[C@]34C)[C@@H]1CC[C@@H]2O", "c1cc[nH]c1", "CC(=O)Nc1ccc(O)cc1"}) {
        molecules.push_back(MoleculeOf(smiles));
    }
    // Puts the hand-picked structures first, so that they are on every sheet. The sheet of 16
    // cells then has the nine SMILES, the glycan and six structures from the library.
    std::ranges::reverse(molecules);
    const auto drawCell = [&](QPainter& painter, const QRect& rect, int i) {
        DrawStructure(painter, rect, molecules[i % molecules.size()], {Qt::black, Qt::red});
    };
    Save("structures", {200, 170}, {10, 6}, 1, drawCell);
    Save("structures-small", {100, 90}, {10, 6}, 1, drawCell);
    Save("structures-200", {250, 190}, {4, 4}, 2, drawCell);
}

TEST_F(Sheets, CompoundText) {
    const CSpectrum spectra[]{RealSpectra("library/ei-reference.msp", 24)[7],
                              RealSpectra("library/msms-reference.msp", 9)[3]};
    CompoundFacts facts;
    facts.sourceName = "mainlib";
    // Each row is one spectrum, with the rich text on the left and the plain lines on the right.
    Save("text", {640, 520}, {2, 2}, 1, [&](QPainter& painter, const QRect& rect, int i) {
        const CSpectrum& spectrum = spectra[i / 2];
        const bool rich = i % 2 == 0;
        auto writer = rich ? CInfoTextWriter::InitRichText({}) : CInfoTextWriter(painter.fontMetrics(), rect.width());
        writer.AddCompoundInfo(spectrum, {.intensityList = true, .noiseThreshold = 20}, facts);
        if (rich) {
            QTextDocument document;
            writer.Finish(document);
            document.setTextWidth(rect.width());
            // The document draws from its own origin, so the painter is moved to the cell and
            // moved back afterwards. Without the reset the next cell would be shifted.
            painter.translate(rect.topLeft());
            document.drawContents(&painter, QRect({}, rect.size()));
            painter.resetTransform();
        } else {
            DrawInfoTextPage(painter, rect, GetPeakColumnWidths(painter.fontMetrics(), spectrum->GetTextPeaks()),
                             writer.GetLines(), 0);
        }
    });
}

}  // namespace
}  // namespace zarnms::test
