/*
 * Gives tests a temporary folder, the text of a small tandem library, and the command files and
 * argument lists that point the search program at that library, with readers for the tables that
 * come back. MakeLibrary builds the library at the path that the commands name, so it comes before
 * a search that has to find it. That path holds spaces and quotes: it is quoted inside a command's
 * text and left bare where it is an argument of its own.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/library_builder.h"
#include "formats/result_table_text.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::test {

/// A line of a result table, by the names of its columns.
using TableRow = std::map<std::string, std::string>;

// Pairs fields with columns by position. A line with more or fewer fields than there are columns
// fails the test but is still read as far as both go: three fields under five columns give a row
// of three entries.
inline std::vector<TableRow> ReadTable(const fs::path& path) {
    const std::string text = ReadFile(path);
    const formats::ResultTable table(text);
    std::vector<TableRow> rows;
    for (const std::string_view line : table.rows) {
        const auto fields = Split(line, '\t');
        EXPECT_EQ(fields.size(), table.columns.size()) << line;
        TableRow& row = rows.emplace_back();
        for (std::size_t i = 0; i < std::min(fields.size(), table.columns.size()); ++i)
            row[std::string(table.columns[i])] = fields[i];
    }
    return rows;
}

// Throws when the row lacks the column or its text does not begin with a number; text after the
// number is ignored, so "12.5 x" gives 12.5.
inline double NumberIn(const TableRow& row, const std::string& column) {
    return std::stod(row.at(column));
}

/// A folder with a library, and the commands with which the program has its runs searched.
class BatchTest : public testing::Test {
protected:
    // Three entries share the precursor m/z 182.0812, so that value alone cannot tell them apart:
    // two of Tyrosine with different peaks, of which the first alone names an instrument, and one
    // of a negative ion. The fourth has annotated peaks and no precursor type.
    static constexpr std::string_view tandemEntries =
        "Name: Tyrosine\nFormula: C9H11NO3\nPrecursorMZ: 182.0812\nPrecursor_type: [M+H]+\nInstrument_type: HCD\n"
        "Num Peaks: 3\n91.0542 400\n123.0441 500\n136.0757 999\n"
        "Name: Tyrosine\nFormula: C9H11NO3\nPrecursorMZ: 182.0812\nPrecursor_type: [M+H]+\n"
        "Num Peaks: 2\n91.0542 999\n136.0757 100\n"
        "Name: Anion\nPrecursorMZ: 182.0812\nPrecursor_type: [M-H]-\nNum Peaks: 2\n123.0441 999\n136.0757 500\n"
        "Name: PEPTIDEK/2_1(0,P,Acetyl)\nPrecursorMZ: 485.74\nNum Peaks: 2\n147.11 999 \"y1\"\n276.16 500 \"y2\"\n";

    void MakeLibrary(const fs::path& spectra, engine::LibraryKind kind = engine::LibraryKind::Tandem) const {
        engine::BuildLibrary(library, kind, std::span(&spectra, 1));
    }

    // The command names the program relative to RunKelpa, so a link called Pelvorn beside that
    // folder leads to where the real program lies. The link is made once, since making it again
    // would throw when a test writes a second command.
    fs::path WriteCommand(std::string_view arguments) const {
        fs::create_directories(folder / "RunKelpa");
        if (!fs::exists(folder / "Pelvorn"))
            fs::create_directory_symlink(searchProgram.parent_path(), folder / "Pelvorn");
        return folder.Write("RunKelpa/options.txt", fmt::format("..\\Pelvorn\\Pelvorn64.exe {}", arguments));
    }

    fs::path WriteCommandFile(std::string_view moreOptions = "") const {
        // A caret at the end of a line carries the command on to the next line, as in a Windows
        // batch file, so all of this is one command.
        return WriteCommand(
            fmt::format("vaimzlG^\r\n"
                        " /MatchCharge /ZPPM 20  /MPPM 40  /ZI 1.6  /PROGRESSNS  /All /HITS 100 /OutZARNrn"
                        " /OutPrecursorType /OutInstrType ^\r\n"
                        " /OutSpectrumType /OutOtherDbs /OutSpecNum /OutChemForm /OutIK^\r\n"
                        " /Prob25 /OutCE /OutNumMP  /COL pz,dz,rr,oo,sk {}^\r\n"
                        " /MinMF 0 /MzLimits 1 -1 /CpdFromIK1 /OutBestHitsOnly /LibInMem /UseLibAlias ^\r\n"
                        " /LIB {}^\r\n /ROOT \"{}/\\\"^\r\n",
                        moreOptions, QuoteArgument(library.string()), folder.Path().string()));
    }

    std::vector<std::string> HybridArguments(const fs::path& spectra, const fs::path& table, int processes,
                                             int type = 1) const {
        // The plus binds tighter than the conditional, so /ROOT and its folder end the second set
        // of options only, which serves every type but 2. The folder is quoted because /r: packs
        // many options into one argument.
        const std::string options =
            type == 2 ? "iadylP /All /HITS 1 /OutDeltaPrecursorMZ /OutPrecursorType /OutInstrType /OutSpectrumType "
                        "/AddAS2N /OutSpecNum"
                        " /OutCE /MinMF 0 /MzLimits 1 -1  /OutBestHitsOnly /LibInMem /UseLibAlias /COL pz,dz,rr,oo,sk "
                      : "iadylG /RI ds /NumDeltaForm -1  /W 0.01 /OutDeltaPrecursorMZ /All /HITS 1 /OutZARNrn "
                        "/OutPrecursorType"
                        " /OutInstrType /OutSpectrumType /OutSpecNum /OutChemForm  /OutCE /MinMF 0 /MzLimits 1 -1  "
                        "/OutBestHitsOnly"
                        " /LibInMem /UseLibAlias /ROOT " +
                            QuoteArgument(folder.Path().string());
        return {"/s:" + searchProgram.string(), "/o:" + table.string(),
                "/f:" + spectra.string(),       "/r:" + options + " /ZPPM 20  /MPPM 40  /ZI 1.6  /MatchPolarity ",
                "/l:" + library.string(),       fmt::format("/n:{}", processes),
                fmt::format("/t:{}", type)};
    }

    /// A shell script that stands in for the search program.
    fs::path WriteScript(const std::string& commands) const {
        // The loop with the empty body leaves the last argument in $output for `commands` to use:
        // called with "a b t.tsv", the script has t.tsv there.
        const fs::path script = folder.Write("search", "#!/bin/sh\nfor output; do :; done\n" + commands + "\n");
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    // Stays above `library`, whose initializer uses it: members are initialized in the order of
    // their declaration.
    TempFolder folder;
    fs::path library = folder / "my \"own\" lib";
    fs::path searchProgram = ProgramFolder() / "Pelvorn" / "Pelvorn64";
};

}  // namespace zarnms::test
