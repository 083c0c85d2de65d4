/*
 * Turns the options of a run into the text shown to the user and into the packed number kept in
 * its record, and remembers which builds of its libraries a run has used. The stored choices are
 * indexes into the name lists here, so the order of those lists is part of the record's meaning.
 * `SetLibraries` has to come before `KeepIdentities`, which goes through the names it left, and
 * `LibrariesMadeAnew` later compares what was kept with the libraries installed then.
 */
#include "deconv/model/runs/run_record.h"

#include <QLocale>

#include "common/libraries/library_list.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

QString TandemOptionLines(const RunRecord& run) {
    const auto unit = [](ToleranceUnits units) { return units == ToleranceUnits::Mz ? "Da" : "PPM"; };
    // 0 is positive and 1 negative; any other value falls outside the list and reads "Any".
    const QString polarity = QStringList{"Positive", "Negative"}.value(static_cast<int>(run.polarity), "Any");
    const TandemRunOptions& options = run.tandem;
    return Sprintf("Mode:\t\t %s%s\r\n", run.kind == DravoResultKind::Peptide ? "Peptide" : "MS/MS",
                   run.hybridMerged ? " Hybrid" : "") +
           Sprintf("Polarity:\t\t %s\r\n", polarity) +
           Sprintf("Precursor tolerance:\t %g %s\r\n", options.precursorTolerance, unit(options.precursorUnits)) +
           Sprintf("Fragment tolerance:\t %g %s\r\n", options.ionTolerance, unit(options.ionUnits)) +
           Sprintf("Min Abundance:\t %g%%\r\n", options.minAbundance);
}

// A run with calibration gets no name here, since `EiOptionLines` adds the calibration file and
// its RI settings on lines of their own.
const char* AnalysisName(EiAnalysis analysis) {
    return analysis == EiAnalysis::WithEstimation ? "RI Estimation" : analysis == EiAnalysis::NoRi ? "NO RI" : "";
}

const char* ScanDirectionName(int direction) {
    return direction == -1 ? "High to Low" : direction == 1 ? "Low to High" : "None";
}

// Names are looked up with `value`, which gives an empty text for an index outside the list, so a
// number from a damaged record leaves a blank instead of reading out of bounds.
QString EiOptionLines(const RunRecord& run) {
    const DeconvParams& params = run.deconvolution;
    QString text =
        Sprintf("Mode:\t\t\t %s %s\r\n", run.highResolution ? "Hires" : "LowRes", AnalysisName(run.analysis));
    if (run.analysis == EiAnalysis::WithCalibration) {
        text += Sprintf("Calibration file:\t\t %s\r\n", run.calibrationFile);
        text += Sprintf("RI tolerance:\t\t %d\r\n", params.riTolerance);
        text += Sprintf("RI penalty rate:\t\t %s\r\n", RiPenaltyRateNames().value(params.riPenaltyRate));
    }
    text += Sprintf("Component width:\t\t %u\r\n", params.componentWidth);
    text += Sprintf("Adjacent peak subtruction:\t %s\r\n", AdjacentPeakNames().value(params.adjacentPeakSubtraction));
    text += Sprintf("Resolution:\t\t %s\r\n", LevelNames().value(params.resolution));
    text += Sprintf("Sensitivity:\t\t %s\r\n", SensitivityNames().value(params.sensitivity));
    text += Sprintf("Shape requirements:\t %s\r\n", LevelNames().value(params.shapeRequirements));
    // The count includes the scan itself, so 1 means that nothing is combined.
    text +=
        Sprintf("Combine scans:\t\t %s\r\n", params.combineScans == 1 ? "None" : QString::number(params.combineScans));
    if (!run.highResolution)
        text += Sprintf("Scan direction: \t\t %s\r\n", ScanDirectionName(params.scanDirection));
    return text + Sprintf("Min m/z:\t\t\t %d\r\n", params.minMz);
}

/// From the lowest byte up.
constexpr int DeconvParams::*packedChoices[] = {&DeconvParams::adjacentPeakSubtraction, &DeconvParams::resolution,
                                                &DeconvParams::sensitivity, &DeconvParams::shapeRequirements};
// Changing this width, or the order of the members above, changes the meaning of the numbers in
// existing records.
constexpr int bitsPerChoice = 8;

}  // namespace

// Choices of 1, 2, 3 and 0, in the order of `packedChoices`, give 1 + 2 * 256 + 3 * 65536 =
// 197121, or 0x00030201. The cast to one byte keeps a negative choice from setting the bits of its
// neighbours; only values from 0 to 255 survive the round trip.
std::uint32_t DeconvParams::PackedChoices() const {
    std::uint32_t packed = 0;
    int shift = 0;
    for (const auto choice : packedChoices) {
        packed |= std::uint32_t{static_cast<std::uint8_t>(this->*choice)} << shift;
        shift += bitsPerChoice;
    }
    return packed;
}

// Takes the lowest byte and shifts the next one down, so 0x00030201 gives 1, 2, 3 and 0 again. A
// byte is not checked against the number of names for its choice.
void DeconvParams::SetPackedChoices(std::uint32_t packed) {
    for (const auto choice : packedChoices) {
        this->*choice = static_cast<std::uint8_t>(packed);
        packed >>= bitsPerChoice;
    }
}

const QStringList& AdjacentPeakNames() {
    static const QStringList names{"Two", "One", "None"};
    return names;
}

const QStringList& LevelNames() {
    static const QStringList names{"High", "Medium", "Low"};
    return names;
}

// Six steps where `LevelNames` has three, so the same index means different things: 2 is "High"
// here and "Low" there.
const QStringList& SensitivityNames() {
    static const QStringList names{"Ultra High", "Very High", "High", "Medium", "Low", "Very Low"};
    return names;
}

const QStringList& RiPenaltyRateNames() {
    static const QStringList names{"Very weak", "Weak", "Average", "Strong", "Very strong", "Infinite"};
    return names;
}

void RunRecord::SetLibraries(const QStringList& names) {
    libraries = names;
    // Drops names whose first '#' is the last character but one: "Main#1" goes, "Main#12" and
    // "A#B#1" stay. The size check is needed because `indexOf` gives -1 when there is no '#',
    // which would equal size - 2 for a name of one letter.
    libraries.removeIf([](const QString& name) { return name.size() >= 2 && name.indexOf(u'#') == name.size() - 2; });
}

// Replaces what was kept before, so it can be called again after the libraries change.
void RunRecord::KeepIdentities(const CLibraryList& installed) {
    libraryIdentities.clear();
    partIdentities.clear();
    for (const QString& name : libraries) {
        const int index = installed.FindByName(name);
        // A library that is not installed still gets an entry, 0, since the identities are matched
        // to the names by position.
        libraryIdentities.push_back(index >= 0 ? installed[index].identity : 0);
        // A part made anew gives its numbers to other spectra as a whole library does.
        for (const int part : index >= 0 ? installed.FindWithLinkedParts(name) : std::vector<int>()) {
            // The search also returns the library itself, whose identity is already kept above.
            if (part != index)
                partIdentities.emplace_back(installed[part].name, installed[part].identity);
        }
    }
}

QStringList RunRecord::LibrariesMadeAnew(const CLibraryList& installed) const {
    QStringList madeAnew;
    // Without one identity for each library, as in a record that holds none, nothing can be
    // compared, and the empty result does not mean that the libraries are unchanged.
    if (libraryIdentities.size() != static_cast<std::size_t>(libraries.size()))
        return madeAnew;
    for (qsizetype i = 0; i < libraries.size(); ++i) {
        if (installed.IsReplaced(libraries[i], libraryIdentities[static_cast<std::size_t>(i)]))
            madeAnew += libraries[i];
    }
    // Parts are reported under their own names, not under that of the library they are linked to.
    for (const auto& [part, identity] : partIdentities) {
        if (installed.IsReplaced(part, identity))
            madeAnew += part;
    }
    return madeAnew;
}

// When the parameter line could not be read, "No options" replaces the settings only; the
// libraries and the date are still shown.
QString FormatRunOptions(const RunRecord& run) {
    QString text = !run.optionsValid ? "No options\r\n" : run.IsEi() ? EiOptionLines(run) : TandemOptionLines(run);
    text += "Libraries:\t";
    for (const QString& name : run.libraries)
        text += u' ' + name + u';';
    return text + "\r\n" + FormatRunDate(run) + "\r\n";
}

// The C locale keeps the month in English whatever the user's language. The day is that of the
// local time zone, so a run near midnight may show another date than in UTC.
QString FormatRunDate(const RunRecord& run) {
    return "Date:\t" + QLocale::c().toString(run.fileTime.toLocalTime().date(), u"MMMM dd, yyyy");
}

}  // namespace zarnms
