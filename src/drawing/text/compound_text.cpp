/*
 * Writes what is known of a spectrum as a sequence of text blocks into a `CInfoTextWriter`.
 * `AddCompoundInfo` fixes the order of the blocks and calls one helper for each; the helpers share
 * no state but the writer, so the order of calls is the order of the text. Some blocks depend on
 * an option, others only on whether there is data for them. A title or text leaves its line open
 * until `EndLine`, which is how several values come to stand on one line.
 */
#include "drawing/text/compound_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chem/cas_number.h"
#include "common/spectrum/experimental_fields.h"
#include "common/spectrum/mass_decimals.h"
#include "common/spectrum/spectrum.h"
#include "common/text/words.h"
#include "common/view/list_view_props.h"
#include "formats/spectrum_record.h"

namespace zarnms {
namespace {

constexpr std::size_t largestPeakCount = 10;
// The position of a label is the index of its field in a reference record, so the order here must
// follow that of the records.
constexpr std::array referenceLabels{"Dataset",   "Contributor", "Number of Files", "Source",
                                     "Reference", "Title",       "Authors"};

void WriteHeading(CInfoTextWriter& writer, const QString& title) {
    writer.AddTitle(title);
    writer.EndLine();
}

void WriteLine(CInfoTextWriter& writer, const QString& text) {
    writer.AddText(text);
    writer.EndLine();
}

void WriteField(CInfoTextWriter& writer, const QString& title, const QString& text) {
    writer.AddTitle(title);
    WriteLine(writer, text);
}

// An empty list writes nothing, not even the title. The test is on the list, not on its strings: a
// caller that passes `{value}` gets the title even when the value is empty.
void WriteBlock(CInfoTextWriter& writer, const QString& title, const QStringList& lines) {
    if (!lines.isEmpty()) {
        WriteHeading(writer, title);
    }
    for (const QString& line : lines) {
        WriteLine(writer, line);
    }
}

/// A mass kept in hundredths is too coarse to be called exact.
bool HasExactMass(const CSpectrum& spectrum) {
    // Compared with the mass as stored, not with the decoded one. Both ends are included, so 0 and
    // 0xFFFFFFFF fail, and `WriteNumbers` then leaves the exact mass out.
    constexpr std::uint32_t firstDouble = 0x40000000;
    constexpr std::uint32_t lastDouble = 0xFFFFFFFE;
    return spectrum->exactMass >= firstDouble && spectrum->exactMass <= lastDouble;
}

// Puts all numbers on one line, which the "DB:" field at the end closes. The nominal mass and the
// ID show "N/A" when they are missing, while the other numbers are left out.
void WriteNumbers(CInfoTextWriter& writer, const CSpectrum& spectrum, const QString& sourceName) {
    const auto add = [&](const QString& title, const QString& value) {
        writer.AddTitle(title);
        writer.AddText(value + u' ');
    };
    const QString notAvailable = " N/A";
    add("MW:", spectrum->nominalMass >= 1 ? QString::number(spectrum->nominalMass) : notAvailable);
    if (HasExactMass(spectrum)) {
        // The decoded mass is printed, but the number of decimals comes from the stored form,
        // which tells how precise it is.
        add("Exact Mass:", QString::number(spectrum.ExactMass(), 'f', CountSignificantDecimals(spectrum->exactMass)));
    }
    if (spectrum->HasCasNumber()) {
        add("CAS#:", QString::fromStdString(chem::Cas2Str(spectrum->casNumber)));
    }
    if (spectrum->registryNumber != 0) {
        add("ZARN#:", QString::number(spectrum->registryNumber));
    }
    add("ID#:", spectrum->idNumber != 0 ? QString::number(spectrum->idNumber) : notAvailable);
    WriteField(writer, "DB:", sourceName);
}

// Each group of keys gets a line of its own. What the groups did not take follows as "Comment:",
// which is written even when nothing remains.
void WriteComment(CInfoTextWriter& writer, const CSpectrum& spectrum, const QStringList& keyGroups) {
    const CommentValues values = spectrum.FindCommentValues(keyGroups);
    for (const auto& group : values.groups) {
        for (const auto& [key, value] : group) {
            writer.AddTitle(key + u':');
            writer.AddText(value + u' ');
        }
        writer.EndLine();
    }
    WriteField(writer, "Comment:", values.remainder);
}

void WriteIdentification(CInfoTextWriter& writer, const CSpectrum& spectrum, const CompoundFacts& facts) {
    WriteField(writer, "Name:", spectrum.DisplayName());
    std::vector<LabelledField> fields = ListTaggedFields(spectrum->taggedFields);
    // Precursor fields stand right below the name; the list in `fields` is written at the very
    // end, after the comment.
    for (const auto& [label, value] : ListPrecursorFields(fields)) {
        WriteField(writer, label, value);
    }
    if (!spectrum->formula.isEmpty()) {
        writer.AddTitle("Formula:");
        writer.AddFormula(spectrum->formula);
        writer.EndLine();
    }
    WriteNumbers(writer, spectrum, facts.sourceName);
    // The hash is shown only together with an ID, so a record whose ID is 0 shows neither.
    if (spectrum->compoundId != 0) {
        WriteField(writer, "Compound_ID:", QString::number(spectrum->compoundId));
        WriteField(writer, "Compound_Hash:", spectrum->compoundHash);
    }
    if (!spectrum->contributor.isEmpty()) {
        WriteField(writer, "Contributor:", spectrum->contributor);
    }
    if (!spectrum->comment.isEmpty()) {
        WriteComment(writer, spectrum, facts.commentKeyGroups);
    }
    for (const auto& [label, value] : fields) {
        WriteField(writer, label, value);
    }
}

// Numbers the records and labels their fields by position. A record of the three fields A, B and C
// reads "1. Dataset: A", "Contributor: B" and "Number of Files: C". The number advances only for
// records that have fields, so skipped ones leave no gap.
void WriteReferences(CInfoTextWriter& writer, const QStringList& records) {
    if (!records.isEmpty()) {
        WriteHeading(writer, "References");
    }
    int number = 0;
    for (const QString& record : records) {
        const QStringList fields = SplitTabFields(record);
        if (fields.isEmpty()) {
            continue;
        }
        writer.AddText(QString::number(++number) + ". ");
        // Stops at the shorter of the two lists: missing fields get no label, and fields beyond
        // the last label are dropped.
        for (qsizetype i = 0; i < std::min<qsizetype>(fields.size(), referenceLabels.size()); ++i) {
            WriteLine(writer, QString(referenceLabels[i]) + ": " + fields[i]);
        }
        writer.EndLine();
    }
}

/// A record of a structure alone holds one peak of intensity 0.
bool AreWorthListing(const std::vector<AnnotatedPeak>& peaks) {
    // Two or more peaks pass whatever their intensities. The size is tested before `front()`, so
    // an empty list is simply refused.
    return peaks.size() > 1 || (peaks.size() == 1 && peaks.front().IntensityValue() > 0);
}

// Works on its own copy of the peaks, which it may sort and cut. The stable sort keeps peaks of
// equal intensity in their given order: 50, 999, 50 becomes 999, the first 50, the second 50.
void WriteLargestPeaks(CInfoTextWriter& writer, std::vector<AnnotatedPeak> peaks, const CompoundTextOptions& options) {
    std::ranges::stable_sort(peaks, std::greater{}, &AnnotatedPeak::IntensityValue);
    peaks.resize(std::min(peaks.size(), largestPeakCount));
    if (AreWorthListing(peaks)) {
        WriteHeading(writer, QString("%1 largest peaks:").arg(peaks.size()));
        writer.WritePeakLines(peaks, options.columns, options.byRows);
    }
}

void WriteIntensityList(CInfoTextWriter& writer, std::vector<AnnotatedPeak> peaks, const CompoundTextOptions& options) {
    // The intensity is rounded before the comparison: with a threshold of 10, a peak of 9.5 stays
    // and one of 9.4 goes. The heading counts the peaks that stay, and its note the ones removed.
    const std::size_t hidden = std::erase_if(
        peaks, [&](const AnnotatedPeak& peak) { return std::round(peak.IntensityValue()) < options.noiseThreshold; });
    if (!AreWorthListing(peaks)) {
        return;
    }
    const QString note = hidden == 0   ? QString()
                         : hidden == 1 ? QString(" (1 low intensity peak is not shown)")
                                       : QString(" (%1 low intensity peaks are not shown)").arg(hidden);
    WriteHeading(writer, QString("%1 m/z Values and Intensities%2:").arg(peaks.size()).arg(note));
    // A single annotated peak switches the whole list to the annotated form, which takes no
    // account of `columns` and `byRows`.
    if (std::ranges::all_of(peaks, &QString::isEmpty, &AnnotatedPeak::annotation)) {
        writer.WritePeakLines(peaks, options.columns, options.byRows);
    } else {
        writer.WriteAnnotatedPeaks(peaks);
    }
}

void WriteSynonyms(CInfoTextWriter& writer, const QStringList& synonyms, bool runOn) {
    WriteHeading(writer, "Synonyms:");
    if (synonyms.isEmpty()) {
        WriteLine(writer, "no synonyms.");
    }
    // Numbers start at 1, hence the index `number - 1`. Run-on synonyms each end in "; ", the last
    // one too, and share a line that is closed after the last.
    for (int number = 1; number <= synonyms.size(); ++number) {
        writer.AddItemNumber(number);
        writer.AddText(synonyms[number - 1] + (runOn ? "; " : ""));
        if (!runOn || number == synonyms.size()) {
            writer.EndLine();
        }
    }
}

void WriteOtherDatabases(CInfoTextWriter& writer, const std::vector<CompoundFacts::DatabaseEntry>& entries) {
    if (!entries.empty()) {
        WriteHeading(writer, "Other DBs:");
    }
    for (const auto& [name, value] : entries) {
        WriteBlock(writer, "-----" + name + "-----", {value});
    }
}

void WriteExperimentalFields(CInfoTextWriter& writer, const CSpectrum& spectrum) {
    const std::vector<FieldRow> rows = ParseExperimentalFields(spectrum->experimentalFields);
    if (!rows.empty()) {
        writer.EndLine();
    }
    for (const FieldRow& row : rows) {
        WriteField(writer, row.name, ": " + row.value);
    }
    // Written without any rows as well, so this line end always separates the blocks before and
    // after.
    writer.EndLine();
}

void WriteMeasuredRetention(CInfoTextWriter& writer, const std::vector<RetentionIndexEntry>& entries) {
    if (entries.empty()) {
        return;
    }
    WriteHeading(writer, "Experimental RI median±deviation (#data)");
    for (const RetentionIndexEntry& entry : entries) {
        writer.WriteRetentionIndex(entry);
    }
    writer.EndLine();
}

// Tests each string itself, because `WriteBlock` would print the title above an empty one.
void WriteLookedUpRetention(CInfoTextWriter& writer, const CompoundFacts& facts) {
    if (!facts.estimatedRetentionIndex.isEmpty()) {
        WriteBlock(writer, "Estimated semi-standard non-polar retention index (n-alkane scale):",
                   {facts.estimatedRetentionIndex});
    }
    if (!facts.predictedRetentionIndex.isEmpty()) {
        WriteBlock(writer, "AI predicted semi-standard non-polar retention index (n-alkane scale):",
                   {facts.predictedRetentionIndex});
    }
    if (!facts.retentionRecords.isEmpty()) {
        WriteHeading(writer, "Retention index.");
        writer.AddMarkup(facts.retentionRecords);
        writer.EndLine();
    }
}

}  // namespace

CompoundTextOptions CompoundTextOptions::From(const CSpectTextViewProp& settings, int columns) {
    return {.compound = settings.compound,
            .tenPeaks = settings.tenPeaks,
            .intensityList = settings.intensityList,
            .synonyms = settings.synonyms,
            .otherDatabases = settings.otherDatabases,
            .retentionIndices = settings.retentionIndices,
            .columns = columns,
            .byRows = settings.arrangement == PeakArrangement::Rows,
            .noiseThreshold = settings.noise * formats::baseAbundance / 100,
            .wrapSynonyms = settings.wrapSynonyms};
}

// The two peak blocks each fetch the peaks anew, since one sorts and cuts its copy and the other
// removes weak peaks. `retentionIndices` governs the measured values alone; looked-up ones appear
// whenever `facts` holds them.
void CInfoTextWriter::AddCompoundInfo(const CSpectrum& spectrum, const CompoundTextOptions& options,
                                      const CompoundFacts& facts) {
    if (options.compound) {
        WriteIdentification(*this, spectrum, facts);
    }
    WriteBlock(*this, "Status Log:", facts.statusLog);
    WriteReferences(*this, facts.references);
    if (options.tenPeaks) {
        WriteLargestPeaks(*this, spectrum->GetTextPeaks(), options);
    }
    if (options.intensityList) {
        WriteIntensityList(*this, spectrum->GetTextPeaks(), options);
    }
    if (options.synonyms) {
        WriteSynonyms(*this, spectrum.GetDisplaySynonyms(), options.wrapSynonyms);
    }
    if (options.otherDatabases) {
        WriteOtherDatabases(*this, facts.otherDatabases);
    }
    WriteExperimentalFields(*this, spectrum);
    if (options.retentionIndices) {
        WriteMeasuredRetention(*this, spectrum->retentionIndexes);
    }
    WriteLookedUpRetention(*this, facts);
}

}  // namespace zarnms
