/*
 * Lists the kinds of file for the Open dialog and tells from a path's extension which format it
 * belongs to. Two constant tables, one of fixed titles in a fixed order and one of structure
 * formats, are joined by format name with the table from `SpectrumFormats`. Lookups try the
 * structure table first and the spectrum table second. The extension spans handed out are views
 * that own nothing, so the tables must outlive the returned kinds.
 */
#include "formats/openable_files.h"

#include <algorithm>
#include <array>

#include "base/files.h"
#include "base/text.h"
#include "formats/spectrum_reader.h"

namespace zarnms::formats {
namespace {

/// A format that the Open dialog lists, under the title it has always had there.
struct Listed {
    std::string_view format;
    std::string_view title;
};

constexpr std::string_view allFiles = "All Files (*.*)";

// The order and titles of the kinds that the dialog has always offered. The spectrum formats' own table adds the
// extensions, so that a reader's extensions are written once.
constexpr std::array<Listed, 12> offeredFirst{{
    {"MSP", "ZARN Text (*.MSPEC,*.MSP)"},
    {"JCAMP-DX", "MS Jcamp-dx  (*.JDX)"},
    {"MOL", "Mol File (*.MOL)"},
    {"SDF", "SDFile (*.SDF)"},
    {"KCF", "kcf Glycans (*.KCF)"},
    {"MGF", "MGF (*.MGF)"},
    {"DTA", "DTA (*.DTA)"},
    {"PKL", "PKL (*.PKL)"},
    {"mzXML", "mzXML (*.mzXML)"},
    {"mzData", "mzData (*.mzData)"},
    {"ELU", "DRAVO Output File (*.ELU)"},
    {"", allFiles},
}};

struct StructureFormat {
    std::string_view name;
    std::array<std::string_view, 1> extensions;
};

/// Structures that are no spectrum format; SD files are both.
constexpr std::array<StructureFormat, 2> structureOnlyFormats{{{"MOL", {".mol"}}, {"KCF", {".kcf"}}}};

std::span<const std::string_view> ExtensionsOf(std::string_view name) {
    for (const StructureFormat& format : structureOnlyFormats)
        if (format.name == name)
            return format.extensions;
    for (const SpectrumFormat& format : SpectrumFormats())
        if (format.name == name)
            return format.extensions;
    // An empty span means every file, which the entry with the empty format name relies on. A
    // listed name that matches neither table ends here too, so a name changed in one table must be
    // changed in the other.
    return {};
}

bool HasAnyExtension(const std::filesystem::path& path, std::span<const std::string_view> extensions) {
    return std::ranges::any_of(extensions, [&](std::string_view extension) { return HasExtension(path, extension); });
}

// Builds a title in the style of the fixed ones: a format "Abc" with ".x" and ".yz" becomes "Abc
// (*.X,*.YZ)".
std::string TitleOf(std::string_view name, std::span<const std::string_view> extensions) {
    std::string patterns;
    for (const std::string_view extension : extensions)
        patterns += (patterns.empty() ? "*" : ",*") + ToUpper(std::string(extension));
    return std::string(name) + " (" + patterns + ")";
}

}  // namespace

std::vector<OpenableKind> OpenableKinds() {
    std::vector<OpenableKind> kinds;
    kinds.reserve(offeredFirst.size() + SpectrumFormats().size());
    for (const Listed& listed : offeredFirst)
        kinds.push_back({std::string(listed.title), ExtensionsOf(listed.format)});
    for (const SpectrumFormat& format : SpectrumFormats()) {
        const bool offered =
            std::ranges::any_of(offeredFirst, [&](const Listed& l) { return l.format == format.name; });
        // Appending after the fixed entries keeps their stored positions valid; a format listed
        // above, such as "MGF", is not offered twice.
        if (!offered)
            kinds.push_back({TitleOf(format.name, format.extensions), format.extensions});
    }
    return kinds;
}

bool IsStructureFile(const std::filesystem::path& path) {
    return CarriesSpectra(path) || std::ranges::any_of(structureOnlyFormats, [&](const StructureFormat& format) {
               return HasAnyExtension(path, format.extensions);
           });
}

bool CarriesSpectra(const std::filesystem::path& path) {
    return HasAnyExtension(path, ExtensionsOf("SDF"));
}

std::string_view FormatNamedBy(const std::filesystem::path& path) {
    for (const StructureFormat& format : structureOnlyFormats)
        if (HasAnyExtension(path, format.extensions))
            return format.name;
    // Where two formats share an extension, the one earlier in the table wins.
    for (const SpectrumFormat& format : SpectrumFormats())
        if (HasAnyExtension(path, format.extensions))
            return format.name;
    // The fallback is whatever stands first, so the spectrum table must not be empty and must
    // begin with "MSP".
    return SpectrumFormats().front().name;
}

}  // namespace zarnms::formats
