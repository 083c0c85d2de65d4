#include "hybrun/mgf_split.h"

#include <deque>
#include <optional>
#include <string>

#include "base/code_page.h"
#include "base/error.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "base/text.h"
#include "formats/mgf.h"
#include "formats/text/outside_text.h"

namespace zarnms::hybrun {
namespace {

constexpr int leastSpectraToSplit = 100;

/// As the reader of MGF files knows a spectrum, and so as the search program numbers them.
bool BeginsSpectrum(std::string_view line) {
    return EqualsIgnoringCase(Trim(line), formats::mgfBeginLine);
}

/// Takes the lines of `count` spectra off the text, up to the start of the next, or all that is left. A piece ends
/// before a spectrum's first line rather than after one's last: an entry that lacks its last line, or has it twice,
/// would otherwise move the number of every spectrum after it, whose hits then went to other spectra.
std::string_view TakeMgfSpectra(std::string_view& text, int count) {
    const std::string_view whole = text;
    for (std::string_view rest = text; const auto line = TakeLine(rest); text = rest) {
        if (BeginsSpectrum(*line) && count-- == 0)
            break;
    }
    return whole.substr(0, whole.size() - text.size());
}

int CountMgfSpectra(std::string_view text) {
    int count = 0;
    while (const auto line = TakeLine(text))
        count += BeginsSpectrum(*line);
    return count;
}

/// Takes off the lines before the first spectrum, whose keys hold for all.
std::string_view TakePreamble(std::string_view& text) {
    const std::string_view whole = text;
    for (std::string_view rest = text; !rest.empty() && !BeginsSpectrum(*TakeLine(rest));)
        text = rest;
    return whole.substr(0, whole.size() - text.size());
}

/// The lines outside the entries after the first, each ended by a line feed. The reader of MGF files gives the keys
/// there to every spectrum of the file, as it gives those before the first.
std::string LinesBetweenSpectra(std::string_view text) {
    std::string lines;
    bool inEntry = false;
    while (const auto whole = TakeLine(text)) {
        const std::string_view line = Trim(*whole);
        if (BeginsSpectrum(line))
            inEntry = true;
        else if (EqualsIgnoringCase(line, formats::mgfEndLine))
            inEntry = false;
        else if (!inEntry && !line.empty())
            lines.append(line).append("\n");
    }
    return lines;
}

}  // namespace

std::vector<Piece> SplitMgf(const fs::path& path, int threads, const fs::path& folder) {
    const MappedFile file(path);
    // A file in UTF-16 is shared in UTF-8, which the reader takes too: its lines, read as bytes, held no spectrum.
    const std::optional<std::string> converted = Utf16ToUtf8(file.Bytes());
    // A byte order mark is part of no line, and begins each piece as it begins the file: taken for a part of the first
    // line, it hid the first spectrum's start, and that spectrum was copied into every piece before its own.
    const std::string_view read = converted ? std::string_view(*converted) : file.Bytes();
    // Files joined with the mark that each began with keep it at the start of a later line, which the reader passes
    // over: here it hid the start of that file's first spectrum, and the numbers of the pieces after it went astray.
    const std::optional<std::string> unjoined = formats::WithoutJoinedByteOrderMarks(read);
    const std::string_view bytes = unjoined ? std::string_view(*unjoined) : read;
    std::string_view text = formats::WithoutByteOrderMark(bytes);
    const std::size_t markSize = bytes.size() - text.size();
    const int total = CountMgfSpectra(text);
    if (total == 0)
        throw Error("{} holds no spectra", path.string());
    const int pieceCount = total < leastSpectraToSplit ? 1 : threads;
    const int perPiece = total / pieceCount + 1;
    const std::string stem = folder / path.stem();
    const std::string_view preamble = bytes.substr(0, markSize + TakePreamble(text).size());
    // Every piece ends with them, so that its spectra have the keys that they have in the whole file, where the last
    // of a key holds: a key between two spectra reached only the piece that held it.
    const std::string between = pieceCount > 1 ? LinesBetweenSpectra(text) : std::string();

    std::vector<Piece> pieces;
    std::deque<AtomicFile> files;
    for (int i = 0; i < pieceCount; ++i) {
        const int first = 1 + i * perPiece;
        pieces.push_back({fmt::format("{}_{}_{}.mgf", stem, first, first + perPiece - 1), first});
        files.emplace_back(pieces.back().path).Write(preamble);
        const std::string_view spectra = TakeMgfSpectra(text, perPiece);
        files.back().Write(spectra);
        if (!between.empty() && !spectra.empty() && spectra.back() != '\n' && spectra.back() != '\r')
            files.back().Write("\n");
        files.back().Write(between);
    }
    // All are on the disk before any takes its name, so that a full disk leaves no piece behind.
    for (AtomicFile& piece : files)
        piece.Flush();
    for (AtomicFile& piece : files)
        piece.Commit();
    return pieces;
}

}  // namespace zarnms::hybrun
