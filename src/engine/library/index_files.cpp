#include "engine/library/index_files.h"

#include <zlib.h>

#include "base/binary_stream.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "engine/library/library.h"
#include "engine/library/record_store.h"

namespace zarnms::engine {
namespace {

constexpr std::uint32_t indexMagic = 0x58494D5A;  // "ZMIX"
constexpr std::size_t sectionAlignment = 64;

/// Spectra that an index has missed are looked at one by one in every search; beyond this many a rebuild pays.
constexpr std::size_t maxMissedChanges = 2000;

/// Followed by the size of each section and then by the sections, each on an aligned offset, and their checksum.
struct IndexHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::int64_t libraryIdentity;
    std::int64_t revision;
    std::int32_t highestNumber;
    std::uint32_t sectionCount;
};

std::size_t PaddingAfter(std::size_t offset) {
    return (sectionAlignment - offset % sectionAlignment) % sectionAlignment;
}

/// Searches follow the offsets in an index without checking them, so a damaged one must never be used.
std::uint32_t ChecksumOf(std::span<const std::string_view> sections) {
    uLong sum = 0;
    for (const std::string_view section : sections) {
        if (!section.empty())
            sum = crc32_z(sum, reinterpret_cast<const Bytef*>(section.data()), section.size());
    }
    return static_cast<std::uint32_t>(sum);
}

}  // namespace

std::string IndexFileName(std::string_view name, LibraryKind kind) {
    if (name.find('.') != std::string_view::npos)
        return std::string(name);
    return fmt::format("{}.in{}", name, kind == LibraryKind::Main ? '6' : kind == LibraryKind::Replicates ? 'r' : 'u');
}

std::string IndexDefinition::FileName(LibraryKind kind) const {
    return IndexFileName(name, kind);
}

std::string_view Index::Text(std::size_t section) const {
    if (section >= sections.size())
        throw Error("an index file is damaged");
    return sections[section];
}

std::shared_ptr<const Index> IndexFiles::Open(const IndexDefinition& definition, Progress& progress) {
    auto index = WithChanges(opened[&definition]);
    if (!index)
        index = WithChanges(Map(definition, Check::Contents));
    if (!index) {
        index = Build(definition, progress);
        try {
            index = Save(definition, index);
        } catch (const Error&) {
            // A read-only folder or a full disk must not stop a search: the index serves from memory.
        }
    }
    return opened[&definition] = index;
}

bool IndexFiles::Has(const IndexDefinition& definition) const {
    return Map(definition, Check::Layout) != nullptr;
}

void IndexFiles::Rebuild(const IndexDefinition& definition, Progress& progress) {
    Save(definition, Build(definition, progress));
    opened.erase(&definition);
}

fs::path IndexFiles::PathOf(const IndexDefinition& definition) const {
    return library.Folder() / definition.FileName(library.Kind());
}

std::shared_ptr<const Index> IndexFiles::Map(const IndexDefinition& definition, Check check) const {
    std::shared_ptr<const MappedFile> file;
    try {
        file = std::make_shared<const MappedFile>(PathOf(definition));
    } catch (const Error&) {
        return nullptr;
    }
    BinaryReader reader(file->Bytes());
    const auto header = reader.Read<IndexHeader>();
    if (header.magic != indexMagic || header.version != definition.version ||
        header.libraryIdentity != store.Current().identity || header.revision > store.Current().revision ||
        header.highestNumber > store.Current().highestNumber)
        return nullptr;

    auto index = std::make_shared<Index>();
    BinaryReader sizes(reader.ReadBytes(header.sectionCount * sizeof(std::uint64_t)));
    while (sizes.Remaining() > 0) {
        reader.ReadBytes(PaddingAfter(file->Bytes().size() - reader.Remaining()));
        index->sections.push_back(reader.ReadBytes(sizes.Read<std::uint64_t>()));
    }
    if (check == Check::Contents && reader.Read<std::uint32_t>() != ChecksumOf(index->sections))
        return nullptr;
    index->storage = file;
    index->highestNumber = header.highestNumber;
    index->builtAt = index->checkedAt = header.revision;
    return reader.Ok() ? index : nullptr;
}

std::shared_ptr<const Index> IndexFiles::WithChanges(std::shared_ptr<const Index> index) const {
    if (!index || index->checkedAt == store.Current().revision)
        return index;
    const auto changes = store.ChangesSince(index->builtAt);
    if (changes.size() > maxMissedChanges)
        return nullptr;

    auto updated = std::make_shared<Index>(*index);
    updated->checkedAt = store.Current().revision;
    updated->added.clear();
    updated->outdated.clear();
    for (const auto& change : changes) {
        if (change.exists)
            updated->added.push_back(change.number);
        if (change.number <= index->highestNumber)
            updated->outdated.push_back(change.number);
    }
    return updated;
}

std::shared_ptr<const Index> IndexFiles::Build(const IndexDefinition& definition, Progress& progress) const {
    auto index = std::make_shared<Index>();
    index->highestNumber = store.Current().highestNumber;
    index->builtAt = index->checkedAt = store.Current().revision;
    progress.ShowText(fmt::format("{} of {}", definition.FileName(library.Kind()), library.Name()));

    auto writer = std::make_shared<IndexWriter>();
    definition.build(library, *writer, progress);
    progress.Advance(1, 1);
    index->sections = writer->Sections();
    index->storage = std::move(writer);
    return index;
}

std::shared_ptr<const Index> IndexFiles::Save(const IndexDefinition& definition,
                                              std::shared_ptr<const Index> built) const {
    const Index& index = *built;
    BinaryWriter head;
    head.Write(IndexHeader{indexMagic, definition.version, store.Current().identity, index.builtAt, index.highestNumber,
                           static_cast<std::uint32_t>(index.sections.size())});
    for (const std::string_view section : index.sections)
        head.Write<std::uint64_t>(section.size());

    AtomicFile file(PathOf(definition));
    file.Write(head.Bytes());
    std::size_t offset = head.Bytes().size();
    for (const std::string_view section : index.sections) {
        file.Write(std::string(PaddingAfter(offset), '\0'));
        if (!section.empty())
            file.Write(section);
        offset += PaddingAfter(offset) + section.size();
    }
    BinaryWriter tail;
    tail.Write(ChecksumOf(index.sections));
    file.Write(tail.Bytes());
    file.Commit();

    // Another process may already have put a file of a later revision in its place, which this one takes up on its
    // next change; until then the index in memory serves.
    auto mapped = Map(definition, Check::Layout);
    return mapped ? mapped : built;
}

}  // namespace zarnms::engine
