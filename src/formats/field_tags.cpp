/*
 * Turns numbered fields into lines of text and back, and finds the names they are shown under. The
 * enum values are at once the numbers in the lines and the positions in the name tables, so the
 * order of a table is part of the format's meaning. Both kinds of field share one parser, and a
 * tagged line differs only by the mark in front.
 */
#include "formats/field_tags.h"

#include <fmt/format.h>

#include <array>

#include "base/numbers.h"

namespace zarnms::formats {
namespace {

constexpr std::string_view tagMark = "$:";
constexpr std::size_t numberWidth = 2;

// clang-format off
constexpr auto tagNames = std::to_array<std::string_view>({
    "Spectrum type", "Compound type", "Ion name", "Precursor type", "Precursor m/z", "Collision energy",
    "Instrument type", "Instrument", "Special fragmentation", "Sample inlet", "Ionization", "Ion mode", "Collision gas",
    "Pressure", "Mass range", "Maximum intensity", "In-source voltage", "Notes", "", "Ion Formula", "Ion MW", "Charge",
    "Salt", "Known impurity", "Related CAS#", "Salt/Mix CAS#", "Peptide sequence", "Peptide mods", "InChIKey", "",
    "MSn pathway", "Info"});

constexpr auto experimentalNames = std::to_array<std::string_view>({
    "Inventory number", "RI", "RT min", "Date", "Sample introduction method", "Inlet type", "Split ratio",
    "Inlet  temp", "Program type", "Start temp", "Initial hold", "Heat rate", "End temp", "Final hold",
    "Program description", "Column Brand name", "Active phase", "Column class", "Column length", "Column diameter",
    "Phase thickness", "Carrier gas", "Gas flow", "Transfer line temp", "MS source temp", "MSD name", "MSD S/N",
    "User name", "Data File", "Source", "Column type", "Substrate", "Data type"});
// clang-format on

static_assert(tagNames.size() == static_cast<std::size_t>(Tag::Info) + 1);
// This catches a name too many or too few, but not two that have changed places.
static_assert(experimentalNames.size() == static_cast<std::size_t>(Experimental::DataType) + 1);

template <typename Number>
std::optional<Field<Number>> ParseNumbered(std::string_view line) {
    // The number is exactly two characters wide and the value follows without a separator:
    // "04343.2" is field 4 with the value "343.2".
    const int number = LeadingNumber<int>(line.substr(0, numberWidth));
    if (line.size() < numberWidth || number < 0)
        return std::nullopt;
    return Field<Number>{static_cast<Number>(number), std::string(line.substr(numberWidth))};
}

}  // namespace

// Numbers beyond the table, such as `Tag::Status` or one read from a line, have no name and must
// not index it.
std::string_view FieldName(Tag number) {
    const auto index = static_cast<std::size_t>(number);
    return index < tagNames.size() ? tagNames[index] : "";
}

std::string_view FieldName(Experimental number) {
    const auto index = static_cast<std::size_t>(number);
    return index < experimentalNames.size() ? experimentalNames[index] : "";
}

std::string ToLine(const Field<Tag>& field) {
    // The padding to two digits is needed for reading back: "$:4343.2" would be taken for field
    // 43.
    return fmt::format("{}{:02}{}", tagMark, static_cast<int>(field.number), field.value);
}

std::string ToLine(const Field<Experimental>& field) {
    return fmt::format("{:02}{}", static_cast<int>(field.number), field.value);
}

std::optional<Field<Tag>> ParseTaggedLine(std::string_view line) {
    return line.starts_with(tagMark) ? ParseNumbered<Tag>(line.substr(tagMark.size())) : std::nullopt;
}

// No mark sets these lines apart, so any text that begins with two digits passes.
std::optional<Field<Experimental>> ParseExperimentalLine(std::string_view line) {
    return ParseNumbered<Experimental>(line);
}

}  // namespace zarnms::formats
