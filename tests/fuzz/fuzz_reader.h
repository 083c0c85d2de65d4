#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "chem/molecule.h"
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

/// The name's extension chooses the reader.
inline int FuzzSpectrumReader(const char* name, const std::uint8_t* data, std::size_t size) {
    const formats::SpectrumFile file(name, std::string(data, data + size));
    for (std::size_t i = 0; i < file.Count(); ++i) {
        formats::Spectrum spectrum;
        try {
            spectrum = file.Read(i);
        } catch (const Error&) {
            continue;
        }
        RequireExportable(spectrum);
    }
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

inline int FuzzStructureReader(std::string start, const std::uint8_t* data, std::size_t size) {
    const auto file = formats::StructureFile::FromText(start.append(data, data + size));
    for (std::size_t i = 0; i < file.Count(); ++i) {
        try {
            formats::ToSdRecord(file.Read(i), file.Title(i));
        } catch (const Error&) {
            continue;
        }
    }
    return 0;
}

}  // namespace zarnms::test
