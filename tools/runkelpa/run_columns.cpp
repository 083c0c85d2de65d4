/*
 * Joins the hits of a search to the spectra that were searched: the number in a row's `Num` field,
 * counted from 1, is its spectrum's position in the span, so the spectra must come in the order in
 * which they were written for the search. One pass over a spectrum's figures builds both headers
 * and values, which keeps the two aligned. A row that cannot be matched ends the work with an
 * exception, so no partial table is returned.
 */
#include "runkelpa/run_columns.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "base/error.h"
#include "base/text.h"
#include "dravo/signal/statistics.h"
#include "formats/result_table_text.h"
#include "formats/text/outside_text.h"

namespace zarnms::kelpa {
namespace {

double AbundanceOf(const TandemSpectrum& spectrum) {
    return std::reduce(spectrum.scan.intensities.begin(), spectrum.scan.intensities.end());
}

/// The headers and the fields that are added for one spectrum, each after a TAB.
struct AddedColumns {
    AddedColumns(const TandemSpectrum& spectrum, double largestAbundance) {
        const formats::Scan& scan = spectrum.scan;
        const double abundance = AbundanceOf(spectrum);
        // The largest of an empty range is undefined, so a spectrum needs at least one point;
        // `AnalyzeRun` leaves out scans without any.
        const double basePeak = std::ranges::max(scan.intensities);
        Add("scannum", "{}", scan.number);
        Add("retention_time", "{:.4f}", scan.retentionTime);
        Add("precursor_mz_from_file", "{:.5f}", spectrum.statedPrecursorMz);
        Add("precursor_mz_reassigned", "{:.5f}", scan.precursorMz);
        Add("charge_reassigned", "{}", std::max(1, std::abs(scan.charge)));
        Add("mobility_1/k0", "{:g}", scan.inverseMobility);
        Add("ms2_abundance", "{:g}", abundance);
        Add("relative_abundance", "{:.4g}", 100 * abundance / largestAbundance);
        // Intensities of 50, 30 and 20 give 50 / 30 = 1.67 here and, in the next column, 100 / 50
        // = 2; a spectrum with a single peak gives 1 in both.
        Add("ms2_max2med", "{:.2f}", basePeak / dravo::Median(scan.intensities));
        Add("ms2_sumAb", "{:.2f}", abundance / basePeak);
        Add("xic_primary", "{}", spectrum.xic.group);
        Add("xic", "{:g}", spectrum.xic.area);
        Add("xic_rt", "{:.4f}", spectrum.xic.retentionTime);
        Add("xic_fwhm", "{:.4f}", spectrum.xic.width);
        Add("xic_background", "{:.2f}", spectrum.xic.backgroundPercent);
        Add("xic_s2n", "{:.1f}", spectrum.xic.signalToNoise);
        Add("xic_correlation", "{:.4f}", spectrum.xic.isotopeFit);
        Add("purity", "{:.4f}", spectrum.xic.purity);
    }

    template <typename Value>
    void Add(std::string_view name, fmt::format_string<const Value&> format, const Value& value) {
        names.append("\t").append(name);
        fields.append("\t").append(fmt::format(format, value));
    }

    std::string names;
    std::string fields;
};

}  // namespace

std::string WithRunColumns(const formats::ResultTable& hits, std::span<const TandemSpectrum> spectra) {
    const auto numberColumn = hits.FindColumn("Num");
    // Without a spectrum there would be no largest abundance to divide by and no first spectrum to
    // take the headers from.
    if (!numberColumn || spectra.empty())
        throw Error("the table of hits does not number the spectra");
    const double largestAbundance = AbundanceOf(*std::ranges::max_element(spectra, {}, AbundanceOf));

    std::string text;
    const auto addLine = [&](std::string_view line, std::string_view added) {
        text.append(line).append(added).append(formats::lineEnd);
    };
    for (const std::string_view remark : hits.remarks)
        addLine(remark, "");
    // The headers are the same for whichever spectrum is passed, so the first one serves and its
    // values are dropped.
    addLine(fmt::to_string(fmt::join(hits.columns, "\t")), AddedColumns(spectra.front(), largestAbundance).names);
    for (const std::string_view row : hits.rows) {
        const auto fields = Split(row, '\t');
        // The fields are counted before one is picked by position, since a short row might not
        // reach the number's column.
        const std::optional<int> number =
            fields.size() == hits.columns.size() ? formats::SpectrumNumber(fields[*numberColumn]) : std::nullopt;
        // With 5 spectra, number 5 is still valid and takes `spectra[4]`, while 6 throws.
        if (!number || static_cast<std::size_t>(*number) > spectra.size())
            throw Error("the table of hits has a line that belongs to no spectrum: {}", row);
        addLine(row, AddedColumns(spectra[static_cast<std::size_t>(*number) - 1], largestAbundance).fields);
    }
    return text;
}

}  // namespace zarnms::kelpa
