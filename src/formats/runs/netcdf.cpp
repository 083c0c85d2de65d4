#include <netcdf.h>
#include <netcdf_mem.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "formats/runs/netcdf_header.h"
#include "formats/runs/run_readers.h"
#include "formats/text/outside_text.h"

// The interchange format for mass spectrometry of ASTM E2077: the points of all scans in two long arrays.
namespace zarnms::formats {
namespace {

void Check(int status) {
    // Reading beyond the end of a file in memory would make it grow, which the library reports as not permitted.
    if (status == EPERM)
        throw Error("the file is truncated");
    if (status != NC_NOERR)
        throw Error("{}", nc_strerror(status));
}

/// An array of one dimension.
struct Variable {
    int id = 0;
    std::size_t length = 0;
    double scale = 1;
    double offset = 0;
};

/// It is opened in memory, because on disk the library makes up zeros for what a truncated file lacks.
class NetCdfFile {
public:
    explicit NetCdfFile(std::string_view bytes) : size(bytes.size()) {
        CheckNetCdfHeader(bytes);
        Check(nc_open_mem("run", NC_NOWRITE, bytes.size(), const_cast<char*>(bytes.data()), &id));
    }
    NetCdfFile(const NetCdfFile&) = delete;
    NetCdfFile& operator=(const NetCdfFile&) = delete;
    ~NetCdfFile() { nc_close(id); }

    Variable Find(const char* name) const {
        // Even a compressed array does not hold more values than this for each byte of the file.
        constexpr std::size_t mostValuesPerByte = 16;
        Variable variable;
        int dimensions = 0;
        if (nc_inq_varid(id, name, &variable.id) != NC_NOERR ||
            nc_inq_varndims(id, variable.id, &dimensions) != NC_NOERR || dimensions != 1)
            throw Error("it holds no mass spectra ({} is missing)", name);
        int dimension = 0;
        Check(nc_inq_vardimid(id, variable.id, &dimension));
        Check(nc_inq_dimlen(id, dimension, &variable.length));
        if (variable.length > mostValuesPerByte * size)
            throw Error("{} is longer than the file", name);
        if (const double scale = Number(variable.id, "scale_factor"); scale != 0)
            variable.scale = scale;
        variable.offset = Number(variable.id, "add_offset");
        return variable;
    }

    std::vector<double> Read(const Variable& variable, std::size_t first, std::size_t count) const {
        std::vector<double> values(count);
        if (count > 0)
            Check(nc_get_vara_double(id, variable.id, &first, &count, values.data()));
        for (double& value : values)
            value = value * variable.scale + variable.offset;
        return values;
    }

    std::vector<double> Read(const char* name) const {
        const Variable variable = Find(name);
        return Read(variable, 0, variable.length);
    }

    /// A text attribute of the whole file; empty when there is none.
    std::string Text(const char* name) const {
        std::string text(Length(NC_GLOBAL, name), '\0');
        return !text.empty() && nc_get_att_text(id, NC_GLOBAL, name, text.data()) == NC_NOERR ? text : "";
    }

private:
    std::size_t Length(int variable, const char* attribute) const {
        std::size_t length = 0;
        return nc_inq_attlen(id, variable, attribute, &length) == NC_NOERR ? length : 0;
    }

    /// 0 when there is none.
    double Number(int variable, const char* attribute) const {
        double value = 0;
        const bool found =
            Length(variable, attribute) == 1 && nc_get_att_double(id, variable, attribute, &value) == NC_NOERR;
        return found ? value : 0;
    }

    int id = 0;
    std::size_t size;
};

std::optional<Polarity> PolarityOf(const NetCdfFile& file) {
    const std::string text = file.Text("test_ionization_polarity");
    if (StartsWithIgnoringCase(text, "pos"))
        return Polarity::Positive;
    return StartsWithIgnoringCase(text, "neg") ? std::optional(Polarity::Negative) : std::nullopt;
}

}  // namespace

void ReadNetCdfScans(std::string_view bytes, const ScanSink& sink) {
    const NetCdfFile file(bytes);
    const std::vector<double> seconds = file.Read("scan_acquisition_time");
    const std::vector<double> firstPoints = file.Read("scan_index");
    const std::vector<double> pointCounts = file.Read("point_count");
    if (firstPoints.size() != seconds.size() || pointCounts.size() != seconds.size())
        throw Error("the tables of the scans differ in length");
    const Variable masses = file.Find("mass_values");
    const Variable intensities = file.Find("intensity_values");
    const std::optional<Polarity> polarity = PolarityOf(file);

    // Scans that share points would let a small file hold a run of any size.
    std::size_t pointsLeft = masses.length;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        Scan scan;
        scan.retentionTime = seconds[i] / secondsPerMinute;
        scan.polarity = polarity;
        if (pointCounts[i] != 0) {
            if (!(firstPoints[i] >= 0 && pointCounts[i] > 0 &&
                  firstPoints[i] + pointCounts[i] <= static_cast<double>(masses.length)))
                throw Error("the points of a scan lie outside the file");
            const auto first = static_cast<std::size_t>(firstPoints[i]);
            const auto count = static_cast<std::size_t>(pointCounts[i]);
            if (count > pointsLeft)
                throw Error("the scans announce more points than the file holds");
            pointsLeft -= count;
            scan.mz = file.Read(masses, first, count);
            scan.intensities = file.Read(intensities, first, count);
        }
        sink(std::move(scan));
    }
}

}  // namespace zarnms::formats
