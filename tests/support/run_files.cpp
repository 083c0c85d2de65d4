#include "support/run_files.h"

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarnms::test {
namespace {

std::string Base64(std::string_view bytes) {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::string_view group = bytes.substr(at, 3);
        unsigned bits = 0;
        for (std::size_t i = 0; i < 3; ++i)
            bits = bits << 8 | (i < group.size() ? static_cast<unsigned char>(group[i]) : 0U);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= group.size() ? digits[bits >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

std::string Term(int accession, double value = 0, std::string_view more = "") {
    return fmt::format(R"(<cvParam accession="MS:{}" value="{}"{}/>)", accession, value, more);
}

std::string BinaryArray(int accession, const std::vector<double>& values) {
    const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
    return fmt::format("<binaryDataArray>{}{}<binary>{}</binary></binaryDataArray>", Term(1000523), Term(accession),
                       Base64(bytes));
}

std::string Precursor(const formats::Scan& scan) {
    return fmt::format(
        "<precursorList><precursor><isolationWindow>{0}{1}</isolationWindow><selectedIonList><selectedIon>{2}{3}{4}"
        "</selectedIon></selectedIonList><activation>{5}</activation></precursor></precursorList>",
        Term(1000828, scan.isolationWidth / 2), Term(1000829, scan.isolationWidth / 2), Term(1000744, scan.precursorMz),
        Term(1000041, scan.charge), Term(1000042, scan.precursorIntensity), Term(1000045, scan.collisionEnergy));
}

void AppendBigEndian(std::string& bytes, std::uint64_t value, int size = 4) {
    while (size-- > 0)
        bytes += static_cast<char>(value >> 8 * size);
}

void AppendName(std::string& bytes, std::string_view name) {
    AppendBigEndian(bytes, name.size());
    bytes += name;
    bytes.append((4 - name.size() % 4) % 4, '\0');
}

struct Variable {
    std::string_view name;
    std::uint64_t dimension;
    std::vector<double> values{};
};

/// The data of the variables, all doubles, follow one another from `dataStart`.
std::string NetCdfHeader(const std::vector<Variable>& variables, std::size_t dataStart) {
    constexpr std::uint64_t dimensionList = 10, variableList = 11, doubleType = 6;
    std::string bytes = "CDF\1";
    for (const std::uint64_t word : {std::uint64_t{0}, dimensionList, std::uint64_t{2}})
        AppendBigEndian(bytes, word);
    AppendName(bytes, "scan_number");
    AppendBigEndian(bytes, variables.front().values.size());
    AppendName(bytes, "point_number");
    AppendBigEndian(bytes, variables.back().values.size());
    for (const std::uint64_t word : {std::uint64_t{0}, std::uint64_t{0}, variableList, variables.size()})
        AppendBigEndian(bytes, word);
    for (const auto& [name, dimension, values] : variables) {
        AppendName(bytes, name);
        const std::uint64_t size = values.size() * sizeof(double);
        for (const std::uint64_t word : std::vector<std::uint64_t>{1, dimension, 0, 0, doubleType, size, dataStart})
            AppendBigEndian(bytes, word);
        dataStart += size;
    }
    return bytes;
}

}  // namespace

std::string ToMzMl(std::span<const formats::Scan> scans) {
    std::string text = "<?xml version=\"1.0\"?>\n<mzML version=\"1.1.0\"><run><spectrumList>\n";
    for (const formats::Scan& scan : scans) {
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

std::string ToNetCdf(std::span<const formats::Scan> scans) {
    Variable times{"scan_acquisition_time", 0}, starts{"scan_index", 0}, counts{"point_count", 0};
    Variable masses{"mass_values", 1}, intensities{"intensity_values", 1};
    for (const formats::Scan& scan : scans) {
        times.values.push_back(scan.retentionTime * 60);
        starts.values.push_back(static_cast<double>(masses.values.size()));
        counts.values.push_back(static_cast<double>(scan.mz.size()));
        masses.values.insert(masses.values.end(), scan.mz.begin(), scan.mz.end());
        intensities.values.insert(intensities.values.end(), scan.intensities.begin(), scan.intensities.end());
    }
    const std::vector<Variable> variables{times, starts, counts, masses, intensities};
    std::string bytes = NetCdfHeader(variables, NetCdfHeader(variables, 0).size());
    for (const Variable& variable : variables) {
        for (const double value : variable.values)
            AppendBigEndian(bytes, std::bit_cast<std::uint64_t>(value), sizeof value);
    }
    return bytes;
}

}  // namespace zarnms::test
