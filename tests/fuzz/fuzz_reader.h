#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "chem/molecule.h"
#include "engine/api/owned_spectrum_buffer.h"
#include "engine/api/spectrum_conversion.h"
#include "formats/import_options.h"
#include "formats/runs/run_file.h"
#include "formats/spectrum_file.h"
#include "formats/spectrum_writer.h"
#include "formats/structure_file.h"

// Whatever the bytes, a reader may fail only by throwing `Error`.

namespace zarnms::test {

/// What was read must also survive an export with its peaks, also in an SD record beside its structure.
inline void RequireExportable(const formats::Spectrum& spectrum) {
    const chem::Molecule structure = spectrum.molecule ? *spectrum.molecule : chem::Molecule();
    const std::string record = formats::ToSdRecord(structure, {spectrum.name, spectrum.comment}, spectrum);
    for (const auto& again : {formats::SpectrumFile("again.msp", formats::ToMsp(spectrum)).Read(0),
                              formats::SpectrumFile("again.jdx", formats::ToJcamp(spectrum)).Read(0),
                              formats::SpectrumFile("again.sdf", record).Read(0)}) {
        if (again.peaks.size() != spectrum.peaks.size())
            std::abort();
    }
}

/// A spectrum keeps the strongest of more peaks than it has room for, and says how many it left out; the buffer of an
/// import keeps no more accurate peaks than were read, and gives back the integer ones.
inline void RequireTold(const formats::Spectrum& spectrum) {
    if (spectrum.peaksLeftOut > 0 && spectrum.peaks.size() != formats::maxIntegerPeaks)
        std::abort();
    const OwnedSpectrumBuffer buffer;
    engine::WriteSpectrumBuffer(spectrum, *buffer);
    if (buffer->annotated.count < 0 ||
        static_cast<std::size_t>(buffer->annotated.count) > spectrum.accuratePeaks.size())
        std::abort();
    if (engine::ReadSpectrumBuffer(*buffer).peaks.size() != spectrum.peaks.size())
        std::abort();
}

/// The name's extension chooses the reader.
inline int FuzzSpectrumReader(const char* name, const std::uint8_t* data, std::size_t size) {
    std::optional<formats::SpectrumFile> file;
    try {
        file.emplace(name, std::string(data, data + size));
    } catch (const Error&) {
        return 0;  // refused as a whole: a run, a packed or a binary file
    }
    for (std::size_t i = 0; i < file->Count(); ++i) {
        formats::Spectrum spectrum;
        try {
            spectrum = file->Read(i);
        } catch (const Error&) {
            continue;
        }
        RequireExportable(spectrum);
        RequireTold(spectrum);
    }
    // Once more as an import with the options of its dialog changed, which the input's size chooses among.
    const formats::ImportOptions options{
        .synonyms = false,
        .requirePeaks = size % 2 == 0,
        .withoutPrecursor = static_cast<formats::WithoutPrecursor>(size % 4),
        .mzFactor = 1.0005,
        .mzOffset = -0.3,
        .productDecimals = size % 3 == 0 ? std::optional<int>() : 2,
        .precursorDecimals = static_cast<int>(size % 5),
        .noPrecursorDecimals = 1,
        .relativeThreshold = 0.01,
        .absoluteThreshold = 2,
        .unspecifiedColumn = formats::ColumnType::SemiStandardNonPolar,
    };
    file->ReadEach(options, [](std::size_t, formats::Spectrum&& spectrum) {
        // One kept without peaks is refused again by an import that asks for them.
        if (!spectrum.peaks.empty())
            RequireExportable(spectrum);
        RequireTold(spectrum);
    });
    return 0;
}

/// A whole run, whose format the name's extension or the content chooses. Each scan must be as promised.
inline int FuzzRunReader(const char* name, std::string_view start, const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.starts_with(start))
        return -1;
    try {
        formats::ReadRun(name, bytes, [](formats::Scan&& scan) {
            if (scan.mz.size() != scan.intensities.size() || !std::ranges::is_sorted(scan.mz))
                std::abort();
        });
    } catch (const formats::RunError&) {
        return 0;
    }
    return 0;
}

/// A record written again as SD, or why it cannot be read.
inline std::string RecordAgain(const formats::StructureFile& file, std::size_t index) {
    try {
        return formats::ToSdRecord(file.Read(index), file.Title(index));
    } catch (const Error& error) {
        return std::string("refused: ") + error.what();
    }
}

/// A text of ASCII as Windows saves it as "Unicode".
inline std::string AsUtf16(std::string_view text) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    return utf16;
}

/// A structure file in ASCII must read the same when it is saved in UTF-16.
inline int FuzzStructureReader(std::string start, const std::uint8_t* data, std::size_t size) {
    const std::string text = start.append(data, data + size);
    const auto file = formats::StructureFile::FromText(text);
    std::vector<std::string> records;
    for (std::size_t i = 0; i < file.Count(); ++i)
        records.push_back(RecordAgain(file, i));
    if (!std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return 0;
    const auto utf16 = formats::StructureFile::FromText(AsUtf16(text));
    if (utf16.Count() != file.Count())
        std::abort();
    for (std::size_t i = 0; i < utf16.Count(); ++i) {
        if (RecordAgain(utf16, i) != records[i])
            std::abort();
    }
    return 0;
}

}  // namespace zarnms::test
