#pragma once

#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "formats/spectrum_file.h"
#include "support/locations.h"

namespace zarnms::test {

/// The first block of an InChIKey. An answer is right when these agree.
inline std::string_view SkeletonOf(std::string_view inchiKey) {
    return inchiKey.substr(0, inchiKey.find('-'));
}

struct KnownUnknown {
    formats::Spectrum spectrum;
    std::string skeleton;
};

/// The measured queries of the set "ei" or "msms", with their answers.
inline std::vector<KnownUnknown> ReadKnownUnknowns(const std::string& set) {
    const std::string answers = ReadFile(RealData("library/" + set + "-answers.tsv"));
    const std::vector<std::string_view> lines = Lines(answers);
    std::vector<KnownUnknown> unknowns;
    for (formats::Spectrum& spectrum : formats::ReadSpectra(RealData("library/" + set + "-queries.msp")))
        unknowns.push_back({std::move(spectrum), std::string(Split(lines.at(unknowns.size() + 1), '\t').at(1))});
    return unknowns;
}

}  // namespace zarnms::test
