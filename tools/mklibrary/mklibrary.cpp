/*
 * Runs one of three tasks from the command line: making a spectral library, importing a table of
 * retention indexes, or indexing references to other databases. Parse turns the words into
 * Arguments and checks them, so that the later steps can rely on the number of paths and on the
 * kind. CarryOut then calls the engine for the task and returns the one line that reports success.
 * Progress, warnings and errors go to standard error, which leaves standard output to that line or
 * the help text. A mistake in the command line and a failure of the work have different exit
 * codes.
 */
#include "mklibrary/mklibrary.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "base/command_line.h"
#include "base/exit_code.h"
#include "base/files.h"
#include "base/process.h"
#include "engine/databases/other_databases.h"
#include "engine/databases/retention_database.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"

namespace zarnms {
namespace {

// Kept apart from the help so that a mistake in the command line shows these lines alone.
constexpr std::string_view usage = R"(usage: mklibrary --kind main|replicates|user|tandem|evaluation FOLDER FILE...
       mklibrary --retention-table FOLDER TABLE
       mklibrary --index-dbs LIBRARY-FOLDER
)";
constexpr std::string_view help = R"(
Makes a spectral library in FOLDER, which must be new or empty, from spectrum files of any
format that zarnms imports (MSP, JCAMP-DX, MGF, DTA, PKL, mzXML, mzData, ELU, SDF,
MassBank records).

Spectra are numbered from 1 in file order. Each without a registry number gets one, SMILES
fields become structures, and every index is built. Entries that cannot be read are named
and skipped.

  main        the EI reference library, read-only; call its folder "mainlib"
  replicates  further spectra of its compounds, read-only; call its folder "replib"
  user        a library that can be edited in the program
  tandem      MS/MS spectra, read-only, with a precursor tree
  evaluation  a library that keeps a history of verdicts on each spectrum

zarnms finds the libraries that lie directly in its library folder.

--retention-table gives the library in FOLDER (the main one, or "zarn_ri") the retention
indexes of a tab-separated table, in place of any it had. Its first line names the columns:
"Value", one of "CAS", "InChIKey" and "Registry Number", and at will "Column Class",
"Active Phase", "Source" and the other lines that the compound text shows.

--index-dbs writes "dbs.ind" for the references to other databases in the library folder's
"dbs.txt".
)";

enum class Task { MakeLibrary, ImportRetentionTable, IndexOtherDatabases };

// Once checked, the first path is the folder to work on and the rest are its input. The kind is
// set exactly when the task is to make a library.
struct Arguments {
    bool wantsHelp = false;
    Task task = Task::MakeLibrary;
    std::optional<engine::LibraryKind> kind;
    std::vector<fs::path> paths;
};

// The counts are checked before the first path is looked at, since each task's count requires at
// least one path.
void Check(const Arguments& arguments) {
    const std::size_t paths = arguments.paths.size();
    // The two must agree: a kind beside --index-dbs is refused, and so is a missing kind when no
    // other task is named.
    if (arguments.kind.has_value() != (arguments.task == Task::MakeLibrary))
        throw Error("{}", arguments.kind ? "--kind is only for making a library" : "--kind is missing");
    if (arguments.task == Task::MakeLibrary && paths < 2)
        throw Error("a folder and at least one file are needed");
    if (arguments.task == Task::ImportRetentionTable && paths != 2)
        throw Error("a library's folder and one table are needed");
    if (arguments.task == Task::IndexOtherDatabases && paths != 1)
        throw Error("the library folder, and nothing else, is needed");
    if (arguments.paths.front().empty())
        throw Error("the folder has no name");
}

/// The folder by its own name, which a library is known by: "." or ".." name it only through the folders around it,
/// and the library would grow beside the folder's parent, or be refused as not empty when it was.
fs::path NamedFolder(const fs::path& given) {
    // For "." in /data/mainlib the normal form is "/data/mainlib/", which ends in a separator and
    // so has no file name; its parent path is "/data/mainlib". A folder given with a slash at its
    // end is handled the same way. The path is worked out as text, without following symbolic
    // links.
    fs::path folder = fs::absolute(given).lexically_normal();
    return folder.has_filename() ? folder : folder.parent_path();
}

// Options and paths may be mixed in any order. The task options take no value of their own: their
// folder and table are ordinary paths, told apart by their order.
Arguments Parse(std::span<const std::string> words) {
    constexpr std::string_view kindOption = "--kind=";
    Arguments arguments;
    for (auto next = words.begin(); next != words.end(); ++next) {
        std::string word = *next;
        // Rewrites "--kind main" as "--kind=main", so that one branch reads both forms. The next
        // word is used up whatever it is, even one that looks like an option. At the end of the
        // line the name is left empty.
        if (word == "--kind")
            word = std::string(kindOption) + (next + 1 == words.end() ? "" : *++next);
        if (word == "--help" || word == "-h") {
            arguments.wantsHelp = true;
        } else if (word.starts_with(kindOption)) {
            // Which of two kinds the library were made of would otherwise depend on their order.
            if (arguments.kind)
                throw Error("--kind is given twice");
            arguments.kind = engine::KindFromName(word.substr(kindOption.size()));
            if (!arguments.kind)
                throw Error("\"{}\" is not a kind of library", word.substr(kindOption.size()));
        } else if (word == "--retention-table" || word == "--index-dbs") {
            // This refuses the same task option given twice, too.
            if (arguments.task != Task::MakeLibrary)
                throw Error("--retention-table and --index-dbs are two tasks; give one");
            arguments.task = word == "--index-dbs" ? Task::IndexOtherDatabases : Task::ImportRetentionTable;
        } else if (word.starts_with('-')) {
            // A file whose name begins with a dash must be given with a folder, such as
            // "./-a.msp".
            throw Error("unknown option {}", word);
        } else {
            arguments.paths.emplace_back(word);
        }
    }
    // Help needs no paths or kind, so the checks are skipped. An unknown option is still refused
    // beside it.
    if (!arguments.wantsHelp) {
        Check(arguments);
        arguments.paths.front() = NamedFolder(arguments.paths.front());
    }
    return arguments;
}

/// One line that rewrites itself, when standard error is a terminal.
class TerminalProgress : public engine::Progress {
public:
    TerminalProgress() {
        // The first signal cancels, so that the half-made library is cleared away once the step at hand ends. A
        // second one ends the program at once: the library is still in its hidden folder beside the target, which
        // the next library made there clears away.
        StopCleanlyAtFirstSignal("mklibrary");
    }
    // Clears the line, so that the report or error that follows does not start behind a
    // percentage.
    ~TerminalProgress() override { Draw(""); }

    // Draws nothing yet; the text appears with the next fraction.
    void ShowText(std::string_view text) override { activity = text; }
    // A fraction of 0.256 with the text "Indexing" shows as " 26%  Indexing". The fixed width
    // keeps the text from shifting as the number grows.
    void ShowFraction(double fraction) override { Draw(fmt::format("{:3.0f}%  {}", 100 * fraction, activity)); }
    bool IsCancelled() override { return IsAskedToStop(); }

    // The progress line is cleared first, or the warning would be written behind it. The next
    // fraction draws it again below the warning.
    void Warn(const std::string& warning) {
        Draw("");
        SayOnStandardError(fmt::format("{}\n", warning));
    }

private:
    void Draw(const std::string& line) {
        // The carriage return and the escape sequence erase the old line, so a shorter text leaves
        // no rest of a longer one. An unchanged line is not written again, which keeps frequent
        // calls cheap.
        if (isTerminal && line != shown)
            SayOnStandardError(fmt::format("\r\x1b[K{}", line));
        shown = line;
    }

    // When standard error goes to a file or pipe, no progress is drawn, but warnings are still
    // written.
    const bool isTerminal = isatty(STDERR_FILENO) != 0;
    std::string activity;
    std::string shown;
};

// The progress lives just as long as the build, so its line is gone before the result is printed,
// also when the build throws. Check has made sure that the kind is set and that a file follows the
// folder.
int Build(const Arguments& arguments) {
    TerminalProgress progress;
    return engine::BuildLibrary(
        arguments.paths.front(), *arguments.kind, std::span(arguments.paths).subspan(1),
        [&](const std::string& warning) { progress.Warn(warning); }, progress);
}

/// Returns the line that reports the success.
std::string CarryOut(const Arguments& arguments) {
    // These two tasks draw no progress line, so their warnings need none cleared first.
    const auto warn = [](const std::string& warning) { SayOnStandardError(fmt::format("{}\n", warning)); };
    const std::vector<fs::path>& paths = arguments.paths;
    if (arguments.task == Task::ImportRetentionTable)
        return fmt::format("{} retention indexes written",
                           engine::ImportRetentionTable(engine::Library(paths[0]), paths[1], warn));
    if (arguments.task == Task::IndexOtherDatabases)
        return fmt::format("{} references indexed", engine::IndexOtherDatabases(paths[0], warn));
    return fmt::format("{} spectra written", Build(arguments));
}

}  // namespace

int RunMkLibrary(std::span<const std::string> words) {
    Arguments arguments;
    try {
        // Mistakes in the words are caught apart from failures of the work, because they show the
        // usage and return another exit code.
        arguments = Parse(words);
    } catch (const Error& error) {
        SayOnStandardError(fmt::format("mklibrary: {}\n{}", error.what(), usage));
        return exitUsage;
    }
    if (arguments.wantsHelp) {
        fmt::print("{}{}", usage, help);
        return 0;
    }
    try {
        fmt::print("{}\n", CarryOut(arguments));
        return 0;
    } catch (const std::exception& error) {
        SayOnStandardError(fmt::format("mklibrary: {}\n", WhatFailed(error)));
        return exitFailure;
    }
}

}  // namespace zarnms
