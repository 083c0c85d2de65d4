// MassBank records: text spectra with keys of their own, a table of three columns, and "//" at the end.

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "formats/text/entry_keys.h"
#include "formats/text/outside_text.h"
#include "formats/text/peak_list.h"
#include "formats/text/readers.h"

namespace zarnms::formats {
namespace {

constexpr std::string_view recordEnd = "//";
constexpr std::string_view peakTableKey = "PK$PEAK";

constexpr std::string_view focusedIonKey = "MS$FOCUSED_ION";
/// Keys whose value begins with the real key, as in "CH$LINK: CAS 58-08-2".
constexpr std::string_view groupKeys[] = {"CH$LINK", "AC$MASS_SPECTROMETRY", "AC$CHROMATOGRAPHY", focusedIonKey};

/// The keys that are taken, and what text spectra call them.
constexpr KeyAndValue usualKeys[] = {
    {"ACCESSION", "Accession"},
    {"AUTHORS", "Authors"},
    {"LICENSE", "License"},
    {"COMMENT", "Comment"},
    {"CH$NAME", "Name"},
    {"CH$FORMULA", "Formula"},
    {"CH$EXACT_MASS", "ExactMass"},
    {"CH$SMILES", "SMILES"},
    {"CAS", "CAS#"},
    {"INCHIKEY", "InChIKey"},
    {"AC$INSTRUMENT", "Instrument"},
    {"AC$INSTRUMENT_TYPE", "Instrument_type"},
    {"MS_TYPE", "Spectrum_type"},
    {"ION_MODE", "Ion_mode"},
    {"IONIZATION", "Ionization"},
    {"COLLISION_ENERGY", "Collision_energy"},
    {"KOVATS_RTI", "RI"},
    {"RETENTION_INDEX", "RI"},
    {"RETENTION_TIME", "RT"},
    {"PRECURSOR_M/Z", "PrecursorMZ"},
    {"PRECURSOR_TYPE", "Precursor_type"},
    {"PK$NUM_PEAK", "Num Peaks"},
};

void Describe(EntryBuilder& builder, KeyAndValue item) {
    if (std::ranges::count(groupKeys, item.key) > 0)
        item = SplitKey(item.value, ' ').value_or(item);
    const auto* usual = std::ranges::find(usualKeys, item.key, &KeyAndValue::key);
    if (usual == std::end(usualKeys))
        return;
    if (usual->value == "PrecursorMZ")  // Slashes part the precursors of an MSn spectrum.
        builder.Add(usual->value, item.value.substr(item.value.rfind('/') + 1));
    else
        builder.Add(usual->value, item.value);
}

Spectrum ParseRecord(std::string_view record) {
    EntryBuilder builder;
    std::vector<AccuratePeak> peaks;
    bool inPeakTable = false;
    // Older records name the precursor's type only as the type of the focused ion.
    std::optional<std::string_view> ionType;
    bool hasPrecursorType = false;
    while (const auto line = TakeLine(record)) {
        if (Trim(*line).empty())
            continue;
        if (const auto item = IsLetter(line->front()) ? SplitKey(*line, ':') : std::nullopt) {
            inPeakTable = item->key == peakTableKey;
            const auto focused = item->key == focusedIonKey ? SplitKey(item->value, ' ') : std::nullopt;
            if (focused && focused->key == "ION_TYPE")
                ionType = focused->value;
            hasPrecursorType |= focused && focused->key == "PRECURSOR_TYPE";
            Describe(builder, *item);
        } else if (inPeakTable) {
            ParseLonePeak(*line, peaks);
        }
    }
    if (ionType && !hasPrecursorType)
        builder.Add("Precursor_type", *ionType);
    // The third column is the intensity again, on another scale.
    for (AccuratePeak& peak : peaks)
        peak.annotation.clear();
    return builder.Finish(std::move(peaks));
}

}  // namespace

std::unique_ptr<SpectrumReader> OpenMassBank(std::string_view text) {
    EntryCollector records(text);
    for (std::string_view rest = text; const auto line = TakeLine(rest);) {
        if (Trim(*line) == recordEnd)
            records.EndAt(*line);
        else if (line->starts_with("ACCESSION:") || (!records.IsOpen() && !Trim(*line).empty()))
            records.StartAt(*line);
    }
    return MakeReader(text, records.Finish(), ParseRecord);
}

}  // namespace zarnms::formats
