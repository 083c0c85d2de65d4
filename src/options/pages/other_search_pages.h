#pragma once

#include "options/controls/edits.h"
#include "shell/dialogs/property_sheet.h"

class QVBoxLayout;

// The first pages of the searches that look for a property instead of a spectrum.
namespace zarnms {

struct SheetData;

/// What the formula and nominal-mass searches look for. It can be typed on either page of their sheets.
SearchInput FormulaInput(Fields& fields, SheetData& data);
SearchInput NominalMassInput(Fields& fields, SheetData& data);

/// A page with a search's input at its top, ready for typing.
class InputPage : public PropertyPage {
public:
    void Load() override;

protected:
    using InputMaker = SearchInput (*)(Fields&, SheetData&);

    InputPage(const QString& title, SheetData& data, InputMaker makeInput);

    /// The page's layout, which the derived page completes.
    QVBoxLayout* content;

private:
    SearchInput input;
};

/// For a sheet that has no Libraries page.
class InputAndLibrariesPage : public InputPage {
protected:
    InputAndLibrariesPage(SheetData& data, InputMaker makeInput);
};

class CSrchFormulaPropertyPage final : public InputAndLibrariesPage {
public:
    explicit CSrchFormulaPropertyPage(SheetData& data);
};

class CSrchMWPropertyPage final : public InputAndLibrariesPage {
public:
    explicit CSrchMWPropertyPage(SheetData& data);
};

class CSrchSeqPropertyPage final : public InputAndLibrariesPage {
public:
    explicit CSrchSeqPropertyPage(SheetData& data);
};

class CSpectSrchExactMWPropertyPage final : public InputPage {
public:
    explicit CSpectSrchExactMWPropertyPage(SheetData& data);
};

class CSpectSrchPrecursorPropertyPage final : public InputPage {
public:
    explicit CSpectSrchPrecursorPropertyPage(SheetData& data);
};

}  // namespace zarnms
