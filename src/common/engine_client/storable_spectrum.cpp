/*
 * Passes a spectrum through an engine buffer to check or convert it, and passes single constraint
 * texts through a constraint block to check their grammar. `CheckSpectrum` and `ConvertSpectrum`
 * let the engine change the buffer and then have `Rebuild` make a new spectrum from it. An engine
 * failure before that point leaves the caller's spectrum as it was.
 */
#include "common/engine_client/storable_spectrum.h"

#include "base/fixed_text.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/spectrum_buffers.h"
#include "engine/api/constraint_block.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

void Rebuild(CSpectrum& spectrum, const EngineSpectrumBuffer& buffer) {
    CSpectrumData rebuilt = FromEngineBuffer(buffer);
    // The molecule is carried over from the old spectrum, so this must come before the assignment
    // that replaces it.
    rebuilt.molecule = spectrum->molecule;
    spectrum = CSpectrum(std::move(rebuilt));
}

bool Accepts(EngineOp check, const EngineConstraintBlock& block) {
    Request request;
    request.constraints = &block;
    return request.Succeeds(check);
}

}  // namespace

bool CheckSpectrum(CSpectrum& spectrum, bool hasPrecursor, bool secondCheck) {
    const OwnedSpectrumBuffer buffer = MakeBufferForKeeping(spectrum);
    if (!hasPrecursor)
        buffer->precursorMz = 0;
    Request request;
    request.spectrum = buffer.Get();
    request.mode = hasPrecursor ? requestMode::hasPrecursor : 0;
    if (!request.Succeeds(EngineOp::CheckSpectrum))
        return false;

    // The mode is worked out again because the first check may have changed the precursor in the
    // buffer.
    request.mode = buffer->precursorMz != 0 ? requestMode::hasPrecursor : 0;
    // A second check that was not asked for counts as passed.
    const bool passed = !secondCheck || request.Succeeds(EngineOp::CheckSpectrumExtra);
    if (buffer->precursorMz == 0)
        buffer->annotated.count = 0;
    Rebuild(spectrum, *buffer);
    return passed;
}

QStringList PartsTooLong(const CSpectrum& spectrum) {
    const OwnedSpectrumBuffer buffer;
    // The filled buffer is dropped; just the list of parts that did not fit is wanted.
    return ToEngineBuffer(*spectrum, *buffer);
}

bool ConvertSpectrum(CSpectrum& spectrum) {
    const OwnedSpectrumBuffer buffer = MakeBufferForKeeping(spectrum);
    Request request;
    request.spectrum = buffer.Get();
    if (!request.Succeeds(EngineOp::ConvertSpectrum))
        return false;
    Rebuild(spectrum, *buffer);
    return true;
}

bool IsValidTagText(const QString& text) {
    EngineConstraintBlock block{};
    // A text too long for its field is refused here without asking the engine.
    return SetFieldText(block.tags, ToCp1252(text)) && Accepts(EngineOp::CheckTagSyntax, block);
}

bool IsValidPeptidePattern(const QString& text) {
    EngineConstraintBlock block{};
    return SetFieldText(block.peptideSequence, ToCp1252(text)) && Accepts(EngineOp::CheckPeptidePattern, block);
}

}  // namespace zarnms
