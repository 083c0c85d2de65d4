#include "mklibrary/mklibrary.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/files.h"
#include "engine/library_builder.h"

namespace zarnms {
namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

constexpr std::string_view usage = "usage: mklibrary --kind main|replicates|user|tandem|evaluation FOLDER FILE...\n";
constexpr std::string_view help = R"(
Makes a spectral library in FOLDER, which must be new or empty, from spectrum files of any
format that zarnms imports (MSP, JCAMP-DX, MGF, DTA, PKL, mzXML, mzData, ELU, SDF).

Spectra are numbered from 1 in file order. Each without a registry number gets one, SMILES
fields become structures, and every index is built. Entries that cannot be read are named
and skipped.

  main        the EI reference library, read-only; call its folder "mainlib"
  replicates  further spectra of its compounds, read-only; call its folder "replib"
  user        a library that can be edited in the program
  tandem      MS/MS spectra, read-only, with a precursor tree
  evaluation  a library that keeps a history of verdicts on each spectrum

zarnms finds the libraries that lie directly in its library folder.
)";

struct Arguments {
    bool wantsHelp = false;
    std::optional<engine::LibraryKind> kind;
    std::vector<fs::path> paths;
};

Arguments Parse(std::span<const std::string> words) {
    constexpr std::string_view kindOption = "--kind=";
    Arguments arguments;
    for (auto next = words.begin(); next != words.end(); ++next) {
        std::string word = *next;
        if (word == "--kind")
            word = std::string(kindOption) + (next + 1 == words.end() ? "" : *++next);
        if (word == "--help" || word == "-h") {
            arguments.wantsHelp = true;
        } else if (word.starts_with(kindOption)) {
            arguments.kind = engine::KindFromName(word.substr(kindOption.size()));
            if (!arguments.kind)
                throw Error("\"{}\" is not a kind of library", word.substr(kindOption.size()));
        } else if (word.starts_with('-')) {
            throw Error("unknown option {}", word);
        } else {
            arguments.paths.emplace_back(word);
        }
    }
    if (!arguments.wantsHelp && !arguments.kind)
        throw Error("--kind is missing");
    if (!arguments.wantsHelp && arguments.paths.size() < 2)
        throw Error("a folder and at least one file are needed");
    return arguments;
}

volatile std::sig_atomic_t interrupted = 0;

/// One line that rewrites itself, when standard error is a terminal. A signal cancels, so that the half-made library
/// is cleared away.
class TerminalProgress : public engine::Progress {
public:
    TerminalProgress() {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, [](int) { interrupted = 1; });
    }
    ~TerminalProgress() override { Draw(""); }

    void ShowText(std::string_view text) override { activity = text; }
    void ShowFraction(double fraction) override { Draw(fmt::format("{:3.0f}%  {}", 100 * fraction, activity)); }
    bool IsCancelled() override { return interrupted != 0; }

    void Warn(const std::string& warning) {
        Draw("");
        fmt::print(stderr, "{}\n", warning);
    }

private:
    void Draw(const std::string& line) {
        if (isTerminal && line != shown)
            fmt::print(stderr, "\r\x1b[K{}", line);
        shown = line;
    }

    const bool isTerminal = isatty(STDERR_FILENO) != 0;
    std::string activity;
    std::string shown;
};

int Build(const Arguments& arguments) {
    TerminalProgress progress;
    return engine::BuildLibrary(
        arguments.paths.front(), *arguments.kind, std::span(arguments.paths).subspan(1),
        [&](const std::string& warning) { progress.Warn(warning); }, progress);
}

}  // namespace

int RunMkLibrary(std::span<const std::string> words) {
    Arguments arguments;
    try {
        arguments = Parse(words);
    } catch (const Error& error) {
        fmt::print(stderr, "mklibrary: {}\n{}", error.what(), usage);
        return exitUsage;
    }
    if (arguments.wantsHelp) {
        fmt::print("{}{}", usage, help);
        return 0;
    }
    try {
        fmt::print("{} spectra written\n", Build(arguments));
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "mklibrary: {}\n", error.what());
        return exitFailure;
    }
}

}  // namespace zarnms
