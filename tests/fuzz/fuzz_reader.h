#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/error.h"
#include "chem/molecule.h"
#include "formats/spectrum_file.h"
#include "formats/spectrum_writer.h"
#include "formats/structure_file.h"

// Whatever the bytes, a reader may fail only by throwing `Error`.

/// RDKit's parser loses the atoms it has made when it throws on a malformed table.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libRDKit";
}

namespace zarnms::test {

/// What was read must also survive an export with its peaks.
inline void RequireExportable(const formats::Spectrum& spectrum) {
    for (const auto& again : {formats::SpectrumFile("again.msp", formats::ToMsp(spectrum)).Read(0),
                              formats::SpectrumFile("again.jdx", formats::ToJcamp(spectrum)).Read(0)}) {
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
