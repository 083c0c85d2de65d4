#pragma once

#include <QListWidget>
#include <QMouseEvent>
#include <QTableView>

#include "common/view/list_view_props.h"
#include "display/grid/struct_list_view.h"
#include "drawing/view_style.h"

// The views of the Names window. Their commands are the document's.
namespace zarnms {

class CSeekerINCR_Doc;

/// An item view in the font and the list colours of the type-ahead settings.
template <typename ItemView>
class IncrItemView : public ItemView, public DocumentView {
public:
    void SetProperties(const CIncrViewProp& changed) {
        properties = changed;
        this->setFont(ToQFont(properties.font));
        OnThemeChanged();
    }

protected:
    explicit IncrItemView(CZarnmsDocument& document) : DocumentView(*this, document) {
        this->setSelectionMode(QAbstractItemView::SingleSelection);
        this->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    void OnThemeChanged() override {
        const CIncrViewProp themed = Themed(properties);
        QPalette colors;
        colors.setColor(QPalette::Base, ToQColor(themed.Color(ColorId::ListBackground)));
        colors.setColor(QPalette::Text, ToQColor(themed.Color(ColorId::ListText)));
        this->setPalette(colors);
    }

    /// The selected row is the one whose spectrum is shown, so Ctrl does not unselect it.
    void mousePressEvent(QMouseEvent* event) override {
        event->setModifiers({});
        ItemView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent*) override {}

private:
    CIncrViewProp properties;
};

/// The names as a list. It is a table because that, unlike Qt's lists, lays out only the rows that it shows.
class CIncrementalView final : public IncrItemView<QTableView> {
public:
    explicit CIncrementalView(CSeekerINCR_Doc& document);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FitRowsToFont();
};

/// The names as captions of their structures.
class CIncrementalStructsView final : public CStructListView {
public:
    explicit CIncrementalStructsView(CSeekerINCR_Doc& document);

    void SetProperties(const CIncrViewProp& properties) { SetLook(properties, properties.structureSize); }

protected:
    void DrawCell(QPainter& painter, int item, const QRect& rect, ColorMode mode) override;
    QString GetToolTipText(int item) const override;
    Locators DraggedSpectra() const override;

    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CSeekerINCR_Doc& names;
};

/// The spectra that a library keeps under the shown name.
class CTailView final : public IncrItemView<QListWidget> {
public:
    explicit CTailView(CZarnmsDocument& document) : IncrItemView(document) { setAccessibleName("Replicates"); }
};

}  // namespace zarnms
