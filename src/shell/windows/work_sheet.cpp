#include "shell/windows/work_sheet.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "shell/shared_state.h"
#include "shell/windows/document.h"
#include "shell/windows/tool_bar.h"

namespace zarnms {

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
    auto* box = new QComboBox;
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

}  // namespace zarnms
