/*
 * Keeps the record of each run as a small text file beside its results, and lists, reads back and
 * deletes runs by the files found in the identifications folder. Everything about a run hangs on
 * its result name: each of its files is that name plus an extension, and `RunFilePath` finds it
 * whatever the case of the extension. A record is written by `RecordText` and read by
 * `ReadRunFile` line by line in the same fixed order, so the two sides must change together.
 * Listing starts from the spectra files, asks for the table beside them and only then reads the
 * record. Deletion goes the other way and takes the record last.
 */
#include "deconv/model/runs/run_files.h"

#include <QFileInfo>

#include <algorithm>

#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "common/engine_client/companion_programs.h"
#include "deconv/model/runs/run_folder.h"
#include "deconv/model/runs/run_settling.h"
#include "platform/messages.h"

namespace zarnms {

namespace {

// Beside these, the flags of a run file hold the analysis of an EI run or the polarity of another.
constexpr int highResolutionFlag = 0x20;
// Must stay clear of the values of the enumeration that shares the number with it: a merged hybrid
// run of negative polarity, whose polarity is 1, is stored as 0x41, or 65.
constexpr int hybridFlag = 0x40;

// These must equal the number of values that `ParameterLine` writes. A line with more or fewer is
// rejected whole, so adding a value also makes the options of records already on disk invalid.
constexpr std::size_t tandemFieldCount = 5;
constexpr std::size_t eiFieldCount = 8;

/// Those that a run needs to be listed come last, so that one that cannot be deleted whole can be tried again.
constexpr std::string_view extensionsInDeletingOrder[] = {runExtension::end,
                                                          runExtension::chromatogram,
                                                          ".FIN",
                                                          ".mzXML",
                                                          runExtension::log,
                                                          runExtension::table,
                                                          runExtension::components,
                                                          runExtension::tandemSpectra,
                                                          runExtension::record};

// Reads the folder afresh at each call and in no particular order, so callers that need an order
// sort or group the files themselves.
std::vector<fs::path> IdentificationFiles(const CompanionPrograms& companions) {
    return runs::FilesIn(ToPath(companions.identificationsFolder));
}

/// The name must agree in case, since the runs of "a.cdf" and "A.cdf" are two.
bool IsRunFile(const fs::path& file, const fs::path& resultName, std::string_view extension) {
    // `stem` drops the last extension only, so a result named "a.cdf" matches "a.cdf.run" but not
    // "a.run".
    return HasExtension(file, extension) && file.stem() == resultName;
}

// The second line of a record. `ParseParameterLine` takes the values by position, so their order
// here is the file format.
QString ParameterLine(const RunRecord& run) {
    if (!run.IsEi()) {
        const TandemRunOptions& options = run.tandem;
        return Sprintf("%g\t%d\t%g\t%d\t%g", options.precursorTolerance, options.precursorUnits, options.ionTolerance,
                       options.ionUnits, options.minAbundance);
    }
    const DeconvParams& params = run.deconvolution;
    // The count of combined scans is stored less one, so a run that combines none (1) is written
    // as 0. The reader adds the one again.
    return Sprintf("%u\t%u\t%d\t%d\t%d\t%d\t%d\t\"%s\"", params.componentWidth, params.PackedChoices(),
                   params.scanDirection, params.combineScans - 1, params.riTolerance, params.riPenaltyRate,
                   params.minMz, run.calibrationFile);
}

// Joins the enumeration value and the single bit into one number; `ParseFirstLine` masks them
// apart by the same constants.
int FlagsOf(const RunRecord& run) {
    return run.IsEi() ? static_cast<int>(run.analysis) | (run.highResolution ? highResolutionFlag : 0)
                      : static_cast<int>(run.polarity) | (run.hybridMerged ? hybridFlag : 0);
}

/// Takes a text in quotes, and the TAB after it, off the line.
std::optional<QString> TakeQuoted(std::string_view& line) {
    // The end is a quote with a TAB behind it, so a quote inside a path does not end the text.
    // From `"x.ms" TAB "x" TAB 1` the first call returns x.ms and leaves `"x" TAB 1` for the next.
    // When there is no such text, the line is left as it was.
    constexpr std::string_view ending = "\"\t";
    const std::size_t end = line.find(ending, 1);
    if (!line.starts_with('"') || end == line.npos)
        return std::nullopt;
    const QString text = FromOutsideText(line.substr(1, end - 1));
    line.remove_prefix(end + ending.size());
    return text;
}

// Fills the options for the kind already set in `run`, so the first line has to be parsed before
// this one. When the count of fields is wrong it returns false before it changes anything.
bool ParseParameterLine(std::string_view line, RunRecord& run) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    if (fields.size() != (run.IsEi() ? eiFieldCount : tandemFieldCount))
        return false;
    auto field = fields.begin();
    // Each of these readers moves the shared iterator on by one field, so the order of the calls
    // below is the order of the fields. The count checked above keeps the iterator inside the
    // list.
    const auto integer = [&] { return LeadingNumber<int>(*field++); };
    const auto real = [&] { return LeadingNumber<double>(*field++); };
    // Zero stands for m/z; every other number is taken as ppm.
    const auto units = [&] { return integer() == 0 ? ToleranceUnits::Mz : ToleranceUnits::Ppm; };
    if (run.IsEi()) {
        DeconvParams& params = run.deconvolution;
        params.componentWidth = integer();
        params.SetPackedChoices(LeadingNumber<std::uint32_t>(*field++));
        params.scanDirection = integer();
        // Undoes the "less one" of the written form: a stored 4 becomes 5. Clamping before the
        // addition turns a negative number into 1 and keeps a huge one from reaching the run.
        params.combineScans = std::clamp(integer(), 0, DeconvParams::maxHiResCombinedScans) + 1;
        params.riTolerance = integer();
        params.riPenaltyRate = integer();
        params.minMz = integer();
        // The path is the last field, still in its quotes. A TAB in it would have made one field
        // too many and failed the count above.
        run.calibrationFile = FromOutsideText(Trim(*field, "\""));
    } else {
        run.tandem.precursorTolerance = real();
        run.tandem.precursorUnits = units();
        run.tandem.ionTolerance = real();
        run.tandem.ionUnits = units();
        run.tandem.minAbundance = real();
    }
    return true;
}

/// As `RecordText` writes them; none unless there is one for each library.
std::vector<std::int64_t> ParseIdentities(std::string_view line, qsizetype libraryCount) {
    // Identities belong to libraries by position alone, so one bad number or a wrong count drops
    // them all: two numbers for three libraries give an empty list, not a list that fits the first
    // two.
    std::vector<std::int64_t> identities;
    for (const std::string_view field : Split(Trim(line, "\r"), '\t')) {
        const auto identity = ParseNumber<std::int64_t>(field);
        if (!identity)
            return {};
        identities.push_back(*identity);
    }
    return std::ssize(identities) == libraryCount ? identities : std::vector<std::int64_t>();
}

/// As `RecordText` writes them; none unless each name has its identity.
std::vector<std::pair<QString, std::int64_t>> ParsePartIdentities(std::string_view line) {
    // Names and identities alternate. "A TAB 5 TAB B" has three fields: the loop takes the pair A
    // and 5, then the odd count discards it. An empty line splits into one empty field and so
    // gives nothing too.
    const QStringList fields = FromOutsideText(Trim(line, "\r")).split(u'\t');
    std::vector<std::pair<QString, std::int64_t>> parts;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const auto identity = ParseNumber<std::int64_t>(fields[i + 1].toStdString());
        if (fields[i].isEmpty() || !identity)
            return {};
        parts.emplace_back(fields[i], *identity);
    }
    return fields.size() % 2 == 0 ? parts : decltype(parts)();
}

// Both tandem kinds share one extension, so a spectra file alone tells an EI run from a tandem one
// but not MS/MS from peptide.
std::string_view SpectraExtension(DravoResultKind kind) {
    return kind == DravoResultKind::Ei ? runExtension::components : runExtension::tandemSpectra;
}

/// `withUnreadable`, also the runs whose run file cannot be read, from their files alone. Results without a run file
/// are of none: they are those of a run that goes on, whose record is written once it has ended.
std::vector<RunRecord> ListRuns(const CompanionPrograms& companions, DravoResultKind kind, bool withUnreadable) {
    // Comes before the folder is read, so that the listing sees whatever settling changes there.
    SettleRunsThatOutlivedTheProgram(companions);
    std::vector<RunRecord> runs;
    for (const fs::path& file : IdentificationFiles(companions)) {
        // Only the spectra file makes a candidate, so that a run with many files is not considered
        // once for each of them.
        if (!HasExtension(file, SpectraExtension(kind)) || !QFileInfo(file).isFile())
            continue;
        const QString name = FromPath(file.stem());
        if (!QFileInfo(RunFilePath(companions, name, runExtension::table)).isFile())
            continue;
        // A readable record of another kind is passed over here and must not fall through to the
        // unreadable ones: a peptide run also has the .mgf file that a search for MS/MS runs stops
        // at.
        if (auto run = ReadRunFile(companions, name)) {
            if (run->kind == kind)
                runs.push_back(std::move(*run));
            continue;
        }
        // The record exists but gave nothing. Its kind is then the one asked for, not one known
        // from the file, and its modification time still gives it a place in the order.
        const QFileInfo record(RunFilePath(companions, name, runExtension::record));
        if (withUnreadable && record.exists())
            runs.push_back(
                {.resultName = name, .kind = kind, .fileTime = record.lastModified(), .recordUnreadable = true});
    }
    std::ranges::sort(runs, std::greater(), &RunRecord::fileTime);
    return runs;
}

}  // namespace

namespace runs {

// Errors go to `error` instead of being thrown: a missing folder or an empty path gives an empty
// list, and a failure midway ends the loop with the entries found so far. Subfolders are among the
// entries, so callers check what they need.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        files.push_back(entry->path());
    return files;
}

// The line holds the input, the result name, the kind and the flags. The name must be there but is
// dropped, since `ReadRunFile` sets the one it was asked for. A number that is missing counts as
// 0. `run` may be partly filled when the result is false.
bool ParseFirstLine(std::string_view line, RunRecord& run) {
    const auto input = TakeQuoted(line);
    if (!input || !TakeQuoted(line))
        return false;
    run.inputPath = *input;
    const int kind = TakeNumber<int>(line).value_or(0);
    const int flags = TakeNumber<int>(line).value_or(0);
    run.kind = static_cast<DravoResultKind>(kind);
    if (run.IsEi()) {
        // Flags of 0x21, for instance, give analysis 1 and high resolution.
        run.analysis = static_cast<EiAnalysis>(flags & ~highResolutionFlag);
        run.highResolution = (flags & highResolutionFlag) != 0;
    } else {
        run.polarity = static_cast<RunPolarity>(flags & ~hybridFlag);
        run.hybridMerged = (flags & hybridFlag) != 0;
    }
    // The number was cast unchecked, so a kind outside the known range is turned down here.
    return run.kind >= DravoResultKind::Ei && run.kind <= DravoResultKind::Peptide;
}

std::vector<fs::path> FilesOfRun(const CompanionPrograms& companions, const QString& resultName, const QString& input) {
    // The input is known only from the record, so this has to be asked while the record still
    // exists. Without a readable one the path is empty and matches no file.
    const QString earlierInput = ReadRunFile(companions, resultName).value_or(RunRecord{}).inputPath;
    const auto isInput = [&](const fs::path& file) {
        std::error_code missing;
        // Compares the files themselves and not their spelling, so an input reached by a link or a
        // relative path is recognised as well. A path that does not exist counts as different.
        return fs::equivalent(file, ToPath(input), missing) || fs::equivalent(file, ToPath(earlierInput), missing);
    };
    const fs::path name = ToPath(resultName);
    const std::vector<fs::path> files = IdentificationFiles(companions);
    std::vector<fs::path> ofRun;
    // The outer loop runs over the extensions, which is what puts the files in deleting order; the
    // folder's own order matters only within one extension.
    for (const std::string_view extension : extensionsInDeletingOrder) {
        for (const fs::path& file : files) {
            if (IsRunFile(file, name, extension) && !isInput(file))
                ofRun.push_back(file);
        }
    }
    return ofRun;
}

// The lines carry no labels and are told apart by position. That is why the parts are written only
// after a line of identities: on their own they would stand in its place and be read as such.
std::string RecordText(const RunRecord& run) {
    // Its texts are paths and file names, which keep the system's encoding.
    QString text = Sprintf("\"%s\"\t\"%s\"\t%d\t%d\r\n%s\r\n%s\r\n", run.inputPath, run.resultName, run.kind,
                           FlagsOf(run), ParameterLine(run), run.libraries.join(u'\t'));
    // The identities of the libraries follow on a line of their own, after all that a reader before them knew.
    if (!run.libraryIdentities.empty()) {
        QStringList identities;
        for (const std::int64_t identity : run.libraryIdentities)
            identities += QString::number(identity);
        text += identities.join(u'\t') + "\r\n";
        // Those of the linked parts on one more, as pairs of a name and an identity.
        QStringList parts;
        for (const auto& [name, identity] : run.partIdentities)
            parts << name << QString::number(identity);
        if (!parts.isEmpty())
            text += parts.join(u'\t') + "\r\n";
    }
    return text.toStdString();
}

}  // namespace runs

fs::path RunFilePath(const CompanionPrograms& companions, const QString& resultName, std::string_view extension) {
    // The extension is appended and does not replace one, so "a.cdf" becomes "a.cdf.run". The
    // folder is joined without a separator and therefore has to end with one.
    fs::path usual = ToPath(companions.identificationsFolder + resultName) += extension;
    if (std::error_code missing; fs::exists(usual, missing))
        return usual;
    const fs::path name = ToPath(resultName);
    // Reached only when the usual spelling is absent: asked for ".ELU", this finds "x.elu".
    for (const fs::path& file : IdentificationFiles(companions)) {
        if (IsRunFile(file, name, extension))
            return file;
    }
    return usual;
}

bool WriteRunFile(const CompanionPrograms& companions, const RunRecord& run) {
    try {
        // With an empty folder the path would be relative, and the record would land in the
        // working directory. The throw shares the message below with failures of the write itself.
        if (companions.identificationsFolder.isEmpty())
            throw Error("There is no folder for results");
        // Going through `RunFilePath` overwrites a record that exists as "NAME.RUN" instead of
        // adding a second one beside it.
        WriteFileAtomically(RunFilePath(companions, run.resultName, runExtension::record), runs::RecordText(run));
        return true;
    } catch (const Error& error) {
        ShowError(Sprintf("The run \"%s\" cannot be kept for reopening.\n%s", run.resultName, error.what()));
        return false;
    }
}

// Only the first line decides whether there is a record at all. Damage further down is noted in
// `optionsValid` and `fileCutShort`, and the rest is still returned, so the results can be opened.
std::optional<RunRecord> ReadRunFile(const CompanionPrograms& companions, const QString& resultName) {
    if (companions.identificationsFolder.isEmpty())
        return std::nullopt;
    const fs::path path = RunFilePath(companions, resultName, runExtension::record);
    // A missing file reads as empty text and fails at the first line. `rest` is only a view into
    // `content`, which must live until the last line is taken.
    const std::string content = TryReadFile(path).value_or("");
    std::string_view rest = content;
    RunRecord run;
    if (!runs::ParseFirstLine(TakeLine(rest).value_or(""), run))
        return std::nullopt;
    run.resultName = resultName;
    run.fileTime = QFileInfo(path).lastModified();
    run.optionsValid = ParseParameterLine(TakeLine(rest).value_or(""), run);
    const auto libraries = TakeLine(rest);
    run.libraries = FromOutsideText(libraries.value_or("")).split(u'\t', Qt::SkipEmptyParts);
    // Whole records end with a line break, with or without the lines of identities, so a last line
    // that lacks one was cut.
    run.fileCutShort = !libraries || !content.ends_with('\n');
    // A line cut short may end in part of a number, which would pass for another library's.
    if (const auto identities = TakeLine(rest); identities && content.ends_with('\n'))
        run.libraryIdentities = ParseIdentities(*identities, run.libraries.size());
    // Needs no check of its own for a cut file: the identities are empty then, and the parts are
    // skipped with them.
    if (const auto parts = TakeLine(rest); parts && !run.libraryIdentities.empty())
        run.partIdentities = ParsePartIdentities(*parts);
    return run;
}

std::vector<RunRecord> ListEiRuns(const CompanionPrograms& companions) {
    return ListRuns(companions, DravoResultKind::Ei, false);
}

std::vector<RunRecord> ListTandemRuns(const CompanionPrograms& companions, DravoResultKind kind) {
    return ListRuns(companions, kind, false);
}

// The one list that keeps runs with an unreadable record; callers must look at `recordUnreadable`
// before using anything but the name, kind and time.
std::vector<RunRecord> ListRunsToOffer(const CompanionPrograms& companions, DravoResultKind kind) {
    return ListRuns(companions, kind, true);
}

QString UnreadableRecordReason(const CompanionPrograms& companions, const QString& resultName) {
    return Sprintf("their record %s cannot be read",
                   RunFilePath(companions, resultName, runExtension::record).filename());
}

// The list is complete before the first file goes, because making it needs the record. The first
// failure stops the loop, which leaves the record in place for another try. A file that has
// vanished meanwhile is no failure: `remove` then returns false without an error.
bool DeleteRunFiles(const CompanionPrograms& companions, const QString& resultName, const QString& input) {
    for (const fs::path& file : runs::FilesOfRun(companions, resultName, input)) {
        std::error_code error;
        if (!fs::remove(file, error) && error) {
            ShowError(Sprintf("Cannot delete %s: %s", file, error.message()));
            return false;
        }
    }
    return true;
}

}  // namespace zarnms
