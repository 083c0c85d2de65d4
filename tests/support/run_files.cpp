/*
 * Turns scans into the bytes of mzML or netCDF 3 files, with no library for either format. For
 * mzML, each scan becomes one element whose arrays go through `BinaryArray` and `ToBase64`. For
 * netCDF, the scans are first flattened into five variables, then a header with their offsets is
 * written, and their values follow in the same order. Header and data agree only as long as both
 * walk the same list of variables.
 */
#include "support/run_files.h"

#include <fmt/format.h>
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarnms::test {
namespace {

// `more` lands inside the tag right after the value, so it has to start with a blank, and nothing
// is escaped.
std::string Term(int accession, double value = 0, std::string_view more = "") {
    return fmt::format(R"(<cvParam accession="MS:{}" value="{}"{}/>)", accession, value, more);
}

// The doubles are taken as they lie in memory. mzML wants them little-endian, so this relies on a
// little-endian host.
std::string BinaryArray(int accession, const std::vector<double>& values) {
    const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
    return fmt::format("<binaryDataArray>{}{}<binary>{}</binary></binaryDataArray>", Term(1000523), Term(accession),
                       ToBase64(bytes));
}

// The isolation width is split evenly around the precursor: a width of 3 is written as 1.5 and
// 1.5. Charge, intensity and collision energy are written even when they are 0.
std::string Precursor(const formats::Scan& scan) {
    return fmt::format(
        "<precursorList><precursor><isolationWindow>{0}{1}</isolationWindow><selectedIonList><selectedIon>{2}{3}{4}"
        "</selectedIon></selectedIonList><activation>{5}</activation></precursor></precursorList>",
        Term(1000828, scan.isolationWidth / 2), Term(1000829, scan.isolationWidth / 2), Term(1000744, scan.precursorMz),
        Term(1000041, scan.charge), Term(1000042, scan.precursorIntensity), Term(1000045, scan.collisionEnergy));
}

// Writes the lowest `size` bytes, highest first: with 4, the shifts are 24, 16, 8 and 0, so
// 0x01020304 becomes 01 02 03 04. Higher bits are dropped.
void AppendBigEndian(std::string& bytes, std::uint64_t value, int size = 4) {
    while (size-- > 0)
        bytes += static_cast<char>(value >> 8 * size);
}

/// Counts and offsets are words in the classic layout, and grow to 64 bits in the others.
struct NetCdfWriter {
    NetCdfLayout layout;
    std::string bytes;

    // `LongOffsets` widens the offsets alone and keeps counts at 4 bytes; `LongData` widens both.
    int CountSize() const { return layout == NetCdfLayout::LongData ? 8 : 4; }
    int OffsetSize() const { return layout == NetCdfLayout::Classic ? 4 : 8; }

    void Word(std::uint64_t word) { AppendBigEndian(bytes, word); }
    void Count(std::uint64_t count) { AppendBigEndian(bytes, count, CountSize()); }

    void Name(std::string_view name) {
        Count(name.size());
        bytes += name;
        // Zeros fill the name up to a multiple of four, while the count before it stays the bare
        // length. "scan_number" with 11 letters gets one zero; "point_number" with 12 gets none,
        // thanks to the outer remainder.
        bytes.append((4 - name.size() % 4) % 4, '\0');
    }

    void NoAttributes() {
        Word(0);
        Count(0);
    }
};

// `dimension` is an index into the dimensions in the order the header lists them: 0 for scans, 1
// for points.
struct Variable {
    std::string_view name;
    std::uint64_t dimension;
    std::vector<double> values{};
};

/// The data of the variables, all doubles, follow one another from `dataStart`.
std::string NetCdfHeader(const std::vector<Variable>& variables, std::size_t dataStart, NetCdfLayout layout) {
    constexpr std::uint64_t dimensionList = 10, variableList = 11, doubleType = 6;
    NetCdfWriter header{layout, "CDF"};
    // The enumerators equal the version byte that follows "CDF", so their numbers must not change.
    header.bytes += static_cast<char>(layout);
    header.Count(0);
    header.Word(dimensionList);
    header.Count(2);
    header.Name("scan_number");
    // The dimension lengths come from the first and the last variable, so the list has to start
    // with one value per scan and end with one per point.
    header.Count(variables.front().values.size());
    header.Name("point_number");
    header.Count(variables.back().values.size());
    header.NoAttributes();
    header.Word(variableList);
    header.Count(variables.size());
    for (const auto& [name, dimension, values] : variables) {
        header.Name(name);
        header.Count(1);
        header.Count(dimension);
        header.NoAttributes();
        header.Word(doubleType);
        const std::uint64_t size = values.size() * sizeof(double);
        header.Count(size);
        // Each variable starts where the one before it ends. With data from 400 and 10 scans, the
        // first three start at 400, 480 and 560. Doubles need no padding in between.
        AppendBigEndian(header.bytes, dataStart, header.OffsetSize());
        dataStart += size;
    }
    return header.bytes;
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::string_view group = bytes.substr(at, 3);
        unsigned bits = 0;
        for (std::size_t i = 0; i < 3; ++i)
            bits = bits << 8 | (i < group.size() ? static_cast<unsigned char>(group[i]) : 0U);
        // A group of n bytes yields n + 1 digits and is filled up with '='. The single byte "M"
        // becomes the bits 0x4D0000 and thus "TQ==".
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= group.size() ? digits[bits >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

std::string Compressed(std::string_view bytes) {
    // `compressBound` gives room for the worst case. `compress` then sets `size` to the length it
    // wrote, and the string is cut to that.
    uLongf size = compressBound(bytes.size());
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    compressed.resize(size);
    return compressed;
}

std::string ToMzMl(std::span<const formats::Scan> scans) {
    std::string text = "<?xml version=\"1.0\"?>\n<mzML version=\"1.1.0\"><run><spectrumList>\n";
    for (const formats::Scan& scan : scans) {
        // The array length is that of `mz`, so `intensities` must be as long. A scan without a
        // polarity gets no term for it, and one whose precursor m/z is 0 gets no precursor list.
        text += fmt::format(
            "<spectrum id=\"scan={}\" defaultArrayLength=\"{}\">{}{}<scanList><scan>{}</scan></scanList>{}"
            "<binaryDataArrayList>{}{}</binaryDataArrayList></spectrum>\n",
            scan.number, scan.mz.size(), Term(1000511, scan.msLevel),
            !scan.polarity ? "" : Term(scan.polarity == formats::Polarity::Positive ? 1000130 : 1000129),
            Term(1000016, scan.retentionTime, R"( unitName="minute")"), scan.precursorMz > 0 ? Precursor(scan) : "",
            BinaryArray(1000514, scan.mz), BinaryArray(1000515, scan.intensities));
    }
    return text + "</spectrumList></run></mzML>\n";
}

std::string ToNetCdf(std::span<const formats::Scan> scans, NetCdfLayout layout) {
    Variable times{"scan_acquisition_time", 0}, starts{"scan_index", 0}, counts{"point_count", 0};
    Variable masses{"mass_values", 1}, intensities{"intensity_values", 1};
    for (const formats::Scan& scan : scans) {
        times.values.push_back(scan.retentionTime * 60);
        // Taken before this scan's points are appended, so it is the index of its first point:
        // scans of 3 and 2 points start at 0 and 3.
        starts.values.push_back(static_cast<double>(masses.values.size()));
        counts.values.push_back(static_cast<double>(scan.mz.size()));
        masses.values.insert(masses.values.end(), scan.mz.begin(), scan.mz.end());
        intensities.values.insert(intensities.values.end(), scan.intensities.begin(), scan.intensities.end());
    }
    const std::vector<Variable> variables{times, starts, counts, masses, intensities};
    // The inner call only measures the header. Offsets have a fixed width, so its length does not
    // depend on `dataStart`, and the outer call can write the true offsets.
    std::string bytes = NetCdfHeader(variables, NetCdfHeader(variables, 0, layout).size(), layout);
    for (const Variable& variable : variables) {
        for (const double value : variable.values)
            AppendBigEndian(bytes, std::bit_cast<std::uint64_t>(value), sizeof value);
    }
    return bytes;
}

}  // namespace zarnms::test
