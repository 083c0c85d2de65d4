#pragma once

// The pages of the search options sheet. Each edits `data`, which must outlive it.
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

PropertyPage* MakeFormulaPage(SheetData& data);
PropertyPage* MakeNominalMassPage(SheetData& data);
PropertyPage* MakeSequentialPage(SheetData& data);
PropertyPage* MakeAnyPeaksPage(SheetData& data);
PropertyPage* MakeExactMassPage(SheetData& data);
PropertyPage* MakePrecursorPage(SheetData& data);

}  // namespace zarnms
