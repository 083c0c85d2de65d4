#include "engine/library/index_files.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "base/binary_stream.h"
#include "base/files.h"
#include "base/mapped_file.h"
#include "engine/library/block_checksum.h"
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

/// Written after the sections as one more: this header, then the checksum of each block of each section in turn.
struct BlockTableHeader {
    std::uint32_t magic;
    std::uint32_t blockSize;
    std::uint32_t sectionCount;
    /// Of the checksums that follow.
    std::uint32_t checksum;
};
constexpr std::uint32_t blockTableMagic = 0x43424D5A;  // "ZMBC", for CRC-32C
/// A page: the first search of a large library reads and checks little more than it needs.
constexpr std::size_t checkedBlockSize = 4096;

std::size_t BlockCount(std::string_view section, std::size_t blockSize = checkedBlockSize) {
    return (section.size() + blockSize - 1) / blockSize;
}

std::vector<std::uint32_t> BlockTable(std::span<const std::string_view> sections) {
    constexpr std::size_t headerWords = sizeof(BlockTableHeader) / sizeof(std::uint32_t);
    std::vector<std::uint32_t> table(headerWords);
    for (const std::string_view section : sections) {
        for (std::size_t block = 0; block < BlockCount(section); ++block)
            table.push_back(BlockChecksum(section.substr(block * checkedBlockSize, checkedBlockSize)));
    }
    const std::string_view sums(reinterpret_cast<const char*>(table.data() + headerWords),
                                (table.size() - headerWords) * sizeof(std::uint32_t));
    const BlockTableHeader header{blockTableMagic, checkedBlockSize, static_cast<std::uint32_t>(sections.size()),
                                  BlockChecksum(sums)};
    std::memcpy(table.data(), &header, sizeof header);
    return table;
}

}  // namespace

/// Which blocks have been found sound. Threads that check the same block at once both do the work, and agree.
class BlockChecks {
public:
    /// Null unless the last of the sections is a sound table of the others' checksums.
    static std::shared_ptr<BlockChecks> Find(std::span<const std::string_view> sections, const fs::path& file,
                                             const IndexDefinition& definition, int highestNumber) {
        if (sections.empty() || sections.back().size() < sizeof(BlockTableHeader))
            return nullptr;
        BlockTableHeader header{};
        std::memcpy(&header, sections.back().data(), sizeof header);
        const std::string_view sums = sections.back().substr(sizeof header);
        // Files written with another size of block stay readable.
        const std::size_t blockSize = header.blockSize;
        if (header.magic != blockTableMagic || blockSize == 0 || header.sectionCount != sections.size() - 1)
            return nullptr;
        std::size_t blocks = 0;
        for (const std::string_view section : sections.first(sections.size() - 1))
            blocks += BlockCount(section, blockSize);
        if (sums.size() != blocks * sizeof(std::uint32_t) || header.checksum != BlockChecksum(sums))
            return nullptr;
        return std::make_shared<BlockChecks>(sections.first(sections.size() - 1), SectionAs<std::uint32_t>(sums),
                                             blockSize, file, definition, highestNumber);
    }

    BlockChecks(std::span<const std::string_view> sections, std::span<const std::uint32_t> sums, std::size_t blockSize,
                fs::path file, const IndexDefinition& definition, int highestNumber)
        : file(std::move(file)),
          blockSize(blockSize),
          sections(sections.begin(), sections.end()),
          sums(sums),
          sound(sums.size()),
          edgeSound(sums.size()),
          wholeSound(sections.size()),
          shape{this->sections, highestNumber} {
        for (std::size_t section = 0; section < sections.size(); ++section) {
            firstBlocks.push_back(blocks);
            const std::size_t count = BlockCount(sections[section], blockSize);
            blocks += count;
            rowChecks.push_back(definition.rows ? definition.rows(section) : RowCheck{});
            if (rowChecks.back().sound && count > 1)
                edges += count - 1;
        }
    }

    /// False when a file of only a few blocks is damaged.
    bool CheckAllIfSmall() {
        if (blocks > eagerlyCheckedBlocks)
            return true;
        try {
            for (std::size_t section = 0; section < sections.size(); ++section)
                Check(section, 0, sections[section].size());
            return true;
        } catch (const Error&) {
            return false;
        }
    }

    void Check(std::size_t section, std::size_t offset, std::size_t size) {
        // A whole array is asked for again and again, and once seen sound needs no look at each block.
        if (allSound.load(std::memory_order_acquire))
            return;
        const bool whole = offset == 0 && size == sections[section].size();
        if (whole && wholeSound[section].load(std::memory_order_acquire))
            return;
        const std::size_t first = BlockAt(offset);
        std::size_t block = first;
        for (; block * blockSize < offset + size; ++block) {
            std::atomic<bool>& found = sound[firstBlocks[section] + block];
            if (found.load(std::memory_order_acquire))
                continue;
            if (!IsBlockSound(section, block) || !RowsSound(section, block))
                Fail();
            if (!found.exchange(true)) {
                Settle();
                // The rows across its edges, where the block beside it is sound too: reading those rows reads both.
                if (block > 0 && sound[firstBlocks[section] + block - 1].load())
                    CheckEdge(section, block);
                if (block + 1 < BlockCount(sections[section], blockSize) &&
                    sound[firstBlocks[section] + block + 1].load())
                    CheckEdge(section, block + 1);
            }
        }
        // A read across an edge needs the rows there, which the checks of the blocks alone leave out.
        for (std::size_t edge = first + 1; edge < block; ++edge)
            CheckEdge(section, edge);
        if (whole)
            wholeSound[section].store(true, std::memory_order_release);
    }

    /// Gone, the file is built anew by the next opening; the mapped bytes stay readable meanwhile.
    [[noreturn]] void Fail() {
        damaged = true;
        std::error_code ignored;
        fs::remove(file, ignored);
        throw Error("{} is damaged; it is built anew when the library is next opened", file.string());
    }

    bool IsDamaged() const { return damaged; }

    /// For each section, where the flags of its blocks begin. They stay in place as long as the checks do.
    std::vector<const std::atomic<bool>*> SoundFlags() const {
        std::vector<const std::atomic<bool>*> flags;
        for (const std::size_t first : firstBlocks)
            flags.push_back(sound.data() + first);
        return flags;
    }
    int BlockShift() const { return blockShift; }

private:
    /// Searches ask for a few bytes at a time, for which a division would take longer than the rest.
    std::size_t BlockAt(std::size_t offset) const {
        return blockShift >= 0 ? offset >> blockShift : offset / blockSize;
    }

    bool IsBlockSound(std::size_t section, std::size_t block) const {
        return BlockChecksum(sections[section].substr(block * blockSize, blockSize)) ==
               sums[firstBlocks[section] + block];
    }

    /// Once every block and every edge has been seen, a read costs no look at its blocks.
    void Settle() {
        if (settled.fetch_add(1, std::memory_order_acq_rel) + 1 == blocks + edges)
            allSound.store(true, std::memory_order_release);
    }

    /// Whether rows `first` to `end` are sound, those that lie outside the section left out.
    bool RowsSound(std::size_t section, std::size_t first, std::size_t end) const {
        const RowCheck& check = rowChecks[section];
        end = std::min(end, sections[section].size() / check.rowSize);
        return first >= end ||
               check.sound(shape, sections[section].substr(first * check.rowSize, (end - first) * check.rowSize),
                           first);
    }

    /// The rows that lie wholly in a block whose checksum is right. Those across its edges wait for the block beside,
    /// so that a search reads no block that it does not need.
    bool RowsSound(std::size_t section, std::size_t block) const {
        const std::size_t rowSize = rowChecks[section].rowSize;
        const std::size_t start = block * blockSize;
        return !rowChecks[section].sound ||
               RowsSound(section, (start + rowSize - 1) / rowSize, (start + blockSize) / rowSize);
    }

    /// The rows across the edge before a block, once both blocks beside it are sound, with one more on either side,
    /// so that an order is seen across it.
    void CheckEdge(std::size_t section, std::size_t block) {
        std::atomic<bool>& checked = edgeSound[firstBlocks[section] + block];
        if (!rowChecks[section].sound || checked.load(std::memory_order_acquire))
            return;
        const std::size_t rowSize = rowChecks[section].rowSize;
        const std::size_t edge = block * blockSize;
        if (!RowsSound(section, std::max<std::size_t>((edge - 1) / rowSize, 1) - 1, edge / rowSize + 2))
            Fail();
        if (!checked.exchange(true, std::memory_order_acq_rel))
            Settle();
    }

    /// Checking so little at once costs less than a search would lose to a damaged block.
    static constexpr std::size_t eagerlyCheckedBlocks = 16;

    fs::path file;
    std::size_t blockSize;
    /// Of a block size that is a power of 2, else -1.
    int blockShift = std::has_single_bit(blockSize) ? std::countr_zero(blockSize) : -1;
    std::vector<std::string_view> sections;
    std::span<const std::uint32_t> sums;
    std::vector<std::size_t> firstBlocks;
    std::size_t blocks = 0;
    std::vector<std::atomic<bool>> sound;
    /// For each block of a section whose rows are checked, whether those across the edge before it are sound.
    std::vector<std::atomic<bool>> edgeSound;
    std::size_t edges = 0;
    std::vector<std::atomic<bool>> wholeSound;
    /// The blocks found sound and the edges.
    std::atomic<std::size_t> settled = 0;
    std::atomic<bool> allSound = false;
    std::atomic<bool> damaged = false;
    IndexShape shape;
    std::vector<RowCheck> rowChecks;
};

namespace {

/// Whether the sections are as `definition` wants them, their rows all checked when `wholly`; the block table, if
/// any, left out.
bool Fits(const IndexDefinition& definition, std::span<const std::string_view> sections, int highestNumber,
          bool wholly) {
    const IndexShape shape{sections, highestNumber};
    if (definition.fits && !definition.fits(shape))
        return false;
    for (std::size_t section = 0; definition.rows && section < sections.size(); ++section) {
        const RowCheck check = definition.rows(section);
        if (check.rowSize > 0 && sections[section].size() % check.rowSize != 0)
            return false;
        if (wholly && check.sound && !check.sound(shape, sections[section], 0))
            return false;
    }
    return true;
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
    const std::string_view text = UncheckedText(section);
    Check(section, 0, text.size());
    return text;
}

void Index::ThrowDamaged() const {
    if (checks)
        checks->Fail();
    throw Error("an index file is damaged");
}

void Index::CheckBlocks(std::size_t section, std::size_t offset, std::size_t size) const {
    checks->Check(section, offset, size);
}

bool Index::IsDamaged() const {
    return checks && checks->IsDamaged();
}

bool Index::IsChangedInPlace() const {
    return mapping && mapping->IsChangedInPlace();
}

void IndexFiles::LetGoOfChangedInPlace() {
    if (std::erase_if(opened, [](const auto& each) { return each.second && each.second->IsChangedInPlace(); }) > 0)
        ++generation;
}

std::shared_ptr<const Index> IndexFiles::Open(const IndexDefinition& definition, Progress& progress) {
    // Its checks saw the bytes that were there before, and its end may have been cut.
    if (opened[&definition] && opened[&definition]->IsChangedInPlace()) {
        opened.erase(&definition);
        ++generation;
    }
    // A file in which a search found a damaged block is built anew.
    const bool damaged = opened[&definition] && opened[&definition]->IsDamaged();
    generation += damaged ? 1 : 0;
    auto index = damaged ? nullptr : WithChanges(opened[&definition]);
    if (!index && !damaged)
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

std::shared_ptr<const Index> IndexFiles::Saved(const IndexDefinition& definition) const {
    return Map(definition, Check::Contents);
}

void IndexFiles::Rebuild(const IndexDefinition& definition, Progress& progress) {
    Save(definition, Build(definition, progress));
    opened.erase(&definition);
}

fs::path IndexFiles::PathOf(const IndexDefinition& definition) const {
    return library.Folder() / definition.FileName(library.Kind());
}

std::shared_ptr<const Index> IndexFiles::Map(const IndexDefinition& definition, Check check) const {
    std::shared_ptr<MappedFile> file;
    try {
        file = std::make_shared<MappedFile>(PathOf(definition));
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
    const auto checksum = reader.Read<std::uint32_t>();
    if (!reader.Ok())
        return nullptr;
    if (auto checks = BlockChecks::Find(index->sections, PathOf(definition), definition, header.highestNumber)) {
        // In a large file each block is checked when it is first read, so that opening a large library costs next
        // to nothing and leaves in memory only what is searched. A small one is checked at once, and rebuilt.
        index->sections.pop_back();
        if (!Fits(definition, index->sections, header.highestNumber, false))
            return nullptr;
        if (check == Check::Contents && !checks->CheckAllIfSmall())
            return nullptr;
        if (check == Check::Contents) {
            index->soundBlocks = checks->SoundFlags();
            index->blockShift = checks->BlockShift();
            index->checks = std::move(checks);
        }
    } else if (check == Check::Contents && (checksum != ChecksumOf(index->sections) ||
                                            !Fits(definition, index->sections, header.highestNumber, true))) {
        // Written before blocks had checksums of their own.
        return nullptr;
    }
    // A file just written and mapped for its layout serves with the pages that writing left, until it is opened again.
    if (check == Check::Contents && definition.scattered && reader.Ok())
        file->PreferLargePages();
    index->mapping = file.get();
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
    writer->Add(BlockTable(writer->Sections()));
    progress.Advance(1, 1);
    index->sections = writer->Sections();
    index->storage = std::move(writer);
    return index;
}

std::shared_ptr<const Index> IndexFiles::Save(const IndexDefinition& definition,
                                              std::shared_ptr<const Index> built) const {
    // The folder's files may be those of a library that another program made under the same name since.
    library.CheckStillInFolder();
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
