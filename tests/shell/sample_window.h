/*
 * Gives the shell tests a small window: a document owns a frame, whose first tab holds a list with
 * cells made from their own row and code. The document notes the rows it is told of, for a test to
 * read afterwards.
 */
#pragma once

#include <QLabel>
#include <gmock/gmock.h>

#include "common/engine_client/search_engine.h"
#include "shell/views/row_list_view.h"
#include "shell/windows/tabbed_window.h"
#include "shell/windows/work_sheet.h"
#include "support/qt/recorders.h"
#include "support/widgets/test_workbench.h"

namespace zarnms::test {

/// Each cell says "ROW:CODE"; only the name column sorts.
class SampleList final : public CRowListView {
public:
    explicit SampleList(CZarnmsDocument& document) : CRowListView(document) { SetColumns({1, 3, 16}); }

    using CRowListView::commands;

private:
    QString GetColumnTitle(int code) const override { return Sprintf("T%d", code); }
    QString GetCellText(int row, int code) const override { return Sprintf("%d:%d", row, code); }
    std::optional<Sorted> SortByColumn(int code, int currentRow) override {
        // No row is moved; the answer is as if their order were turned round: of 5 rows, current
        // row 1 becomes 5 - 1 - 1 = 3.
        return code == 3 || code == 16 ? std::optional(Sorted{true, RowCount() - 1 - currentRow}) : std::nullopt;
    }
};

class SampleFrame final : public CZarnWorkSheet {
public:
    explicit SampleFrame(CZarnmsDocument& document) : CZarnWorkSheet(document, "Sample", {}), list(document) {
        tabs.addTab(&list, "Names");
        tabs.addTab(new QLabel, "Other");
        SetPanes(&tabs, &list);
    }

    CTabbedWnd tabs;
    // Declared after the tabs, so destroyed before them: a Qt parent deletes the children it still
    // has, and this one is a member.
    SampleList list;
};

class SampleDocument final : public CZarnmsDocument {
public:
    explicit SampleDocument(SharedState& workbench) : CZarnmsDocument(workbench, WindowId::Librarian) {}

    CZarnWorkSheet& Frame() override { return frame; }
    void OnSelectItem(QWidget&, int row) override { reportedRows.push_back(row); }

    using CZarnmsDocument::commands;
    std::vector<int> reportedRows;
    SampleFrame frame{*this};
};

class SampleWindow : public testing::Test {
protected:
    // The order counts: the bench takes the engine, the document is opened on the bench, and the
    // list lies inside the document's frame.
    MessageRecorder messages;
    CSearchEngine engine;
    TestWorkbench bench{engine};
    SampleDocument& document = bench.Open<SampleDocument>();
    SampleList& list = document.frame.list;
};

}  // namespace zarnms::test
