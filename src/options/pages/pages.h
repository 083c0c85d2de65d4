#pragma once

// The pages of the search options sheet, other than those of other_search_pages.h.
// Each edits `data`, which must outlive it.
namespace zarnms {

class PropertyPage;
struct SheetData;

PropertyPage* MakeSearchPage(SheetData& data);
PropertyPage* MakeMsMsPage(SheetData& data);
PropertyPage* MakeLibrariesPage(SheetData& data);
PropertyPage* MakeAutomationPage(SheetData& data);
PropertyPage* MakeLimitsPage(SheetData& data);
PropertyPage* MakeConstraintsPage(SheetData& data);
PropertyPage* MakeRetentionIndexPage(SheetData& data);
PropertyPage* MakeAnyPeaksPage(SheetData& data);

}  // namespace zarnms
