#pragma once

#include <QAbstractListModel>

#include "common/engine_client/type_ahead.h"

namespace zarnms {

/// All names of the type-ahead library as rows, a row being a position in the library's name index. Only one page of
/// them is held: the engine is asked for another when a row outside it is wanted.
class NameIndex final : public QAbstractListModel {
public:
    static constexpr int noRow = -1;

    NameIndex(const CLibraryList& libraries, const TypeAheadSettings& typeAhead)
        : libraries(libraries), typeAhead(typeAhead) {}

    /// Starts afresh with the library and the order that the type-ahead settings name.
    void Reload();

    int Count() const { return count; }
    /// The library has one row for each name, and a list of spectra under it.
    bool HasReplicates() const { return page.withReplicates; }

    /// The first row whose key is not before `key`, else the last. Of the rows that follow with the same key, one that
    /// is called `name` is preferred.
    int Find(const QString& key, const QString& name = {});

    [[nodiscard]] std::optional<TypeAheadRow> Row(int row) const;
    [[nodiscard]] std::optional<TypeAheadRow> RowWithReplicates(int row) const;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count; }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const TypeAheadRow* FindInPage(int row) const;

    const CLibraryList& libraries;
    const TypeAheadSettings& typeAhead;
    int count = 0;
    mutable TypeAheadPage page;
};

/// What has to be typed to reach a name: its letters in upper case, Greek ones spelled out, and its digits if they
/// count.
QString SearchKeyOf(const QString& name, bool alphanumeric);

}  // namespace zarnms
