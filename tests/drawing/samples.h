#pragma once

#include <QImage>
#include <QPainter>

#include <string_view>
#include <vector>

#include "common/spectrum/spectrum.h"

namespace zarnms::test {

/// A white picture with a painter on it, in the default font of the views.
class Canvas {
public:
    explicit Canvas(QSize size, double pixelRatio = 1);

    /// The rectangle around all that is not white, in pixels of the picture.
    QRect Ink() const;
    int CountPixels(const QColor& color) const;

    QImage image;
    QPainter painter;
};

CSpectrum SpectrumOf(std::vector<SpectrumPeak> peaks);
CSpectrum AccurateSpectrumOf(std::vector<AnnotatedPeak> peaks);
CMolecule MoleculeOf(std::string_view smiles);

/// The usual size, unless ZARNMS_EXHAUSTIVE is set to have every entry checked.
std::size_t SampleSize(std::size_t usual);

/// About `count` entries from all over a file of the real data. Spectra have the structures of their SMILES.
std::vector<CSpectrum> RealSpectra(const char* file, std::size_t count);
std::vector<CMolecule> RealStructures(const char* file, std::size_t count);

}  // namespace zarnms::test
