/*
 * Completes a view's page with the colour and font groups, and copies one font to all views of the
 * sheet. Colours go through `fields`, which loads and stores them, while a chosen font is written
 * to the record at once. That can still be cancelled as long as the sheet runs over a copy of the
 * records.
 */
#include "display/properties/view_property_sheet.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QPushButton>

#include "drawing/view_style.h"
#include "platform/messages.h"
#include "shell/dialogs/color_list_box.h"
#include "shell/dialogs/elided_label.h"
#include "shell/dialogs/font_dialog.h"

namespace zarnms {
namespace {

QString FontLabel(const ViewFont& font) {
    // The face that the view draws in, which is not the one asked for where that is missing.
    const QFont drawn = ToQFont(font);
    const QFontInfo shown(drawn);
    QString label = shown.family();
    if (shown.bold())
        label += ", bold";
    if (shown.italic())
        label += ", italic";
    // `%g` drops trailing zeros: 9.0 reads "9 pt" and 8.5 reads "8.5 pt".
    return label + Sprintf(", %g pt", drawn.pointSizeF());
}

}  // namespace

CAnyViewPropPage::CAnyViewPropPage(const PagePlace& place, CAnyViewProp& prop, const QString& helpTopic)
    : PropertyPage(place.title, helpTopic), sheet(place.sheet), prop(prop) {}

void CAnyViewPropPage::SetOptions(const std::vector<LayoutItem>& options) {
    QHBoxLayout* page = Row({});
    // The stretch of 1 gives spare width to the options, not to colours and font.
    if (!options.empty())
        page->addLayout(Column(options), 1);
    page->addLayout(Column({ColorGroup(), FontGroup()}));
    SetContent(page);
}

QWidget* CAnyViewPropPage::ColorGroup() {
    auto* list = new CColorListBoxEx;
    const std::vector<int> offered = prop.GetColorIndices();
    const auto load = [=, this] {
        // Emptied first, since a second load would otherwise double the rows and `store` would
        // index past the end of `offered`.
        list->clear();
        for (const int index : offered)
            list->AddColor(ColorName(prop.colors[index].id), ToQColor(prop.colors[index].color));
    };
    const auto store = [=, this] {
        // Row n stands for `offered[n]`, so the list has to keep the order in which `load` filled
        // it.
        for (int row = 0; row < list->count(); ++row)
            prop.colors[offered[row]].color = ToViewColor(list->Color(row));
    };
    fields.Bind(load, store);
    return Group("Color Settings", Column({list}));
}

QWidget* CAnyViewPropPage::FontGroup() {
    auto* name = new ElidedLabel;
    const auto showFont = [name, this] { name->SetFullText(FontLabel(prop.font)); };
    fields.Bind(showFont, [] {});
    QPushButton* select = Button("Select Font", [showFont, this] {
        if (ChooseFontDialog(this, prop.font))
            showFont();
    });
    QPushButton* share = Button("Set for all views", [this] { sheet.SetFontForAllViews(prop.font); });
    return Group("Font Settings", Column({name, Row({select, share})}));
}

void CViewPropertySheet::SetFontForAllViews(const ViewFont& font) {
    if (!AskYesNo("This will set up the same font for all windows. Proceed?"))
        return;
    // `font` may refer into one of these records, which is then assigned to itself and keeps its
    // value.
    for (CAnyViewProp* prop : props)
        prop->font = font;
}

}  // namespace zarnms
