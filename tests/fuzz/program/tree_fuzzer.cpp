#include <cstdlib>

#include "fuzz_files.h"
#include "fuzz_program.h"
#include "search/msms/precursor_tree.h"

namespace {

/// Every item, as the MS/MS window's tree view visits them; each must lead back to its parent.
void Walk(const zarnms::PrecursorTree& tree, const QModelIndex& parent) {
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex item = tree.index(row, 0, parent);
        if (!item.isValid() || tree.parent(item) != parent)
            std::abort();
        tree.data(item, Qt::DisplayRole);
        if (const int id = tree.SpectrumId(item); id != 0 && !tree.FindSpectrum(id).isValid())
            std::abort();
        Walk(tree, item);
    }
}

}  // namespace

/// The "tree.txt" of a tandem library.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zarnms::PrecursorTree tree(zarnms::test::AsText(data, size), [](int) { return QString(); });
    Walk(tree, {});
    return 0;
}
