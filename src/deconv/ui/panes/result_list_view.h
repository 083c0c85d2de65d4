#pragma once

#include "shell/views/row_list_view.h"

namespace zarnms {

class CDravoDoc;
struct ResultColumnOffer;

/// The visible rows of the loaded results.
class CDravoNamesView final : public CRowListView {
    Q_OBJECT

public:
    explicit CDravoNamesView(CDravoDoc& results);

    /// Follows the document's settings, with the columns that its results offer.
    void ApplyProperties();
    ResultColumnOffer OfferedColumns() const;

    /// Shows the rows that the filters have left, still marked as sorted.
    void ShowFilteredRows();

private:
    QString GetColumnTitle(int code) const override;
    QString GetCellText(int row, int code) const override;
    std::optional<Sorted> SortByColumn(int code, int currentRow) override;
    int DefaultWidth(int code) const override;
    void OnThemeChanged() override;

    CDravoDoc& results;
};

}  // namespace zarnms
