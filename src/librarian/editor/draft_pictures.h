#pragma once

#include "common/view/plot_view_props.h"

class QWidget;

// The editor's live pictures. Each draws the draft as it is whenever it is painted.
namespace zarnms {

class CSpectrum;
class SpectrumDraft;
struct DizuOptions;

/// The m/z of every peak; the typed annotations once the spectrum has a precursor, and their losses too when the
/// comment tells of modifications.
LabelOptions DraftLabels(const CSpectrum& spectrum);

QWidget* StructurePicture(const SpectrumDraft& draft);
QWidget* SpectrumPicture(const SpectrumDraft& draft, const DizuOptions& dizu);

}  // namespace zarnms
