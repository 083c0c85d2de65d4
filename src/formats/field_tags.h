#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnms::formats {

/// The numbers of the tagged fields, which describe a spectrum. Numbers up to 99 that have no name here are kept too.
enum class Tag : std::uint8_t {
    SpectrumType = 0,
    CompoundType = 1,
    IonName = 2,
    PrecursorType = 3,
    PrecursorMz = 4,
    CollisionEnergy = 5,
    InstrumentType = 6,
    Instrument = 7,
    SpecialFragmentation = 8,
    SampleInlet = 9,
    Ionization = 10,
    IonMode = 11,
    CollisionGas = 12,
    Pressure = 13,
    MassRange = 14,
    MaximumIntensity = 15,
    InSourceVoltage = 16,
    Notes = 17,
    Smiles = 18,  ///< Never shown; the editor passes it through.
    IonFormula = 19,
    IonMass = 20,
    Charge = 21,
    Salt = 22,
    KnownImpurity = 23,
    RelatedCas = 24,
    SaltMixCas = 25,
    PeptideSequence = 26,
    PeptideMods = 27,
    InchiKey = 28,
    /// The editor's form of `Spectrum::retentionIndexes`. Only the program's records hold it as a field.
    RetentionIndexes = 29,
    MsnPathway = 30,
    Info = 31,
    Status = 32,
};

/// The numbers of the experimental fields, which describe how a spectrum was measured.
enum class Experimental : std::uint8_t {
    InventoryNumber = 0,
    RetentionIndex = 1,
    RetentionTime = 2,  ///< In minutes.
    Date = 3,
    SampleIntroduction = 4,
    InletType = 5,
    SplitRatio = 6,
    InletTemperature = 7,
    ProgramType = 8,
    StartTemperature = 9,
    InitialHold = 10,
    HeatRate = 11,
    EndTemperature = 12,
    FinalHold = 13,
    ProgramDescription = 14,
    ColumnBrand = 15,
    ActivePhase = 16,
    ColumnClass = 17,
    ColumnLength = 18,
    ColumnDiameter = 19,
    PhaseThickness = 20,
    CarrierGas = 21,
    GasFlow = 22,
    TransferLineTemperature = 23,
    SourceTemperature = 24,
    DetectorName = 25,
    DetectorSerialNumber = 26,
    UserName = 27,
    DataFile = 28,
    Source = 29,
    ColumnType = 30,
    Substrate = 31,
    DataType = 32,
};

template <typename Number>
struct Field {
    Number number{};
    std::string value;

    bool operator==(const Field&) const = default;
};

/// Numbered texts in ascending order of their numbers. A number may occur more than once.
template <typename Number>
class FieldList {
public:
    /// The first value of that number, or an empty text.
    std::string_view Get(Number number) const {
        const auto found = std::ranges::find(fields, number, &Field<Number>::number);
        return found == fields.end() ? std::string_view() : found->value;
    }

    bool Has(Number number) const { return !Get(number).empty(); }

    /// Adds a value after those of the same number. An empty value is not added.
    void Add(Number number, std::string_view value) {
        if (!value.empty()) {
            fields.insert(std::ranges::upper_bound(fields, number, {}, &Field<Number>::number),
                          {number, std::string(value)});
        }
    }

    /// Replaces every value of that number.
    void Set(Number number, std::string_view value) {
        const std::string copy(value);
        Remove(number);
        Add(number, copy);
    }

    void Remove(Number number) {
        std::erase_if(fields, [number](const Field<Number>& field) { return field.number == number; });
    }

    auto begin() const { return fields.begin(); }
    auto end() const { return fields.end(); }
    std::size_t size() const { return fields.size(); }
    bool empty() const { return fields.empty(); }

    bool operator==(const FieldList&) const = default;

private:
    std::vector<Field<Number>> fields;
};

/// The name under which a field is shown; empty for one that is not shown by name.
std::string_view FieldName(Tag number);
std::string_view FieldName(Experimental number);

/// A field as a line of a text list: "$:", two digits and the value for a tagged field, two digits and the value for
/// an experimental one.
std::string ToLine(const Field<Tag>& field);
std::string ToLine(const Field<Experimental>& field);

/// Nothing for a line that is not of that form, such as a synonym.
std::optional<Field<Tag>> ParseTaggedLine(std::string_view line);
std::optional<Field<Experimental>> ParseExperimentalLine(std::string_view line);

}  // namespace zarnms::formats
