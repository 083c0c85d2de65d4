/*
 * Packs the charge, name, residues and tag text of every spectrum into one string of records, with
 * a table of where each record starts. `Build` writes both as index sections, and `Fits` and
 * `RowsOf` state what they must satisfy. `TextIndex` reads them in place and makes records in
 * memory for the spectra that the index lists as added. `Of` decodes one record, so its reads must
 * follow the order of the writes in `MakeRecord`.
 */
#include "engine/lookup/text_index.h"

#include <algorithm>
#include <utility>

#include "base/binary_stream.h"
#include "engine/constraints/peptide_pattern.h"
#include "engine/constraints/tag_query.h"
#include "engine/library/library.h"
#include "formats/spectrum_record.h"

namespace zarnms::engine {
namespace {

enum Section { Starts, Records };

std::string MakeRecord(const formats::Spectrum& spectrum) {
    BinaryWriter record;
    record.WriteInt(spectrum.Charge());
    record.WriteString(spectrum.name);
    record.WriteString(PeptideResidues(spectrum));
    // The tags go last and without a count, since `Of` takes all that remains as the tags.
    record.WriteBytes(TagText(spectrum));
    return record.Bytes();
}

void Build(const Library& library, IndexWriter& writer, Progress& progress) {
    std::vector<std::uint64_t> starts;
    std::string records;
    library.ForEach(
        [&](int number, const formats::Spectrum& spectrum) {
            // Gives skipped numbers an empty record. With spectra 1 and 3 of 10 and 20 bytes, the
            // starts become 0, 10, 10 and finally 30, so number 2 spans 10 to 10. This needs
            // ascending numbers.
            starts.resize(static_cast<std::size_t>(number), records.size());
            records += MakeRecord(spectrum);
        },
        progress);
    starts.push_back(records.size());
    writer.Add(std::move(starts));
    writer.Add(std::move(records));
}

/// A start for each spectrum up to the last that was not deleted, and one for the end of its record.
bool Fits(const IndexShape& shape) {
    const std::size_t starts = shape.Rows<std::uint64_t>(Starts);
    return shape.sections.size() == 2 && starts >= 1 && std::cmp_less_equal(starts - 1, shape.highestNumber);
}

/// The records follow each other in the order of the numbers, within their section.
RowCheck RowsOf(std::size_t section) {
    if (section != Starts)
        return {};
    return {sizeof(std::uint64_t), [](const IndexShape& shape, std::string_view rows, std::size_t) {
                const auto starts = SectionAs<std::uint64_t>(rows);
                // Sorted starts keep the length that `Record` subtracts from going below zero.
                return std::ranges::is_sorted(starts) &&
                       (starts.empty() || starts.back() <= shape.sections[Records].size());
            }};
}

}  // namespace

const IndexDefinition textIndex{.name = "texts", .version = 1, .build = Build, .fits = Fits, .rows = RowsOf};

TextIndex::TextIndex(const Library& library, Progress& progress)
    : stored(library.OpenIndex(textIndex, progress)),
      starts(stored->Section<std::uint64_t>(Starts)),
      records(stored->Text(Records)) {
    for (const int number : stored->Added()) {
        if (const auto spectrum = library.Read(number))
            recent[number] = MakeRecord(*spectrum);
    }
}

std::string_view TextIndex::Record(int number) const {
    if (const auto added = recent.find(number); added != recent.end())
        return added->second;
    const auto row = static_cast<std::size_t>(number);
    // Row n runs from `starts[n - 1]` to `starts[n]`, so number 0 and numbers past the table have
    // none.
    if (row == 0 || row >= starts.size() || starts[row - 1] > records.size())
        return {};
    return records.substr(starts[row - 1], starts[row] - starts[row - 1]);
}

SpectrumTexts TextIndex::Of(int number) const {
    BinaryReader record(Record(number));
    SpectrumTexts texts;
    texts.charge = record.ReadInt();
    texts.name = record.ReadBytes(record.ReadCount(1));
    texts.residues = record.ReadBytes(record.ReadCount(1));
    texts.tags = record.ReadBytes(record.Remaining());
    return texts;
}

}  // namespace zarnms::engine
