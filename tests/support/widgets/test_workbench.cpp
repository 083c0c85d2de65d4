/*
 * Holds the documents that a test opens and puts the newest one's frame into a bare window,
 * activated, so that the test can work it without the main program.
 */
#include "support/widgets/test_workbench.h"

#include <QCoreApplication>

#include "shell/dialogs/layout.h"
#include "shell/windows/work_sheet.h"
#include "shell/workbench.h"

namespace zarnms::test {

TestWorkbench::~TestWorkbench() {
    Windows().CloseDocuments();
}

CZarnmsDocument* TestWorkbench::ActiveDocument() const {
    const auto& documents = Windows().Documents();
    return documents.empty() ? nullptr : documents.back().get();
}

void TestWorkbench::Show(std::unique_ptr<CZarnmsDocument> added) {
    CZarnmsDocument& document = *added;
    Windows().Add(std::move(added));
    // A widget refuses a second layout while it has one, so the old layout goes first.
    delete window.layout();
    window.setLayout(Column({&document.Frame()}));
    window.resize(1366, 660);
    window.show();
    document.Frame().OnActivate(true);
    QCoreApplication::processEvents();
}

}  // namespace zarnms::test
