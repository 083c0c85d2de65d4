#pragma once

#include <vector>

#include "common/view/any_view_prop.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms {

class CViewPropertySheet;

/// What a sheet tells each of its pages.
struct PagePlace {
    CViewPropertySheet& sheet;
    QString title;
};

/// The page of one view: its options at the left, and at the right the colours and the font that every view has.
class CAnyViewPropPage : public PropertyPage {
protected:
    CAnyViewPropPage(const PagePlace& place, CAnyViewProp& prop, const QString& helpTopic);

    /// Completes the page. Without options, colours and font have it to themselves.
    void SetOptions(const std::vector<LayoutItem>& options);

private:
    QWidget* ColorGroup();
    QWidget* FontGroup();

    CViewPropertySheet& sheet;
    CAnyViewProp& prop;
};

class CViewPropertySheet : public PropertySheet {
public:
    using PropertySheet::PropertySheet;

    template <typename Page, typename Prop, typename... Extra>
    void Add(const QString& title, Prop& prop, Extra&&... extra) {
        props.push_back(&prop);
        AddPage(new Page({*this, title}, prop, std::forward<Extra>(extra)...));
    }

    /// Asks first.
    void SetFontForAllViews(const ViewFont& font);

private:
    std::vector<CAnyViewProp*> props;
};

}  // namespace zarnms
