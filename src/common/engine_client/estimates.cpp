/*
 * Puts questions about an unknown spectrum to the engine and turns the answers into numbers,
 * candidate lists or display text. A question about a spectrum takes one path: the spectrum goes
 * into a buffer, a request points to it, and the answer is read from the request or its result
 * block only after the operation succeeded. The weight from a precursor is plain arithmetic on its
 * m/z and type. The retention index comes from a direct call on the prepared structure, without a
 * request.
 */
#include "common/engine_client/estimates.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "chem/elements.h"
#include "chem/formula.h"
#include "common/engine_client/engine_request.h"
#include "common/engine_client/prepared_molecule.h"
#include "common/engine_client/search_settings.h"
#include "common/engine_client/spectrum_buffers.h"
#include "common/spectrum/tagged_fields.h"
#include "engine/api/result_blocks.h"
#include "engine/estimates/retention_estimate.h"
#include "platform/strings.h"

namespace zarnms {

namespace {

/// How much wider the 95 % interval of an estimated retention index is than the 50 % interval.
constexpr double widerInterval = 4.32;

// The request holds bare pointers to the buffer, the block and the arrays, so all of them must
// live until the operation has run. The arrays are taken by value, so the caller's lists stay as
// they were. They must have one length, since only the locators give the size of the hit buffer.
// An operation that needs no hits passes none.
std::optional<AnalysisBlock> Analyze(EngineOp op, const CSpectrum& query, HitArrays hits = {}) {
    const OwnedSpectrumBuffer buffer = MakeBuffer(query);
    AnalysisBlock block{};
    Request request;
    request.spectrum = buffer.Get();
    request.resultBlock = &block;
    HitBuffer entries(request, static_cast<int>(hits.locators.size()));
    entries.Assign(hits.locators);
    request.firstScores = hits.matches.data();
    request.hitValues = hits.structureNumbers.data();
    return request.Succeeds(op) ? std::optional(block) : std::nullopt;
}

// A negative value means that there is nothing to tell about that element. With both negative the
// text is empty, without even a line break.
QString DescribePresence(int chlorine, int bromine) {
    if (chlorine >= 0 && bromine >= 0)
        return Sprintf("Probability of presence of Cl=%d%%, of Br=%d%%\n", chlorine, bromine);
    if (chlorine >= 0)
        return Sprintf("Probability of presence of Cl=%d%%\n", chlorine);
    return bromine >= 0 ? Sprintf("Probability of presence of Br=%d%%\n", bromine) : QString();
}

/// An adduct or a loss as libraries spell it, "H2O", "Na" or "CL".
std::optional<chem::Formula> FormulaOfTerm(const QString& text) {
    if (auto formula = chem::Formula::Parse(text.toStdString(), chem::FormulaSyntax::Plain))
        return formula;
    // A second try for symbols in capitals: "CL" becomes "Cl". It comes after the text as written,
    // because lowering "H2O" first would spoil a good formula.
    return chem::Formula::Parse((text.left(1) + text.mid(1).toLower()).toStdString(), chem::FormulaSyntax::Plain);
}

/// The mass of a molecule of the ion at `mz` that the precursor type describes, or nothing when the type names
/// something other than molecules with atoms added or taken away.
std::optional<double> MassOfMolecule(const QString& precursorType, double mz) {
    // Captures the number of molecules, the run of signed terms and the charge: "[2M+Na]+" gives
    // "2", "+Na" and an empty charge. Text that does not fit as a whole is refused, so no part of
    // a type is silently ignored.
    static const QRegularExpression ionForm(R"(^\[?(\d*)M((?:[+-]\d*[A-Za-z][A-Za-z0-9]*)*)\]?(\d*)[+-]?$)");
    static const QRegularExpression termForm(R"(([+-])(\d*)([A-Za-z][A-Za-z0-9]*))");
    const QRegularExpressionMatch ion = ionForm.match(QString(precursorType).remove(u' '));
    if (!ion.hasMatch())
        return std::nullopt;
    const int molecules = ion.captured(1).isEmpty() ? 1 : ion.captured(1).toInt();
    const int charge = ion.captured(3).isEmpty() ? 1 : ion.captured(3).toInt();
    // A written zero is refused here, as is a number too large for an int, which toInt turns into
    // 0. This also keeps the division at the end from dividing by zero.
    if (molecules < 1 || charge < 1)
        return std::nullopt;
    // Undoes the ionization backwards: m/z times charge is the mass of the whole ion, from which
    // the terms are then removed. "[M+2H]2+" at 200.5 gives 401, less two hydrogens of 1.008, so
    // about 398.98.
    double mass = charge * mz;
    for (auto terms = termForm.globalMatch(ion.captured(2)); terms.hasNext();) {
        const QRegularExpressionMatch term = terms.next();
        const auto formula = FormulaOfTerm(term.captured(3));
        if (!formula)
            return std::nullopt;
        const int count = term.captured(2).isEmpty() ? 1 : term.captured(2).toInt();
        // What the ion gained is subtracted and what it lost is added back, so "[M-H-H2O]-" at 100
        // leads to about 119.02.
        mass -= (term.captured(1) == "+" ? 1 : -1) * count * formula->ExactMass();
    }
    return mass / molecules;
}

}  // namespace

std::optional<int> MolecularWeightFromPrecursor(const CSpectrum& spectrum) {
    const double mz = spectrum.PrecursorMz();
    if (mz <= 0)
        return std::nullopt;
    const bool positive = spectrum->polarity == CSpectrumData::positivePolarity;
    // The fallback serves a missing type as well as one that cannot be read. Any polarity other
    // than positive counts as negative here.
    const double mass = MassOfMolecule(GetPrecursorFields(spectrum->taggedFields).precursorType, mz)
                            .value_or(positive ? mz - chem::protonMass : mz + chem::protonMass);
    // A tiny m/z less its adduct can fall below zero, which would be no weight, so 0 is the floor.
    return std::max(0, static_cast<int>(std::lround(mass)));
}

int EstimateMolecularWeight(const CSpectrum& spectrum) {
    // A precursor decides even when its weight comes out as 0; the peaks do not replace that
    // answer.
    return MolecularWeightFromPrecursor(spectrum).value_or(EstimateNominalMass(spectrum));
}

int EstimateNominalMass(const CSpectrum& spectrum) {
    const OwnedSpectrumBuffer buffer = MakeBuffer(spectrum, noSideArrays);
    Request request;
    request.spectrum = buffer.Get();
    return request.Succeeds(EngineOp::EstimateMolecularWeight) ? request.nominalMass.Get() : 0;
}

int FormulaNominalMass(const QString& formula) {
    Request request;
    // A formula that had to be cut never reaches the engine, since the mass of its beginning would
    // look like a valid answer.
    return request.SetText(ToCp1252(formula)) && request.Succeeds(EngineOp::FormulaMass) ? request.nominalMass.Get()
                                                                                         : 0;
}

std::optional<QString> EstimateChlorineBromine(const CSpectrum& spectrum) {
    const auto block = Analyze(EngineOp::ChlorineBromine, spectrum);
    if (!block)
        return std::nullopt;
    const int chlorine = block->chlorine;
    const int bromine = block->bromine;
    const int probability = block->probability;
    QString text = Sprintf("Cl=%d, Br=%d Probability=%d%%\n", chlorine, bromine, probability);
    text += DescribePresence(block->chlorinePresence, block->brominePresence);
    // The count is limited to the size of the array, so a larger one cannot lead the loop past its
    // end.
    for (int i = 0; i < std::min<int>(block->textCount, AnalysisBlock::maxTexts); ++i)
        text += FromCp1252(FieldText(block->texts[i])) + '\n';
    return text;
}

std::vector<WeightCandidate> AnalyzeHitList(const CSpectrum& query, const HitArrays& hits) {
    std::vector<WeightCandidate> candidates;
    if (const auto block = Analyze(EngineOp::AnalyzeHitList, query, hits)) {
        for (int i = 0; i < AnalysisBlock::weightCandidates; ++i) {
            // The first candidate stays even with probability 0, so an empty list can only mean
            // that the analysis failed.
            if (i == 0 || block->weightProbabilities[i] != 0)
                candidates.push_back({block->weights[i], block->weightProbabilities[i]});
        }
    }
    return candidates;
}

std::vector<SubstructureProbability> EstimateSubstructures(const CSpectrum& query, const HitArrays& hits) {
    std::vector<SubstructureProbability> probabilities;
    if (const auto block = Analyze(EngineOp::SubstructureProbabilities, query, hits)) {
        for (int i = 0; i < AnalysisBlock::substructureCount; ++i)
            probabilities.push_back({block->substructures[i], i});
    }
    return probabilities;
}

int ScoreWithRiSettings(const SearchSettings& settings, const CSpectrum& spectrum) {
    // Works on a copy with the retention index switched on, so the answer does not depend on
    // whether the user's searches use it, and the user's settings stay unchanged.
    RiSearchSettings ri = settings.ri;
    ri.useInSearch = true;
    // Every field but the measured retention indexes keeps its default, so neither the peaks nor
    // the structure can take part in the answer.
    const CSpectrum measuredOnly({.retentionIndexes = spectrum->retentionIndexes});
    const OwnedSpectrumBuffer buffer = MakeBuffer(measuredOnly, noSideArrays);
    Request request;
    request.spectrum = buffer.Get();
    request.SetRiFields(ri);
    request.options.type = EngineSearchOptions::Type::normal;
    return request.Succeeds(EngineOp::ScoreWithRetentionIndex) ? request.mode.Get() : 0;
}

std::optional<RetentionIndexEstimate> EstimateRetentionIndex(const CSpectrum& spectrum) {
    const auto molecule = PrepareMolecule(spectrum->molecule);
    const auto estimate = molecule ? engine::RI_Estm(*molecule) : std::nullopt;
    if (!estimate)
        return std::nullopt;
    // Both intervals are rounded from the exact deviation, not one from the other: 25.4 gives 25
    // and 110, whereas 25 times 4.32 would give 108.
    const QString text =
        Sprintf("Value: %d iu\nConfidence interval (%s):  %d(50%%) %d(95%%) iu\n", std::lround(estimate->index),
                estimate->label, std::lround(estimate->deviation), std::lround(estimate->deviation * widerInterval));
    return RetentionIndexEstimate{estimate->index, estimate->deviation, text};
}

}  // namespace zarnms
