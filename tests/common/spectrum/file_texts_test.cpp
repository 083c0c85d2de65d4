/*
 * Checks that the peaks of text spectrum files keep their written form on the way through import,
 * display, binary stream and export. The helpers turn both file text and imported spectra into the
 * same shape, one string per peak with its texts joined by blanks, so that they can be compared
 * directly. The first test runs on records of a real library and the second on one record written
 * out here, with annotations in quotes. Both export into the folder of the started engine and then
 * read the file back.
 */
#include <QFile>
#include <QRegularExpression>
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "base/binary_stream.h"
#include "common/engine_client/spectrum_files.h"
#include "support/locations.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

/// The first `count` records of a text spectrum file.
std::string FirstRecords(const std::filesystem::path& path, int count) {
    // Records end at an empty line, so count falls once for each empty line and the text keeps
    // that line. Two empty lines in a row count as two records. A file that cannot be opened gives
    // an empty text.
    std::ifstream file(path);
    std::string text;
    for (std::string line; count > 0 && std::getline(file, line);) {
        text += line + '\n';
        count -= line.empty() ? 1 : 0;
    }
    return text;
}

/// The peak lines of each record, each as its texts separated by one blank.
std::vector<QStringList> PeakLines(const QString& text) {
    std::vector<QStringList> records;
    bool inPeaks = false;
    for (const QString& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) {
            inPeaks = false;
        } else if (line.startsWith("Num Peaks:", Qt::CaseInsensitive)) {
            inPeaks = true;
            // Each "Num Peaks:" line opens its own entry, even if no peak follows, so entry i
            // belongs to record i. The next blank line closes it, which keeps the header lines of
            // the following record out.
            records.emplace_back();
        } else if (inPeaks) {
            records.back() += line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
        }
    }
    return records;
}

QStringList Shown(const CSpectrum& spectrum) {
    QStringList lines;
    for (const AnnotatedPeak& peak : spectrum->GetTextPeaks()) {
        // A peak without annotation would end in a blank after the join; trimming it gives
        // "150.0000 7", the form that PeakLines makes from a file.
        lines += QStringList{peak.mz, peak.intensity, peak.annotation}.join(' ').trimmed();
    }
    return lines;
}

TEST(FileTexts, MeasuredPeaksAreShownAndSavedAsWritten) {
    SKIP_WITHOUT_REAL_DATA();
    test::StartedEngine started;
    const std::string source = FirstRecords(test::RealData("library/msms-reference.msp"), 200);
    const std::vector<QStringList> written = PeakLines(QString::fromStdString(source));
    const std::vector<CSpectrum> spectra = started.ImportAll(source);
    // This must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(spectra.size(), written.size());

    const QString exported = FromPath(started.folder.Path() / "export.msp");
    std::vector<QStringList> exportedAsShown;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        SCOPED_TRACE(spectra[i]->name.toStdString());
        // The m/z keep their digits, trailing zeros too; the reader gives the intensities in its own form.
        const QStringList shown = Shown(spectra[i]);
        ASSERT_EQ(shown.size(), written[i].size());
        for (qsizetype peak = 0; peak < shown.size(); ++peak) {
            const QStringList texts = shown[peak].split(' ');
            const QStringList source = written[i][peak].split(' ');
            // The m/z is compared as text, so that a lost trailing zero fails, but the intensity
            // as a number, since 12.50 may come back as 12.5.
            EXPECT_EQ(texts[0], source[0]);
            EXPECT_EQ(texts[1].toDouble(), source[1].toDouble());
        }
        exportedAsShown.push_back(shown);

        BinaryWriter writer;
        spectra[i]->Write(writer);
        BinaryReader reader(writer.Bytes());
        EXPECT_EQ(CSpectrumData::Read(reader), *spectra[i]);
        // Each spectrum goes to the same path, and the comparison after the loop expects all of
        // them there in order, so each call has to add to the file.
        ASSERT_TRUE(ExportSpectrum(started.engine.Libraries(), spectra[i], true, exported, ExportType::Text));
    }
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PeakLines(QString::fromUtf8(file.readAll())), exportedAsShown);
}

TEST(FileTexts, AnnotatedPeaksComeBackFromTheirExport) {
    test::StartedEngine started;
    const CSpectrum imported = started.Import(
        "Name: Annotated\nPrecursorMZ: 195.0877\nNum Peaks: 4\n"
        "42.0338 12.50 \"C2H4N+\"\n138.0662 999 \"C6H8N3O+; 0.3 ppm\"\n"
        "150.0000 7\n195.0877 80 \"p\"\n");
    // The quotes around an annotation are gone and 12.50 is shown as 12.5, while 42.0338 and
    // 150.0000 keep their digits.
    EXPECT_EQ(Shown(imported),
              QStringList({"42.0338 12.5 C2H4N+", "138.0662 999 C6H8N3O+; 0.3 ppm", "150.0000 7", "195.0877 80 p"}));
    const QString exported = FromPath(started.folder.Path() / "annotated.msp");
    ASSERT_TRUE(ExportSpectrum(started.engine.Libraries(), imported, true, exported, ExportType::Text));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(started.Import(text.toStdString())->annotatedPeaks, imported->annotatedPeaks) << text.toStdString();
}

}  // namespace
}  // namespace zarnms
