#pragma once

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "formats/spectrum_record.h"

namespace zarnms::formats {

/// A precursor as a scan names it. A number that is 0 is absent.
struct ScanPrecursor {
    double mz = 0;
    double intensity = 0;
    /// The whole width of the window around it, as `Scan::isolationWidth`.
    double isolationWidth = 0;
    int charge = 0;
    double collisionEnergy = 0;
    /// The scan in which it was selected, by its number, and that scan's MS level, where the file tells either.
    int scanNumber = 0;
    int msLevel = 0;
};

/// What a scan whose precursor m/z cannot be read goes without, which a spectrum file's reader refuses it for.
inline constexpr std::string_view precursorMzField = "precursor m/z";

/// A value of a scan that a reader could not take, such as a retention time that is not a duration.
struct UnreadScanValue {
    std::string field;  ///< What the scan goes without.
    std::string given;  ///< The attribute or parameter and its value as the file has them, name=value.
    std::string what;   ///< What is wrong with it: "is not a number".

    bool operator==(const UnreadScanValue&) const = default;
};

/// One scan of an instrument run. A number that is 0 is absent.
struct Scan {
    int number = 0;
    int msLevel = 0;
    double retentionTime = 0;  ///< In minutes.
    std::optional<Polarity> polarity;
    double precursorMz = 0;
    double precursorIntensity = 0;
    double isolationWidth = 0;  ///< The whole width of the window around the precursor.
    int charge = 0;
    double collisionEnergy = 0;
    double inverseMobility = 0;  ///< 1/K0.
    /// Of equal length.
    std::vector<double> mz;
    std::vector<double> intensities;
    /// Those that the file names, in its order. A scan of MS3 and beyond may name the precursor of each stage before
    /// it. The readers fill only these; `TakeImmediatePrecursor` gives the fields above those of the one it chooses.
    std::vector<ScanPrecursor> precursors;
    /// The values that the readers of spectrum files could not take, for `ToSpectrum` to tell of.
    std::vector<UnreadScanValue> unreadValues;

    /// Throws `Error` when the two arrays differ in length.
    void CheckArrays() const;
};

using ScanSink = std::function<void(Scan&&)>;

/// Gives the precursor fields of a scan those of the ion that was fragmented into it: of several precursors, the one
/// selected in a scan of the level before its own, where the file tells the levels, else the one selected in the
/// latest scan, where it tells the scans, else the first. A field that the precursor leaves at 0 keeps the scan's.
void TakeImmediatePrecursor(Scan& scan);

/// The polarity that an instrument's filter line names, such as "FTMS - p ESI Full ms" or "+ c NSI Full ms2
/// 445.35@cid35.00": its first word that is a sign alone. Nothing when it names none.
std::optional<Polarity> PolarityOfFilterLine(std::string_view filterLine);

/// The polarity of a value that gives it as a sign or spells it out, as mzData does and some writers of mzXML do
/// ("+", "positive", "Negative"). Nothing for any other value.
std::optional<Polarity> PolarityNamed(std::string_view polarity);

/// The m/z of a point of a scan as its spectrum has it, without the digits that a binary real adds.
double SpectrumMz(double mz);

/// The scan with its raw peaks, as `SpectrumReader::Parse` gives a spectrum. The values that could not be read are
/// kept in its comment and told of in its `unreadValues`.
Spectrum ToSpectrum(const Scan& scan);

/// name=value, with the value in quotes where it holds a blank, as the comment keeps it.
std::string ValueAsGiven(std::string_view name, std::string_view value);

/// The number at the start of the value of an attribute or parameter; 0 where it is empty, and where it is no number,
/// with the value noted among the scan's unread ones.
template <typename Number>
Number NumberOf(Scan& scan, std::string_view field, std::string_view name, std::string_view value) {
    std::string_view rest = value;
    if (const auto number = TakeNumber<Number>(rest))
        return *number;
    if (!Trim(value).empty())
        scan.unreadValues.push_back({std::string(field), ValueAsGiven(name, value), "is not a number"});
    return Number{};
}

}  // namespace zarnms::formats
