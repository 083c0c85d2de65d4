/*
 * Draws the molecule and formula of the document's active spectrum. The spectrum is looked up at
 * each paint and not kept here, so a repaint is enough to follow a change of selection.
 */
#include "display/views/struct_view.h"

#include "common/spectrum/spectrum.h"
#include "drawing/structure/structure_drawing.h"
#include "shell/commands/pane_command_ids.h"

namespace zarnms {

CStructView::CStructView(CZarnmsDocument& document) : CZarnmsView(document) {
    SetContextMenu({cmd::properties});
    OnThemeChanged();
}

void CStructView::SetProperties(const CStructViewProp& properties) {
    settings = properties;
    OnThemeChanged();
}

void CStructView::OnThemeChanged() {
    SetLook(settings);
}

// False both when no spectrum is active and when the active one has no structure.
bool CStructView::HasContent() const {
    const CSpectrum* spectrum = Document().GetActiveSpectrum();
    return spectrum && (*spectrum)->HasStructure();
}

void CStructView::DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) {
    // Guards the dereference of the active spectrum below, which may be null.
    if (!HasContent())
        return;
    // Outside colour mode the default colours stay, so prints in black and white ignore the theme
    // and the settings.
    StructureColors ink;
    if (colors == ColorMode::Color) {
        const CStructViewProp themed = Themed(settings);
        ink = {ToQColor(themed.Color(ColorId::Bonds)), ToQColor(themed.Color(ColorId::Atoms))};
    }
    const CSpectrum& spectrum = *Document().GetActiveSpectrum();
    DrawStructure(painter, rect, spectrum->molecule, ink, spectrum->formula);
}

}  // namespace zarnms
