#include "support/widgets/test_workbench.h"

#include <QCoreApplication>

#include "shell/dialogs/layout.h"
#include "shell/windows/work_sheet.h"

namespace zarnms::test {

void TestWorkbench::Show(CZarnmsDocument& document) {
    delete window.layout();
    window.setLayout(Column({&document.Frame()}));
    window.resize(1366, 660);
    window.show();
    document.Frame().OnActivate(true);
    QCoreApplication::processEvents();
}

}  // namespace zarnms::test
