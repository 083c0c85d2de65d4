// Which row stands for the others of its compound.

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "deconv/model/table/result_table.h"

namespace zarnms {
namespace {

/// Of equally good rows the first wins. A row without a key is never the best.
template <typename Key>
void MarkBest(std::vector<MsmsResultRow>& rows, auto keyOf, auto meritOf) {
    std::unordered_map<Key, MsmsResultRow*> best;
    for (MsmsResultRow& row : rows) {
        if (const std::optional<Key> key = keyOf(row)) {
            MsmsResultRow*& candidate = best[*key];
            if (!candidate || meritOf(row) > meritOf(*candidate))
                candidate = &row;
        }
    }
    for (const auto& [key, row] : best)
        row->bestHit = true;
}

/// The skeleton of the hit's structure, so that replicates and stereoisomers are one compound; else the hit itself.
QString CompoundOf(const EiResultRow& row) {
    const QString skeleton = row.inchiKey.left(row.inchiKey.indexOf(u'-'));
    return skeleton.isEmpty() ? row.library + u'/' + QString::number(row.hitId) : skeleton;
}

void Merge(EiResultRow& head, const std::vector<EiResultRow*>& members) {
    const double largest = std::ranges::max(members, {}, &EiResultRow::relAbundance)->relAbundance;
    for (EiResultRow* row : members) {
        row->groupHead = row == &head;
        row->groupAbundance = largest;
        row->nSpec = static_cast<int>(members.size());
    }
}

/// From the best score down, each row that is still free takes the free rows within the window.
void MergeGroup(std::vector<EiResultRow*> rows, double window) {
    std::multimap<double, EiResultRow*> free;
    for (EiResultRow* row : rows) {
        free.emplace(row->retentionTime, row);
        row->nSpec = 0;
    }
    std::ranges::stable_sort(rows, std::greater(),
                             [](const EiResultRow* row) { return std::pair(row->score, row->relAbundance); });
    for (EiResultRow* head : rows) {
        if (head->nSpec != 0)
            continue;
        std::vector<EiResultRow*> members;
        const auto last = free.upper_bound(head->retentionTime + window);
        for (auto near = free.lower_bound(head->retentionTime - window); near != last; near = free.erase(near))
            members.push_back(near->second);
        Merge(*head, members);
    }
}

}  // namespace

void DeconvResultTable::KeepBestPerKey() {
    if (set.kind == DravoResultKind::Peptide) {
        MarkBest<QString>(
            set.msmsRows, [](const MsmsResultRow& row) { return row.name + row.precursorType; },
            [](const MsmsResultRow& row) { return std::pair(row.score, row.ms2Abundance); });
        return;
    }
    for (MsmsResultRow& row : set.msmsRows)
        row.bestHit = row.xicPrimary == 0;
    MarkBest<int>(
        set.msmsRows,
        [](const MsmsResultRow& row) {
            return row.xicPrimary > 0 && row.xicRt > 0 && row.xicAbundance >= 0 ? std::optional(row.xicPrimary)
                                                                                : std::nullopt;
        },
        [](const MsmsResultRow& row) { return row.score * row.isoProfile; });
}

void DeconvResultTable::MergeDuplicateIds(double window) {
    std::unordered_map<QString, std::vector<EiResultRow*>> compounds;
    for (EiResultRow& row : set.eiRows) {
        if (window > 0)
            compounds[CompoundOf(row)].push_back(&row);
        else
            Merge(row, {&row});
    }
    for (auto& [compound, rows] : compounds)
        MergeGroup(std::move(rows), window);
}

}  // namespace zarnms
