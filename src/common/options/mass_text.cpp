/*
 * Builds the tagged texts that give an accurate mass and its uncertainty, and asks the engine for
 * the mass window of such a text. AskMassWindow returns either the window's bounds or an error,
 * with a reason if the engine wrote one.
 */
#include "common/options/mass_text.h"

#include "base/fixed_text.h"
#include "engine/api/engine_call.h"
#include "platform/strings.h"

namespace zarnms {

QString ValuePart(const QString& value, bool isFormula) {
    // The trailing space lets parts be joined directly: "m=100.5 " and "r=5 " make "m=100.5 r=5 ".
    return Sprintf(isFormula ? "f=%s " : "m=%s ", value);
}

QString UncertaintyPart(const QString& uncertainty, UncertaintyUnits units) {
    if (uncertainty.isEmpty())
        return {};
    return Sprintf(units == UncertaintyUnits::Ppm ? "r=%s " : "a=%s ", uncertainty);
}

QString DescribeUncertainty(const QString& uncertainty, UncertaintyUnits units, bool perCharge) {
    if (uncertainty.isEmpty())
        return {};
    // The charge matters for the absolute unit alone; a ppm uncertainty reads the same either way.
    const char* absolute = perCharge ? "mmu/z" : "mmu";
    return Sprintf(" ±%s %s", uncertainty, units == UncertaintyUnits::Ppm ? "ppm" : absolute);
}

EngineMassWindow AskMassWindow(EngineOp op, const QString& text) {
    EngineRequest request{};
    const std::string sent = ToCp1252(text);
    // A text that does not fit the request's field is refused here, before the engine is called.
    if (!SetFieldText(request.text, sent))
        return {.error = engineResult::tooLarge};
    if (const std::int32_t result = EngineCall(&request, op); result != engineResult::ok) {
        // The engine puts why it refused the text in its place; a text left as sent tells nothing.
        const std::string_view left = FieldText(request.text);
        return {.error = result, .reason = left != sent ? FromOutsideText(left) : QString()};
    }
    return {.low = request.peak.low, .high = request.peak.high};
}

}  // namespace zarnms
