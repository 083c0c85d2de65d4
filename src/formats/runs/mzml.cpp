#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "formats/runs/run_readers.h"
#include "formats/text/outside_text.h"
#include "formats/xml/binary_array.h"
#include "formats/xml/xml_parser.h"

namespace zarnms::formats {
namespace {

/// The terms of the PSI-MS vocabulary that are read, by their accession numbers.
enum class Term {
    ScanStartTime = 1000016,
    OldSelectedMz = 1000040,
    ChargeState = 1000041,
    PeakIntensity = 1000042,
    CollisionEnergy = 1000045,
    NegativeScan = 1000129,
    PositiveScan = 1000130,
    MsLevel = 1000511,
    FilterString = 1000512,
    MzArray = 1000514,
    IntensityArray = 1000515,
    Integer32 = 1000519,
    Float32 = 1000521,
    Integer64 = 1000522,
    Float64 = 1000523,
    Zlib = 1000574,
    WavelengthArray = 1000617,
    SelectedMz = 1000744,
    IsolationTarget = 1000827,
    IsolationLowerOffset = 1000828,
    IsolationUpperOffset = 1000829,
    ElutionTime = 1000826,
    RetentionTime = 1000894,
    NumpressLinear = 1002312,
    NumpressInteger = 1002313,
    NumpressLogarithmic = 1002314,
    NumpressLinearZlib = 1002746,
    NumpressIntegerZlib = 1002747,
    NumpressLogarithmicZlib = 1002748,
    InverseMobility = 1002815,
};

struct Parameter {
    explicit Parameter(const XmlAttributes& attributes)
        : value(LeadingNumber<double>(attributes["value"])),
          integer(LeadingNumber<int>(attributes["value"])),
          inMinutes(attributes["unitAccession"] == "UO:0000031" || attributes["unitName"].starts_with("min")) {
        constexpr std::string_view vocabulary = "MS:";
        if (const std::string_view accession = attributes["accession"]; accession.starts_with(vocabulary))
            term = Term{LeadingNumber<int>(accession.substr(vocabulary.size()))};
        if (term == Term::FilterString)
            filterPolarity = PolarityOfFilterLine(attributes["value"]);
    }

    Term term{};
    double value;
    int integer;
    bool inMinutes;
    /// The polarity that the instrument's filter string names.
    std::optional<Polarity> filterPolarity;
};

/// The number in an identifier such as "controllerType=0 controllerNumber=1 scan=589"; 0 without one.
int ScanNumber(std::string_view id) {
    for (const std::string_view key : {"scan=", "scanId="}) {
        if (const std::size_t at = id.find(key); at != std::string_view::npos)
            return LeadingNumber<int>(id.substr(at + key.size()));
    }
    return 0;
}

/// What has been read of one spectrum element.
class SpectrumElement {
public:
    explicit SpectrumElement(const XmlAttributes& attributes)
        : announcedLength(ParseNumber<std::size_t>(attributes["defaultArrayLength"])) {
        scan.number = ScanNumber(attributes["id"]);
    }

    /// What a precursor element holds goes to its precursor, among which `TakeImmediatePrecursor` chooses.
    void Take(const Parameter& parameter) {
        if (precursor)
            TakeOfPrecursor(parameter);
        const auto first = [&](double& field) { field = field != 0 ? field : parameter.value; };
        switch (parameter.term) {
            case Term::MsLevel: scan.msLevel = parameter.integer; break;
            case Term::PositiveScan: scan.polarity = Polarity::Positive; break;
            case Term::NegativeScan: scan.polarity = Polarity::Negative; break;
            case Term::FilterString: filterPolarity = filterPolarity ? filterPolarity : parameter.filterPolarity; break;
            case Term::ScanStartTime: startTime = startTime.value_or(Minutes(parameter)); break;
            case Term::ElutionTime:
            case Term::RetentionTime: otherTime = otherTime.value_or(Minutes(parameter)); break;
            case Term::InverseMobility: first(scan.inverseMobility); break;
            default: TakeArrayTerm(parameter.term);
        }
    }

    /// Of the spectrum that the element names as the one the precursor was selected in; 0 where it is not known.
    void StartPrecursor(int number, int level) {
        precursor = Precursor{.named{.scanNumber = number, .msLevel = level}};
    }
    void EndPrecursor() {
        if (!precursor)
            return;
        ScanPrecursor named = precursor->named;
        named.mz = named.mz != 0 ? named.mz : precursor->isolationTarget;
        named.isolationWidth = precursor->lowerOffset + precursor->upperOffset;
        scan.precursors.push_back(named);
        precursor.reset();
    }

    int MsLevel() const { return scan.msLevel; }

    /// An array may announce a length of its own.
    void StartArray(const XmlAttributes& attributes) {
        nextArray.length = ParseNumber<std::size_t>(attributes["arrayLength"]);
    }

    void TakeArray(std::string_view base64, InflationBudget& budget) {
        const ArrayDescription array = std::exchange(nextArray, {});
        if (array.target == nullptr)
            return;
        if (array.numpress)
            throw Error("Numpress compression is not supported; convert the run without it");
        *array.target = DecodeArray(base64, array.encoding, array.length ? array.length : announcedLength, budget);
    }

    void Finish(const ScanSink& sink) {
        if (isOptical)
            return;
        if (announcedLength && scan.mz.size() != *announcedLength)
            throw Error("a scan has {} of its {} points", scan.mz.size(), *announcedLength);
        scan.retentionTime = startTime.value_or(otherTime.value_or(0));
        if (!scan.polarity)
            scan.polarity = filterPolarity;
        TakeImmediatePrecursor(scan);
        sink(std::move(scan));
    }

private:
    struct ArrayDescription {
        /// Null for an array that is of no use here.
        std::vector<double>* target = nullptr;
        ArrayEncoding encoding{};
        std::optional<std::size_t> length;
        bool numpress = false;
    };

    static double Minutes(const Parameter& time) { return time.value / (time.inMinutes ? 1 : secondsPerMinute); }

    /// Of several selected ions, the first counts.
    void TakeOfPrecursor(const Parameter& parameter) {
        ScanPrecursor& named = precursor->named;
        const auto first = [&](double& field) { field = field != 0 ? field : parameter.value; };
        switch (parameter.term) {
            case Term::OldSelectedMz:
            case Term::SelectedMz: first(named.mz); break;
            case Term::ChargeState: named.charge = named.charge != 0 ? named.charge : parameter.integer; break;
            case Term::PeakIntensity: first(named.intensity); break;
            case Term::CollisionEnergy: first(named.collisionEnergy); break;
            case Term::IsolationTarget: first(precursor->isolationTarget); break;
            case Term::IsolationLowerOffset: first(precursor->lowerOffset); break;
            case Term::IsolationUpperOffset: first(precursor->upperOffset); break;
            default: break;
        }
    }

    void TakeArrayTerm(Term term) {
        switch (term) {
            case Term::MzArray: nextArray.target = &scan.mz; break;
            case Term::IntensityArray: nextArray.target = &scan.intensities; break;
            case Term::WavelengthArray: isOptical = true; break;
            case Term::Integer32: nextArray.encoding.integers = true; [[fallthrough]];
            case Term::Float32: nextArray.encoding.bits = 32; break;
            case Term::Integer64: nextArray.encoding.integers = true; [[fallthrough]];
            case Term::Float64: nextArray.encoding.bits = 64; break;
            case Term::Zlib: nextArray.encoding.zlib = true; break;
            case Term::NumpressLinear:
            case Term::NumpressInteger:
            case Term::NumpressLogarithmic:
            case Term::NumpressLinearZlib:
            case Term::NumpressIntegerZlib:
            case Term::NumpressLogarithmicZlib: nextArray.numpress = true; break;
            default: break;
        }
    }

    /// What has been read of the precursor element that is open.
    struct Precursor {
        ScanPrecursor named;
        double isolationTarget = 0;
        double lowerOffset = 0;
        double upperOffset = 0;
    };

    Scan scan;
    std::optional<Precursor> precursor;
    std::optional<std::size_t> announcedLength;
    ArrayDescription nextArray;
    /// Some writers give the time of a scan as its elution or retention time; its start time counts where it is given.
    /// Of a spectrum combined from several scans, the first scan's time counts.
    std::optional<double> startTime;
    std::optional<double> otherTime;
    /// Some converters give the polarity only in the instrument's filter string; a term of its own counts first.
    std::optional<Polarity> filterPolarity;
    /// It is the spectrum of a UV detector.
    bool isOptical = false;
};

class DocumentHandler : public XmlHandler {
public:
    DocumentHandler(const ScanSink& sink, std::size_t documentSize)
        : sink(sink), budget(documentSize), referencesLeft(documentSize) {}

    void Start(std::string_view name, const XmlAttributes& attributes) override {
        if (name == "cvParam" && spectrum) {
            spectrum->Take(Parameter(attributes));
        } else if (name == "cvParam" && openGroup != nullptr) {
            openGroup->emplace_back(attributes);
        } else if (name == "referenceableParamGroupRef" && spectrum) {
            const std::vector<Parameter>& group = groups[std::string(attributes["ref"])];
            if (group.size() > referencesLeft)
                throw Error("its parameter groups are referred to more often than a file of its size can mean");
            referencesLeft -= group.size();
            for (const Parameter& parameter : group)
                spectrum->Take(parameter);
        } else if (name == "referenceableParamGroup") {
            openGroup = &groups[std::string(attributes["id"])];
        } else if (name == "spectrum") {
            spectrum.emplace(attributes);
            spectrumId = attributes["id"];
        } else if (name == "precursor" && spectrum) {
            const std::string_view reference = attributes["spectrumRef"];
            const auto named = levels.find(std::string(reference));
            spectrum->StartPrecursor(ScanNumber(reference), named == levels.end() ? 0 : named->second);
        } else if (name == "binaryDataArray" && spectrum) {
            spectrum->StartArray(attributes);
        }
    }

    void End(std::string_view name, std::string_view text) override {
        if (name == "binary" && spectrum) {
            spectrum->TakeArray(text, budget);
        } else if (name == "precursor" && spectrum) {
            spectrum->EndPrecursor();
        } else if (name == "spectrum" && spectrum) {
            // A precursor names the spectrum it was selected in by that spectrum's identifier. Only the levels of
            // MS/MS spectra are kept: they alone tell the stages of a scan of MS3 and beyond apart.
            if (!spectrumId.empty() && spectrum->MsLevel() > 1)
                levels.insert_or_assign(std::exchange(spectrumId, {}), spectrum->MsLevel());
            spectrum->Finish(sink);
            spectrum.reset();
        } else if (name == "referenceableParamGroup") {
            openGroup = nullptr;
        }
    }

private:
    const ScanSink& sink;
    InflationBudget budget;
    /// A parameter takes dozens of bytes, and a reference to a group of them as many: a measured run refers to fewer
    /// parameters than it has bytes, while a large group referred to again and again would keep the reading for hours.
    std::size_t referencesLeft;
    std::map<std::string, std::vector<Parameter>> groups;
    std::vector<Parameter>* openGroup = nullptr;
    std::optional<SpectrumElement> spectrum;
    std::string spectrumId;
    /// The MS level of each spectrum read, by its identifier.
    std::map<std::string, int> levels;
};

}  // namespace

void ReadMzMlScans(std::string_view document, const ScanSink& sink) {
    DocumentHandler handler(sink, document.size());
    ParseXml({document}, handler);
}

}  // namespace zarnms::formats
