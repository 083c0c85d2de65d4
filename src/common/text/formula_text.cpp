/*
 * Checks a formula by putting it in Hill order, in the plain mode first and in the extended one
 * only if that returns a negative number.
 */
#include "common/text/formula_text.h"

#include "chem/formula.h"
#include "platform/strings.h"

namespace zarnms {

std::optional<QString> CheckFormula(const QString& formula) {
    std::string text = ToCp1252(formula);
    if (chem::standard_hill(text, chem::hillModePlain) < 0 && chem::standard_hill(text, chem::hillModeExtended) < 0) {
        return std::nullopt;
    }
    return FromCp1252(text);
}

}  // namespace zarnms
