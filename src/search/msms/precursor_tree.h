#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zarnms {

/// The tree of a tandem library, from a text with one item on each line, indented by TABs. An item indented five times
/// or more is a spectrum: its ID number and, after another TAB, its label.
class PrecursorTree final : public QAbstractItemModel {
public:
    /// Gives the label of a spectrum whose line has none. It is asked when the item is first shown.
    using Describer = std::function<QString(int id)>;

    /// The tree ends before a line that is more than one level deeper than the one before it, or indented 64 times or
    /// more.
    PrecursorTree(std::string_view text, Describer describe);

    /// 0 for an item that only groups others.
    int SpectrumId(const QModelIndex& item) const { return NodeOf(item).id; }
    /// The last item of that spectrum; invalid when there is none.
    QModelIndex FindSpectrum(int id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& item) const override { return IndexOf(NodeOf(item).parent); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& item, int role) const override;

private:
    static constexpr std::size_t root = 0;

    struct Node {
        std::size_t parent = root;
        int row = 0;
        int id = 0;
        mutable std::optional<QString> label;
        std::vector<std::size_t> children;
    };

    const Node& NodeOf(const QModelIndex& item) const { return nodes[item.isValid() ? item.internalId() : root]; }
    QModelIndex IndexOf(std::size_t node) const;

    std::vector<Node> nodes;
    Describer describe;
};

}  // namespace zarnms
