/*
 * Parses the command line into a request, and turns that request into one chromatogram per
 * distinct precursor. The run is read once: MS1 scans are gathered by polarity, and the precursors
 * of other scans by scan number. Only after that are the requested scans looked up, so they may be
 * named in any order. A survey is built from the gathered scans when a requested spectrum first
 * needs its polarity.
 */
#include "sorbix/ion_chromatograms.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/runs/run_file.h"

namespace zarnms::sorbix {
namespace {

using Polarity = std::optional<formats::Polarity>;

struct Precursor {
    double mz = 0;
    double retentionTime = 0;
    Polarity polarity;
};

/// The item of a list, or nothing when the list is shorter.
std::string ItemOf(std::string_view list, std::size_t index) {
    const std::vector<std::string_view> items = Split(list, '|');
    return index < items.size() ? std::string(items[index]) : std::string();
}

}  // namespace

Request ParseRequest(std::span<const std::string> arguments) {
    // The count of arguments alone decides the form: five give formulas and types, three give
    // names, two give neither.
    const bool molecules = arguments.size() == 5;
    if (!molecules && arguments.size() != 2 && arguments.size() != 3)
        throw Error("usage: Sorbix FILE FORMULAS TYPES SCANS HEADING\n   or: Sorbix FILE [NAMES] SCANS");
    const std::string names = arguments.size() > 2 ? arguments[1] : "";
    const std::string types = molecules ? arguments[2] : "";

    Request request{arguments[0], {}, molecules ? arguments[4] : ""};
    for (const std::string_view scan : Split(molecules ? arguments[3] : arguments.back(), '|')) {
        const auto number = ParseNumber<int>(scan);
        if (!number)
            throw Error("\"{}\" is not a scan number.", scan);
        const std::size_t index = request.scans.size();
        // Lists are matched by position, and trimming removes the space left by a missing item:
        // formulas "A|B" and types "x" for scans "5|9" give "A x" and "B".
        request.scans.push_back({*number, std::string(Trim(ItemOf(names, index) + ' ' + ItemOf(types, index)))});
    }
    if (request.scans.empty())
        throw Error("No scan was named.");
    return request;
}

std::vector<IonChromatogram> ExtractIonChromatograms(const Request& request, const ReadingScans& reading) {
    std::map<Polarity, std::vector<kelpa::SurveyScan>> surveyScans;
    std::map<int, Precursor> precursors;
    int read = 0;
    formats::ReadRun(request.dataFile, [&](formats::Scan&& scan) {
        if (scan.msLevel == 1)
            surveyScans[scan.polarity].emplace_back(scan);
        else if (scan.precursorMz > 0)
            precursors[scan.number] = {scan.precursorMz, scan.retentionTime, scan.polarity};
        if (reading)
            reading(++read);
    });

    std::map<Polarity, kelpa::Survey> surveys;
    std::vector<IonChromatogram> ions;
    for (const auto& [number, name] : request.scans) {
        const auto found = precursors.find(number);
        if (found == precursors.end())
            throw Error("{} has no MS/MS scan {}.", request.dataFile.string(), number);
        const Precursor& precursor = found->second;
        // The gathered scans are moved out only when the polarity has no survey yet; otherwise
        // `try_emplace` leaves its arguments alone.
        const kelpa::Survey& survey =
            surveys.try_emplace(precursor.polarity, std::move(surveyScans[precursor.polarity])).first->second;

        // Compared with the m/z of the ion's first requested spectrum, which later ones don't
        // shift.
        auto ion = std::ranges::find_if(ions, [&](const IonChromatogram& known) {
            return std::abs(known.mz - precursor.mz) <= survey.ToleranceAt(known.mz);
        });
        // Inserting may move the whole vector, so the iterator is taken anew.
        if (ion == ions.end())
            ion = ions.insert(ion, {precursor.mz, {}, survey.Trace(precursor.mz, 0, survey.Scans().size()), {}});
        if (ion->name.empty())
            ion->name = name;
        ion->spectrumTimes.push_back(precursor.retentionTime);
    }
    return ions;
}

}  // namespace zarnms::sorbix
