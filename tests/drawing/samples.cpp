/*
 * Builds the canvas, spectra and structures that the drawing tests share. A formula or file entry
 * is written into an engine block or buffer and converted from there to the display's own type, so
 * the tests draw data that came by way of the engine's form. Canvas pairs an image with an open
 * painter and measures afterwards what was painted.
 */
#include "samples.h"

#include "chem/molecule_text.h"
#include "common/spectrum/engine_conversion.h"
#include "drawing/view_style.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "engine/api/structure_conversion.h"
#include "formats/spectrum_file.h"
#include "formats/structure_file.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

// A structure that the engine block cannot take becomes an empty CMolecule, so callers get no
// error and must expect blanks.
CMolecule Drawn(const chem::Molecule& molecule) {
    EngineStructureBlock block{};
    return engine::WriteStructureBlock(molecule, block) ? CMolecule(CMoleculeData::FromEngineBlock(block))
                                                        : CMolecule();
}

}  // namespace

Canvas::Canvas(QSize size, double pixelRatio) : image(size * pixelRatio, QImage::Format_RGB32) {
    // Set before the painter begins, so that the painter works in logical units while the image
    // holds size * pixelRatio pixels.
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    painter.begin(&image);
    painter.setFont(ToQFont(ViewFont::Default()));
}

QRect Canvas::Ink() const {
    const QRgb white = QColor(Qt::white).rgb();
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int left = 0;
        int right = image.width();
        while (left < right && row[left] == white) {
            ++left;
        }
        while (left < right && row[right - 1] == white) {
            --right;
        }
        // A blank row adds a null rectangle, which leaves the union as it is.
        ink |= left < right ? QRect(left, y, right - left, 1) : QRect();
    }
    return ink;
}

int Canvas::CountPixels(const QColor& color) const {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constBits());
    // Pixels of 32 bits leave no padding between rows, so the image is one run. Only exact matches
    // count, not blended edges.
    return static_cast<int>(std::count(pixels, pixels + image.width() * image.height(), color.rgb()));
}

CSpectrum SpectrumOf(std::vector<SpectrumPeak> peaks) {
    CSpectrum spectrum;
    spectrum.MakeUnique().peaks = std::move(peaks);
    return spectrum;
}

CSpectrum AccurateSpectrumOf(std::vector<AnnotatedPeak> peaks) {
    CSpectrum spectrum;
    spectrum.MakeUnique().annotatedPeaks = std::move(peaks);
    return spectrum;
}

CMolecule MoleculeOf(std::string_view smiles) {
    return Drawn(chem::MoleculeFromSmiles(smiles));
}

std::size_t SampleSize(std::size_t usual) {
    return qEnvironmentVariableIsSet("ZARNMS_EXHAUSTIVE") ? SIZE_MAX : usual;
}

std::vector<CSpectrum> RealSpectra(const char* file, std::size_t count) {
    const formats::SpectrumFile source(RealData(file));
    std::vector<CSpectrum> spectra;
    // The step passes over the file evenly and gives at most `count` entries: of 100 entries with
    // count 24 it is 5, which gives 20. A count of SIZE_MAX makes it 1.
    for (std::size_t i = 0; i < source.Count(); i += source.Count() / count + 1) {
        const formats::Spectrum read = source.Read(i);
        const OwnedSpectrumBuffer buffer;
        engine::WriteSpectrumBuffer(read, *buffer);
        CSpectrumData data = FromEngineBuffer(*buffer);
        if (!read.Smiles().empty()) {
            data.molecule = MoleculeOf(read.Smiles());
        }
        spectra.emplace_back(std::move(data));
    }
    return spectra;
}

std::vector<CMolecule> RealStructures(const char* file, std::size_t count) {
    const formats::StructureFile source(RealData(file));
    std::vector<CMolecule> molecules;
    for (std::size_t i = 0; i < source.Count(); i += source.Count() / count + 1) {
        molecules.push_back(Drawn(source.Read(i)));
    }
    return molecules;
}

}  // namespace zarnms::test
