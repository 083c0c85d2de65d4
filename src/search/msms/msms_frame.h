#pragma once

#include <QTreeView>

#include "display/views/spectrum_window_frame.h"

namespace zarnms {

/// The precursor tree. Its context menu chooses the size of its font.
class CMSMSView final : public QTreeView, public DocumentView {
public:
    /// The model must outlive the view.
    CMSMSView(CZarnmsDocument& document, QAbstractItemModel& tree);

    /// Keeps the selected item in view, where the rows that grow or shrink above it would move it away.
    void SetPointSize(int points);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFontMenu(const QPoint& screenPosition);
};

/// The MS/MS window: the precursor tree and the spectrum of the selected item.
class CMSMSFrame final : public CSpectrumWindowFrame {
public:
    /// The layout and the tree are the document's, and outlive the frame.
    CMSMSFrame(CZarnmsDocument& document, CMsmsLayout& layout, QAbstractItemModel& tree);

    CMSMSView& Tree() const { return *view; }

    /// The arrangement, and the fonts and colours of the spectrum.
    void ApplyProperties();
    void ApplyLayout();
    void StoreLayout() { StoreArrangement(windowLayout); }

private:
    void OnDefaultLayout() override;
    void showEvent(QShowEvent* event) override;

    CMsmsLayout& windowLayout;
    CMSMSView* view;
};

}  // namespace zarnms
