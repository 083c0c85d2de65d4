/*
 * Translates between the keys that text files spell in many ways and the meanings the program
 * gives them. `MeaningOf` looks a key up in a map that is filled once, from the table and then
 * from the fields' display names. `SpellingOf` goes the other way, without the map: it takes the
 * first spelling of the table row, or else the display name. Keys meet in the form that `PlainKey`
 * gives, so case, blanks and punctuation make no difference to a lookup.
 */
#include "formats/text/key_table.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "formats/text/outside_text.h"

namespace zarnms::formats {
namespace {

// One row per meaning. A spelling cannot contain a blank, but "Num_Peaks" also matches "Num
// Peaks", since both are compared as "numpeaks".
struct KeySpellings {
    KeyMeaning meaning;
    /// Blank-separated; writers use the first.
    std::string_view spellings;
};

/// Besides these, every field answers to its display name.
const KeySpellings keyTable[] = {
    {Key::Name, "Name CompoundName"},
    {Key::Synonym, "Synon Synonym Synonyms MST_N"},
    {Key::Comment, "Comments Comment"},
    {Key::Contributor, "Contributor"},
    {Key::Formula, "Formula MolecularFormula MolForm Form"},
    {Key::MolecularWeight, "MW MolecularWeight MolWeight NominalMass"},
    {Key::ExactMass, "ExactMass MonoisotopicMass"},
    {Key::Cas, "CAS# CASNo CASRN CASNumber CASRegistryNo"},
    {Key::RegistryNumber, "ZARN# ZARNNo"},
    {Key::Id, "DB# ID"},
    {Key::CompoundId, "Compound_ID"},
    {Key::CompoundHash, "Compound_Hash"},
    {Key::RetentionIndex, "Retention_index RI Kovats KovatsRI KovatsIndex"},
    {Key::PredictedRetentionIndex, "Predicted_RI"},
    {Key::RetentionSeconds, "RTInSeconds"},
    {Key::MsLevel, "MSLevel"},
    {Key::NumberedExperimental, "Experimental"},
    {Key::AccurateMz, "Accurate_mz"},
    {Key::PeakCount, "Num_Peaks NumberOfPeaks PeakCount"},
    {Tag::PrecursorMz, "PrecursorMZ PepMass PrecursorMass SelectedIonMZ"},
    {Tag::PrecursorType, "Precursor_type Adduct AdductIonName AdductType"},
    {Tag::InstrumentType, "Instrument_type SourceInstrument SpectrometerType"},
    {Tag::Instrument, "Instrument SpectrometerDataSystem"},
    {Tag::SampleInlet, "Sample_inlet Inlet"},
    {Tag::IonMode, "Ion_mode Polarity IonPolarity"},
    {Tag::Ionization, "Ionization IonizationMode Ionisation"},
    {Tag::Smiles, "SMILES CanonicalSMILES ComputedSMILES"},
    {Tag::Charge, "Charge PrecursorCharge"},
    {Tag::PeptideSequence, "Peptide_sequence Seq"},
    {Experimental::InventoryNumber, "Inventory_number Accession SpectrumID"},
    {Experimental::RetentionIndex, "Measured_RI"},
    {Experimental::RetentionTime, "RT_min RT RetentionTime RTInMinutes"},
    {Experimental::DataFile, "Data_File FileName"},
    {Experimental::Source, "Source Author Authors Origin"},
};

// Casts every number from 0 to `last` to the enumeration, so a field numbered after `last` is not
// found by its display name.
template <typename Number>
void AddDisplayNames(std::unordered_map<std::string, KeyMeaning>& meanings, Number last) {
    for (int i = 0; i <= static_cast<int>(last); ++i) {
        // An empty name would be entered under the empty plain key, which a key of punctuation
        // alone, such as "--", also has.
        if (const std::string_view name = FieldName(static_cast<Number>(i)); !name.empty())
            meanings.emplace(PlainKey(name), static_cast<Number>(i));
    }
}

// The order matters, as `emplace` keeps the meaning that is already there: a table row wins over a
// display name, and a `Tag` over an `Experimental` field of the same name.
std::unordered_map<std::string, KeyMeaning> CollectMeanings() {
    std::unordered_map<std::string, KeyMeaning> meanings;
    for (const KeySpellings& row : keyTable) {
        for (const std::string_view spelling : Words(row.spellings))
            meanings.emplace(PlainKey(spelling), row.meaning);
    }
    AddDisplayNames(meanings, Tag::Info);
    AddDisplayNames(meanings, Experimental::DataType);
    return meanings;
}

}  // namespace

KeyMeaning MeaningOf(std::string_view key) {
    static const auto meanings = CollectMeanings();
    const auto found = meanings.find(PlainKey(key));
    return found == meanings.end() ? KeyMeaning() : found->second;
}

// `meaning` must not be `std::monostate`: no row has it, and `std::get` would throw. A `Key`
// without a row would throw too, so a new one needs its row in the table.
std::string SpellingOf(KeyMeaning meaning) {
    if (const auto* row = std::ranges::find(keyTable, meaning, &KeySpellings::meaning); row != std::end(keyTable))
        return std::string(row->spellings.substr(0, row->spellings.find(' ')));
    const auto* tag = std::get_if<Tag>(&meaning);
    return ReplaceAll(tag ? FieldName(*tag) : FieldName(std::get<Experimental>(meaning)), " ", "_");
}

}  // namespace zarnms::formats
