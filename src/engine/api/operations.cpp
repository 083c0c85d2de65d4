#include "engine/api/operations.h"

namespace zarnms::engine {
namespace {

OperationTable CollectOperations() {
    OperationTable all;

    // Libraries and what they hold.
    all.merge(LibraryOperations());
    all.merge(SpectrumOperations());
    all.merge(NameOperations());
    all.merge(StructureOperations());

    // Outside files and the checks of single spectra.
    all.merge(FileOperations());

    // Searches by number, mass, formula and peak, and the constraints.
    all.merge(LookupOperations());

    // Spectrum searches.
    all.merge(SearchOperations());

    // Estimates and the small databases.
    all.merge(EstimateOperations());

    return all;
}

}  // namespace

const OperationTable& Operations() {
    static const OperationTable table = CollectOperations();
    return table;
}

}  // namespace zarnms::engine
