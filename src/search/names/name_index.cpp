#include "search/names/name_index.h"

#include "common/engine_client/search_engine.h"

namespace zarnms {

QString SearchKeyOf(const QString& name, bool alphanumeric) {
    // The engine converts a text field at a time, whose key may be seven times as long where Greek letters are spelt
    // out. A key follows its name letter by letter, so a longer name has the keys of its pieces one after another:
    // whole, it would have none, and the name box would be emptied.
    constexpr qsizetype piece = 64;
    QString key;
    for (qsizetype from = 0; from < name.size(); from += piece)
        key += LookupNamePrefix(name.mid(from, piece), alphanumeric, false).value_or(QString());
    return key;
}

void NameIndex::Reload() {
    beginResetModel();
    const int library = libraries.FindByName(typeAhead.library);
    page = {.withReplicates = library >= 0 && libraries[library].Has(LibraryFlag::ExtraIndex)};
    count = GetNamesFrom(libraries, typeAhead, 0, page) && !page.rows.empty() ? page.lastPosition + 1 : 0;
    endResetModel();
}

int NameIndex::Find(const QString& key, const QString& name) {
    if (!SearchNamePrefix(libraries, typeAhead, key, page) || page.rows.empty())
        return noRow;
    const auto keyOf = [this](const TypeAheadRow& row) { return SearchKeyOf(row.name, typeAhead.alphanumeric); };

    // The page starts one name before the match, unless that is the first name of all.
    const int found = page.rows[page.rows.size() > 1 && keyOf(page.rows.front()) < key ? 1 : 0].position;
    for (auto row = Row(found); !name.isEmpty() && row && keyOf(*row) == key; row = Row(row->position + 1)) {
        if (row->name == name)
            return row->position;
    }
    return found;
}

const TypeAheadRow* NameIndex::FindInPage(int row) const {
    const int offset = page.rows.empty() ? -1 : row - page.rows.front().position;
    return offset >= 0 && offset < std::ssize(page.rows) ? &page.rows[offset] : nullptr;
}

std::optional<TypeAheadRow> NameIndex::Row(int row) const {
    if (row < 0 || row >= count)
        return std::nullopt;
    // With the row in the middle of the page, a view can go on in either direction.
    if (!FindInPage(row) &&
        !GetNamesFrom(libraries, typeAhead, std::max(row - TypeAheadSettings::pageSize / 2, 0), page))
        return std::nullopt;
    const TypeAheadRow* found = FindInPage(row);
    return found ? std::optional(*found) : std::nullopt;
}

std::optional<TypeAheadRow> NameIndex::RowWithReplicates(int row) const {
    const auto found = Row(row);
    if (!found)
        return std::nullopt;
    // Listing replicates reads every one of them, which is too slow to do for a whole page at each key.
    TypeAheadPage single{.withReplicates = page.withReplicates, .rows = {*found}};
    ReadNameList(libraries, typeAhead, single);
    return single.rows.front();
}

QVariant NameIndex::data(const QModelIndex& index, int role) const {
    // Long names are cut at the edge of the list; the tip gives them whole.
    const auto row = role == Qt::DisplayRole || role == Qt::ToolTipRole ? Row(index.row()) : std::nullopt;
    return row ? row->name : QVariant();
}

}  // namespace zarnms
