/*
 * Holds the table of import formats and picks one for a file, first by its extension and then by
 * marks near the start of its text. The order of the table matters: its first entry is the
 * fallback, and where several formats recognise a text, the earliest wins. The chosen entry's
 * `open` then makes the reader that finds and parses the entries.
 */
#include "formats/spectrum_reader.h"

#include <algorithm>

#include "base/files.h"
#include "base/text.h"
#include "formats/structures/sdf.h"
#include "formats/text/readers.h"
#include "formats/xml/xml_scans.h"

namespace zarnms::formats {
namespace {

/// How much of a file is searched for the marks of a format.
constexpr std::size_t startSize = 16 << 10;

// Indentation and case do not count, so an indented "begin ions" is found as well.
bool HasLine(std::string_view text, std::string_view start) {
    return std::ranges::any_of(Lines(text), [&](auto line) { return StartsWithIgnoringCase(Trim(line), start); });
}

}  // namespace

std::span<const SpectrumFormat> SpectrumFormats() {
    using Text = std::string_view;
    // Built on the first call and kept until the program ends, so spans and references into it
    // stay valid. Text spectra must stay first: `DetectFormat` falls back to the front entry, and
    // `SpectrumFile` runs `RefuseOtherFiles` for that entry alone.
    static const SpectrumFormat formats[] = {
        {"MSP", {".msp", ".mspec"}, nullptr, OpenMsp},
        {"JCAMP-DX", {".jdx", ".dx", ".jcamp"}, [](Text start) { return HasLine(start, "##TITLE"); }, OpenJcamp},
        {"MGF", {".mgf"}, [](Text start) { return HasLine(start, "BEGIN IONS"); }, OpenMgf},
        {"MassBank",
         {".mb"},
         [](Text start) { return HasLine(start, "RECORD_TITLE:") && HasLine(start, "CH$"); },
         OpenMassBank},
        {"DTA", {".dta"}, nullptr, OpenDta},
        {"PKL", {".pkl"}, nullptr, OpenPkl},
        {"mzXML", {".mzxml"}, IsMzXml, OpenMzXml},
        {"mzData", {".mzdata"}, IsMzData, OpenMzData},
        {"ELU", {".elu"}, [](Text start) { return HasLine(start, "NAME: |SC"); }, OpenElu},
        {"SDF", {".sdf", ".sd"}, [](Text start) { return HasLine(start, "M  END"); }, OpenSdf},
    };
    return formats;
}

const SpectrumFormat& DetectFormat(const std::filesystem::path& path, std::string_view text) {
    const auto formats = SpectrumFormats();
    const auto named = std::ranges::find_if(formats, [&](const SpectrumFormat& format) {
        return std::ranges::any_of(format.extensions, [&](auto extension) { return HasExtension(path, extension); });
    });
    // Pasted text and the files of other programs go by the name of text spectra, whatever they hold.
    if (named != formats.end() && named != formats.begin())
        return *named;
    // Reached with an unknown extension or one of text spectra, so an .msp file with a "BEGIN
    // IONS" line near its start is opened as MGF. Formats without a test are passed over here and
    // need their extension.
    const auto recognised = std::ranges::find_if(formats, [&](const SpectrumFormat& format) {
        return format.recognises != nullptr && format.recognises(text.substr(0, startSize));
    });
    return recognised != formats.end() ? *recognised : formats.front();
}

}  // namespace zarnms::formats
