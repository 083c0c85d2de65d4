#pragma once

class QWidget;

// The editor's live pictures. Each draws the draft as it is whenever it is painted.
namespace zarnms {

class SpectrumDraft;
struct DizuOptions;

QWidget* StructurePicture(const SpectrumDraft& draft);
QWidget* SpectrumPicture(const SpectrumDraft& draft, const DizuOptions& dizu);

}  // namespace zarnms
