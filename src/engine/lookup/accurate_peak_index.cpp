/*
 * Turns the accurate peaks of a spectrum into postings keyed by neutral mass, and finds spectra by
 * a window of such masses. Ions and losses of either polarity have separate indexes, tied together
 * by one table that gives each its measure, polarity and lister. The same listers serve the
 * building of the files and, through `PostingIndex`, the search. A search picks the rows of the
 * table that fit the query and filters their postings by relative abundance.
 */
#include "engine/lookup/accurate_peak_index.h"

#include <algorithm>
#include <cmath>

#include "chem/elements.h"
#include "engine/api/packed_mz.h"
#include "engine/library/library.h"
#include "engine/lookup/peak_index.h"
#include "engine/lookup/posting_index.h"

namespace zarnms::engine {
namespace {

using formats::Polarity;

enum class Measure { Ion, Loss };

void ListAccuratePeaks(const formats::Spectrum& spectrum, double compoundMass, Measure measure,
                       std::vector<IndexTerm>& terms) {
    // A positive ion lacks an electron and a negative one has one too many, so this is added to an
    // m/z to get a neutral mass, and subtracted for the way back.
    const double electron = spectrum.polarity == Polarity::Positive ? chem::electronMass : -chem::electronMass;
    const double parentMz = spectrum.HasPrecursor() ? spectrum.precursorMz : compoundMass - electron;
    const int charge = spectrum.Charge();
    double base = 0;
    for (const formats::AccuratePeak& peak : spectrum.accuratePeaks)
        base = std::max(base, peak.intensity);

    // In a loss, the difference of two ions, the electron cancels out. Intensities become shares
    // of the strongest: 50 beside 200 is stored as a quarter of `baseAbundance`. The test for a
    // positive intensity also prevents a division by a base of 0.
    for (const formats::AccuratePeak& peak : spectrum.accuratePeaks) {
        const std::uint32_t key =
            EncodePackedMz(measure == Measure::Ion ? peak.mz + electron : (parentMz - peak.mz) * charge);
        if (key != 0 && peak.intensity > 0)
            terms.push_back({key, static_cast<int>(std::lround(peak.intensity / base * formats::baseAbundance))});
    }
}

template <Measure measure, Polarity polarity>
TermLister AccurateLister(const Library& library) {
    return [&library](const Summary& summary, std::vector<IndexTerm>& terms) {
        // Tested on the summary, so that spectra of the wrong kind are not read at all.
        if (!summary.hasAccuratePeaks || summary.polarity != static_cast<char>(polarity))
            return;
        if (const auto spectrum = library.Read(summary.number))
            ListAccuratePeaks(*spectrum, summary.exactMass, measure, terms);
    };
}

struct Part {
    Measure measure;
    Polarity polarity;
    const IndexDefinition* definition;
    TermListerFactory makeLister;
};

template <Measure measure, Polarity polarity>
constexpr Part MakePart(const IndexDefinition& definition) {
    return {measure, polarity, &definition, AccurateLister<measure, polarity>};
}

// The definitions below take their listers by position, so the order here must match theirs.
constexpr Part parts[]{
    MakePart<Measure::Ion, Polarity::Positive>(positivePeakIndex),
    MakePart<Measure::Ion, Polarity::Negative>(negativePeakIndex),
    MakePart<Measure::Loss, Polarity::Positive>(positiveLossIndex),
    MakePart<Measure::Loss, Polarity::Negative>(negativeLossIndex),
};

}  // namespace

const IndexDefinition positivePeakIndex = PostingDefinition<parts[0].makeLister>("peak_em1.inu");
const IndexDefinition negativePeakIndex = PostingDefinition<parts[1].makeLister>("peak_em1.dbu");
const IndexDefinition positiveLossIndex = PostingDefinition<parts[2].makeLister>("loss_em1.inu");
const IndexDefinition negativeLossIndex = PostingDefinition<parts[3].makeLister>("loss_em1.dbu");

void ForEachWithAccuratePeak(const Library& library, const AccurateQueryPeak& peak,
                             const std::function<void(int)>& visit, Progress& progress) {
    const Measure measure = peak.type == AccuratePeakType::AccurateLoss ? Measure::Loss : Measure::Ion;
    const PackedWindow keys = Pack(peak.mass);
    for (const Part& part : parts) {
        // Without a polarity in the query, each part is compared with its own and fits.
        if (part.measure != measure || part.polarity != peak.polarity.value_or(part.polarity))
            continue;
        const PostingIndex index(library, *part.definition, part.makeLister(library), progress);
        index.ForEach(keys.low, keys.high, [&](int number, int abundance) {
            if (IsWithinPercent(abundance, formats::baseAbundance, peak.abundance))
                visit(number);
        });
    }
}

}  // namespace zarnms::engine
