#pragma once

#include <QTextEdit>

#include "common/view/list_view_props.h"
#include "display/views/shown_spectrum.h"
#include "shell/views/document_view.h"

namespace zarnms {

/// Everything known about one spectrum of a document, as text that can be selected, searched and printed.
class CSpectTextView : public QTextEdit, public DocumentView, public ShownSpectrum {
    Q_OBJECT

public:
    explicit CSpectTextView(CZarnmsDocument& document);

    /// Takes the settings and writes the text anew.
    void ApplyProperties(const CSpectTextViewProp& properties);
    /// The same, but only when they differ from those it has.
    void SetProperties(const CSpectTextViewProp& properties);

    /// Shows the spectrum as it is now.
    void UpdateText();

    std::unique_ptr<CPrintJob> MakePrintJob() const;

protected:
    void OnUpdate(const ViewUpdate& change) override;
    void OnThemeChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int CountPeakColumns() const;
    void MarkLinks();
    void Find();

    CSpectTextViewProp settings;
    /// Pairs of m/z and intensity in a line of the text on show.
    int columns = 0;
    QString lastSought;
    /// Where the button went down on selected text.
    std::optional<QPoint> dragStart;
};

}  // namespace zarnms
