/*
 * Gathers what is known of one compound beside its spectrum's own record and puts the retention
 * part into text. `GatherCompoundFacts` drives the rest: it fills the general facts first and goes
 * on to retention only when a record limit is given and the spectrum has no precursor m/z.
 * Retention records are looked up by key, pass through `FormatRIRecords`, which labels their
 * fields, and end in `CRIRecordList::GetText`, which numbers them.
 */
#include "display/model/compound_facts.h"

#include <array>

#include "common/engine_client/compound_databases.h"
#include "common/engine_client/estimates.h"
#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_texts.h"
#include "engine/databases/retention_database.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

/// In the order of `engine::RiField`.
constexpr std::array<const char*, engine::riFieldCount> fieldFormats{
    "Value: %s iu\n",     "Column Type: %s\n", "Column Class: %s\n",    "Active Phase: %s\n",    "Column Length: %s\n",
    "Carrier Gas: %s\n",  "Substrate: %s\n",   "Column Diameter: %s\n", "Phase Thickness: %s\n", "Data Type: %s\n",
    "Program Type: %s\n", "Start T: %s\n",     "End T: %s\n",           "Heat Rate: %s\n",       "Start Time: %s\n",
    "End Time: %s\n",     "Description: %s\n", "Source: %s\n",
};

// Below 2000000 the number itself follows the U; from there on the count restarts behind an R. So
// 1999999 gives U1999999, 2000000 gives R0 and 2000005 gives R5.
std::string RegistryKey(std::uint32_t number) {
    constexpr std::uint32_t secondSeries = 2000000;
    return number < secondSeries ? 'U' + std::to_string(number) : 'R' + std::to_string(number - secondSeries);
}

engine::RiRecords FindRetentionRecords(const engine::RetentionDatabase& database, const CSpectrum& spectrum,
                                       int limit) {
    if (spectrum->casNumber != 0) {
        engine::RiRecords found = database.RI_GetRIRecords('C' + std::to_string(spectrum->casNumber), limit);
        // Tests the total, not the returned records, whose number `limit` may have cut. A CAS
        // number without records falls through to the registry key.
        if (found.total > 0)
            return found;
    }
    return database.RI_GetRIRecords(RegistryKey(spectrum->registryNumber), limit);
}

void AddRetentionFacts(const CSearchEngine& engine, const CSpectrum& spectrum, int limit, CompoundFacts& facts) {
    // Only the lookup needs the database; the estimate and the prediction below are given without
    // it.
    if (engine.HasRetentionIndexDatabase()) {
        facts.retentionRecords =
            FormatRIRecords(FindRetentionRecords(*engine.Databases().retention, spectrum, limit)).GetText();
    }
    if (const auto estimate = EstimateRetentionIndex(spectrum))
        facts.estimatedRetentionIndex = estimate->text;
    // A predicted value of 0 stands for no prediction and leaves the field unset.
    if (const PredictedRi predicted = spectrum->GetPredictedRi(); predicted.value != 0) {
        facts.predictedRetentionIndex = Sprintf("Value: %d iu\nConfidence interval :  %d(50%%) %d(95%%) iu\n",
                                                predicted.value, predicted.interval50, predicted.interval95);
    }
}

}  // namespace

QString CRIRecordList::GetText() const {
    QString text;
    int number = 0;
    // No separator is added, since each entry from `FormatRIRecords` already ends in a blank line.
    for (const QString& entry : entries)
        text += Sprintf("%d. %s", ++number, entry);
    return text;
}

CRIRecordList FormatRIRecords(const engine::RiRecords& found) {
    CRIRecordList list{found.total, {}};
    for (const engine::RiRecord& record : found.records) {
        QString entry;
        // One index serves both the formats and the record's fields, so a format out of place
        // would put a wrong label on a value.
        for (std::size_t field = 0; field < fieldFormats.size(); ++field) {
            if (!record.fields[field].empty())
                entry += Sprintf(fieldFormats[field], FromCp1252(record.fields[field]));
        }
        list.entries += entry + '\n';
    }
    // Marks a list that the limit has cut: with 12 records in the database and 5 entries, the
    // fifth ends in the mark. An empty list has no last entry to carry it.
    if (!list.entries.empty() && list.entries.size() < list.total)
        list.entries.back() += "<...>\n";
    return list;
}

CompoundFacts GatherCompoundFacts(const CSearchEngine& engine, const CSpectrum& spectrum,
                                  std::optional<int> retentionRecords) {
    CompoundFacts facts;
    facts.sourceName = engine.Libraries().GetSourceName(spectrum->locator);
    facts.commentKeyGroups = engine.Settings().GetShownCommentFields();
    facts.statusLog = ReadSpectrumComment(spectrum->locator);
    facts.references = ReadSpectrumLongText(spectrum);
    if (const auto databases = engine.OtherDatabaseList().LookupOtherDatabaseList(spectrum->registryNumber)) {
        for (const auto& [name, value] : *databases)
            facts.otherDatabases.push_back({name, value});
    }
    // `allRetentionRecords` is -1 but still a set value, so it passes this test; only an empty
    // optional turns retention off.
    if (retentionRecords && spectrum.PrecursorMz() == 0)
        AddRetentionFacts(engine, spectrum, *retentionRecords, facts);
    return facts;
}

}  // namespace zarnms
