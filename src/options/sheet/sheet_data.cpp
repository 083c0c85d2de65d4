/*
 * Keeps the choices that sheets share for the life of the process.
 */
#include "options/sheet/sheet_data.h"

namespace zarnms {

void SheetMemory::RecallFormula(QString& formula) {
    if (formula.isEmpty())
        formula = lastFormula;
    if (formula.isEmpty())
        return;
    // Removed first, so that a repeated formula moves to the front instead of appearing twice.
    formulaHistory.removeAll(formula);
    formulaHistory.prepend(formula);
    while (formulaHistory.size() > formulaHistoryLength)
        formulaHistory.removeLast();
}

SheetMemory& RememberedChoices() {
    static SheetMemory memory;
    return memory;
}

}  // namespace zarnms
