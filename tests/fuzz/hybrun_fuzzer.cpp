#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "formats/spectrum_file.h"
#include "fuzz_files.h"
#include "hybrun/hybrid_hits.h"
#include "hybrun/mgf_split.h"

// What hybrun reads: the MGF file that it shares among its search processes, and the tables of hits that they write,
// which it merges into the run's result table.

namespace {

using namespace zarnms;

/// The entries of an MGF text, as the search program numbers them; nothing when the reader refuses the whole text.
std::optional<std::size_t> EntriesIn(const std::string& text) {
    try {
        return formats::SpectrumFile("piece.mgf", text).Count();
    } catch (const Error&) {
        return std::nullopt;
    }
}

/// Each piece's first number is that of its first entry in the whole file, and no entry is left out. The input is
/// repeated so that its spectra are many enough to be shared.
void RequireSharedWhole(std::string_view input) {
    constexpr int copies = 100;
    std::string text;
    for (int i = 0; i < copies; ++i)
        text.append(input);
    const std::filesystem::path spectra = test::FuzzFolder().Write("run.mgf", text);
    const std::filesystem::path folder = test::FuzzFolder() / "pieces";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::vector<hybrun::Piece> pieces;
    try {
        pieces = hybrun::SplitMgf(spectra, 1 + static_cast<int>(input.size() % 4), folder);
    } catch (const Error&) {
        return;
    }
    const auto whole = EntriesIn(text);
    std::size_t before = 0;
    for (const hybrun::Piece& piece : pieces) {
        const auto entries = EntriesIn(ReadFile(piece.path));
        if (!whole || !entries)
            return;
        if (static_cast<std::size_t>(piece.firstSpectrum) != before + 1)
            std::abort();
        before += *entries;
    }
    if (before != *whole)
        std::abort();
}

/// The input is the search program's output and the result table at once. A merge that fails leaves the table as it
/// was; one that succeeds gives the same table when it is made again, the hits of the first taking the place of their
/// own.
void RequireMergedOnce(std::string_view input) {
    const auto type = input.size() % 2 == 0 ? hybrun::ResultType::SmallMolecules : hybrun::ResultType::Peptides;
    const std::vector<std::filesystem::path> outputs{test::FuzzFolder().Write("hits.tsv", input)};
    hybrun::HybridHits hits;
    try {
        hits = hybrun::ParseSearchOutputs(outputs, type);
    } catch (const Error&) {
    }
    const std::filesystem::path table = test::FuzzFolder().Write("run.tsv", input);
    try {
        hybrun::MergeHybridHits(table, hits, type);
    } catch (const Error&) {
        if (ReadFile(table) != input)
            std::abort();
        return;
    }
    const std::string merged = ReadFile(table);
    try {
        hybrun::MergeHybridHits(table, hits, type);
    } catch (const Error&) {
        std::abort();
    }
    if (ReadFile(table) != merged)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = test::AsText(data, size);
    RequireSharedWhole(input);
    RequireMergedOnce(input);
    return 0;
}
