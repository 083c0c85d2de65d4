#pragma once

class QLayout;

// What the formula and nominal-mass searches look for. It can be typed on either page of their sheets.
namespace zarnms {

class Fields;
struct SheetData;

QLayout* FormulaInput(Fields& fields, SheetData& data);
QLayout* NominalMassInput(Fields& fields, SheetData& data);

}  // namespace zarnms
