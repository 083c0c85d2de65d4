#include "shell/windows/work_sheet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "common/view/window_placement.h"
#include "shell/dialogs/list_controls.h"
#include "shell/shared_state.h"
#include "shell/windows/document.h"
#include "shell/windows/tool_bar.h"

namespace zarnms {
namespace {

/// A list of the tool bar. The mouse that opened it has left it for its choices, and the box is not told so: its hint
/// would stay in the status bar, long after the choice, until another hint took its place. So the hint goes when the
/// choices close; resting on the box shows it again.
class ToolBarList final : public QComboBox {
public:
    ToolBarList() { OpenListBelow(*this); }

    void hidePopup() override {
        QComboBox::hidePopup();
        QStatusTipEvent none{QString()};
        QCoreApplication::sendEvent(this, &none);
    }
};

}  // namespace

CZarnWorkSheet::CZarnWorkSheet(CZarnmsDocument& document, QString sheetTitle, QString helpTopic)
    : owner(document),
      sheetTitle(std::move(sheetTitle)),
      helpTopic(std::move(helpTopic)),
      column(new QVBoxLayout(this)) {
    column->setContentsMargins(2, 0, 2, 2);
    column->setSpacing(0);
}

QToolBar& CZarnWorkSheet::AddTools(const Menu& items) {
    if (!toolBar) {
        toolBar = new CZarnmsToolBar(sheetTitle);
        column->insertWidget(0, toolBar);
    }
    owner.Bench().Table().Populate(*toolBar, items);
    return *toolBar;
}

QComboBox& CZarnWorkSheet::AddComboBox(const QString& toolTip, int characters) {
    auto* box = new ToolBarList;
    box->setToolTip(toolTip);
    box->setStatusTip(toolTip);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
    AddTools({}).addWidget(box);
    return *box;
}

void CZarnWorkSheet::SetPanes(QWidget* panes, QWidget* firstView) {
    column->addWidget(panes, 1);
    setFocusProxy(firstView);
    owner.SetActiveView(firstView);
}

void CZarnWorkSheet::StorePlacement(WindowPlacement& placement) const {
    // Until then it has the size that every new window has, which is nobody's choice.
    if (shown)
        placement = {.valid = true, .show = WindowPlacement::Show::Maximized, .normalRect = geometry()};
}

bool CZarnWorkSheet::event(QEvent* event) {
    if (event->type() == QEvent::Show)
        shown = true;
    return QWidget::event(event);
}

}  // namespace zarnms
