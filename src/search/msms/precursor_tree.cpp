#include "search/msms/precursor_tree.h"

#include <charconv>

#include "base/text.h"
#include "common/text/names.h"
#include "platform/strings.h"

namespace zarnms {

PrecursorTree::PrecursorTree(std::string_view text, Describer describe) : nodes(1), describe(std::move(describe)) {
    constexpr std::size_t spectrumDepth = 5;
    // Far more than a library nests. The window expands a chain of single items at once, and the view lays out an
    // expanded branch within its parent's, so a damaged outline nested thousands deep would exhaust the stack.
    constexpr std::size_t levels = 64;
    // The parent for a line of each depth that may come next.
    std::vector<std::size_t> parents{root};
    for (const std::string_view line : Lines(text)) {
        const std::size_t depth = std::min(line.find_first_not_of('\t'), line.size());
        if (depth >= parents.size() || depth >= levels)
            break;
        std::vector<std::size_t>& siblings = nodes[parents[depth]].children;
        Node node{.parent = parents[depth], .row = static_cast<int>(siblings.size())};
        const std::string_view content = Trim(line.substr(depth));
        if (depth < spectrumDepth) {
            node.label = DecodeGreekLetters(FromCp1252(content));
        } else {
            std::from_chars(content.data(), content.data() + content.size(), node.id);
            if (const std::size_t tab = content.find('\t'); tab != std::string_view::npos)
                node.label = DecodeGreekLetters(FromCp1252(content.substr(tab + 1)));
        }
        siblings.push_back(nodes.size());
        parents.resize(depth + 1);
        parents.push_back(nodes.size());
        nodes.push_back(std::move(node));
    }
}

QModelIndex PrecursorTree::IndexOf(std::size_t node) const {
    return node == root ? QModelIndex() : createIndex(nodes[node].row, 0, node);
}

QModelIndex PrecursorTree::FindSpectrum(int id) const {
    for (std::size_t node = nodes.size() - 1; id != 0 && node != root; --node) {
        if (nodes[node].id == id)
            return IndexOf(node);
    }
    return {};
}

QModelIndex PrecursorTree::index(int row, int column, const QModelIndex& parent) const {
    return hasIndex(row, column, parent) ? IndexOf(NodeOf(parent).children[row]) : QModelIndex();
}

int PrecursorTree::rowCount(const QModelIndex& parent) const {
    return static_cast<int>(NodeOf(parent).children.size());
}

QVariant PrecursorTree::data(const QModelIndex& item, int role) const {
    // Long names are cut at the edge of the pane; the tip gives them whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const Node& node = NodeOf(item);
    if (!node.label)
        node.label = describe(node.id);
    return *node.label;
}

}  // namespace zarnms
