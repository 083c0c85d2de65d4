#pragma once

#include <QStringList>

#include "common/spectrum/engine_conversion.h"
#include "common/spectrum/spectrum.h"
#include "engine/api/owned_spectrum_buffer.h"

// Spectra on their way to and from the engine.
namespace zarnms {

inline constexpr OwnedSpectrumBuffer::Sides noSideArrays{.texts = false, .arrays = false};

/// For a search or an estimate, which can do without what does not fit.
OwnedSpectrumBuffer MakeBuffer(const CSpectrum& spectrum, OwnedSpectrumBuffer::Sides sides = {});

/// For storing, exporting or rebuilding: the user is told of the parts that do not fit.
OwnedSpectrumBuffer MakeBufferForKeeping(const CSpectrum& spectrum, bool withTexts = true, int maxTexts = allTexts);

/// Names the parts that the engine could not deliver whole, and tells of characters that the source held and the code
/// page lacks; empty when there are none.
QString DescribePartsCut(const EngineSpectrumBuffer& buffer);

void SetSecondTexts(OwnedSpectrumBuffer& buffer, const QStringList& lines);

}  // namespace zarnms
