#pragma once

#include "common/view/plot_view_props.h"
#include "shell/views/drawn_view.h"

namespace zarnms {

/// The structure of the document's active spectrum. Call `update()` when that has changed.
class CStructView : public CZarnmsView {
    Q_OBJECT

public:
    explicit CStructView(CZarnmsDocument& document);

    void SetProperties(const CStructViewProp& properties);

    void DrawContent(QPainter& painter, const QRect& rect, ColorMode colors) override;
    bool HasContent() const override;

protected:
    void OnThemeChanged() override;

private:
    CStructViewProp settings;
};

}  // namespace zarnms
