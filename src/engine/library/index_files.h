#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "engine/library/index.h"

namespace zarnms::engine {

class RecordStore;

/// The derived files of one library: writes them, maps them and keeps them in step with its store.
class IndexFiles {
public:
    IndexFiles(const Library& library, RecordStore& store) : library(library), store(store) {}

    std::shared_ptr<const Index> Open(const IndexDefinition& definition, Progress& progress);
    bool Has(const IndexDefinition& definition) const;
    /// The file as it was saved, however far behind the store; null when there is none sound of this library.
    std::shared_ptr<const Index> Saved(const IndexDefinition& definition) const;
    void Rebuild(const IndexDefinition& definition, Progress& progress);
    void Forget() {
        opened.clear();
        ++generation;
    }
    /// Lets go of the files that another program has written into in place since they were mapped, which `Open` then
    /// maps anew: their checks saw the bytes that were there before, and their ends may have been cut.
    void LetGoOfChangedInPlace();
    /// Grows whenever files that were opened are let go of, for whatever keeps one from a request to the next.
    std::int64_t Generation() const { return generation; }

private:
    std::filesystem::path PathOf(const IndexDefinition& definition) const;
    /// Checking the contents takes reading the whole file.
    enum class Check { Layout, Contents };
    /// Null unless the file is sound and belongs to this library.
    std::shared_ptr<const Index> Map(const IndexDefinition& definition, Check check) const;
    /// Null when the index is so far behind that it had better be rebuilt.
    std::shared_ptr<const Index> WithChanges(std::shared_ptr<const Index> index) const;
    std::shared_ptr<const Index> Build(const IndexDefinition& definition, Progress& progress) const;
    /// The saved file mapped, or `built` when the file is no longer the one written.
    std::shared_ptr<const Index> Save(const IndexDefinition& definition, std::shared_ptr<const Index> built) const;

    const Library& library;
    RecordStore& store;
    std::map<const IndexDefinition*, std::shared_ptr<const Index>> opened;
    std::int64_t generation = 0;
};

}  // namespace zarnms::engine
