/*
 * Keeps the installed libraries as one list and answers which of them a kind of search may use,
 * what a spectrum's source is called, and where a library of another list is found in this one.
 * LoadLibraryInfo empties and refills the list, so the flags, groups and linked parts that
 * CheckTandemTree and ReadSubLibraryLists add have to be set after it. Entries refer to each other
 * by name, but spectrum locators hold an index, so a locator made for one list must go through
 * RemapLocator before it is used with another.
 */
#include "common/libraries/library_list.h"

#include <algorithm>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "common/spectrum/spectrum_locator.h"
#include "engine/library/library_info.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr const char* groupFileName = "ALNUMLIB.LST";
constexpr const char* treeFileName = "tree.txt";

struct OwnSource {
    int libraryIndex;
    const char* code;
    const char* name;
};

// Negative indexes cannot collide with those of the list, which start at 0.
constexpr OwnSource ownSources[]{
    {-4, "L", "Spec. List"},
    {-3, "H", "History"},
    {-2, "A", "Text File"},
    {-1, "E", "Spec. Edit"},
};

// An index that is not in the table keeps its number and gets "?" for both texts, so callers need
// no check of their own.
OwnSource FindOwnSource(int libraryIndex) {
    const auto* source = std::ranges::find(ownSources, libraryIndex, &OwnSource::libraryIndex);
    return source == std::end(ownSources) ? OwnSource{libraryIndex, "?", "?"} : *source;
}

// Any engine kind other than Main and Replicates counts as a user library.
LibraryKind KindInList(engine::LibraryKind kind) {
    if (kind == engine::LibraryKind::Main)
        return LibraryKind::Main;
    return kind == engine::LibraryKind::Replicates ? LibraryKind::Replicates : LibraryKind::User;
}

// A folder without the file, or with one that cannot be read, gives an empty list, which
// GroupSubLibraries takes as no group. Blank lines are dropped and the rest trimmed.
QStringList ReadGroupFile(const QString& folder) {
    QStringList names;
    const auto path = FindIgnoringCase(ToPath(folder), groupFileName);
    const std::string text = path ? TryReadFile(*path).value_or("") : "";
    for (const std::string_view line : Lines(text)) {
        if (!Trim(line).empty())
            names += FromOutsideText(Trim(line));
    }
    return names;
}

// Linked parts are offered by themselves only for the name and ID searches; elsewhere
// SetSearchOrder brings them in behind their library. Entries of kind None are never offered.
bool IsOffered(const LibraryEntry& entry, SearchKind kind) {
    const bool user = entry.kind == LibraryKind::User;
    const bool mainOrUser = user || entry.kind == LibraryKind::Main;
    const bool any = entry.kind != LibraryKind::None;
    if (entry.isLinkedPart && kind != SearchKind::Name && kind != SearchKind::Id)
        return false;

    switch (kind) {
        using enum SearchKind;
        case None: return entry.kind == LibraryKind::Main;
        case Name: return mainOrUser && !entry.isSubLibrary;
        case Formula:
        case NominalMass:
        case Cas:
        case Structure: return mainOrUser;
        case Id:
        case AnyPeaks:
        case Sequential:
        case Spectrum: return any;
        // A run against a library of the other kind of spectra would leave every spectrum of it without a right hit.
        // A library of both kinds serves both, since a search compares only the spectra of its own kind there.
        case EiRun: return any && (entry.Has(LibraryFlag::EiSpectra) || !entry.Has(LibraryFlag::TandemSpectra));
        case Registry: return any && entry.Has(LibraryFlag::RegistryIndex);
        case ExactMass: return mainOrUser && entry.Has(LibraryFlag::ExactMassIndex);
        case Precursor: return user && entry.Has(LibraryFlag::PrecursorIndex);
        case RegistryCompound: return user && entry.Has(LibraryFlag::RegistryCompoundIndex);
        case MsMsRun:
        // A library with neither spectra flag is offered here as well as for EiRun; only one known
        // to hold nothing but the other kind is left out.
        case PeptideRun: return user && (entry.Has(LibraryFlag::TandemSpectra) || !entry.Has(LibraryFlag::EiSpectra));
    }
    return false;
}

}  // namespace

// Only a main library enters the search orders here, at the end of each except MsMsRun. The new
// entry may move the others in memory, so references to entries must not be kept across this call.
bool CLibraryList::Add(const QString& folder, const QString& name, LibraryKind kind) {
    if (Count() >= maxCount)
        return false;
    LibraryEntry& entry = entries.emplace_back();
    entry.folder = folder;
    entry.name = name.toLower();
    entry.kind = kind;
    for (const SearchKind search : allSearchKinds) {
        if (kind == LibraryKind::Main && search != SearchKind::MsMsRun)
            AppendToOrder(search, Count() - 1);
    }
    return true;
}

// Entries behind the removed one move down by one index, so locators made before the call no
// longer fit this list.
bool CLibraryList::Remove(const QString& name) {
    const int index = FindByName(name);
    if (index < 0)
        return false;
    entries.erase(entries.begin() + index);
    // SearchOrder builds its result before AssignOrder clears the positions. If the library at
    // position 2 of 3 was removed, the remaining 1 and 3 become 1 and 2.
    for (const SearchKind search : allSearchKinds)
        AssignOrder(search, SearchOrder(search));
    return true;
}

int CLibraryList::FindByName(const QString& name) const {
    // A list read from a file keeps its names as they were written there.
    const QString sought = name.toLower();
    const auto entry = std::ranges::find_if(entries, [&](const LibraryEntry& e) { return e.name.toLower() == sought; });
    return entry == entries.end() ? -1 : static_cast<int>(entry - entries.begin());
}

int CLibraryList::FindMainLibrary() const {
    const auto entry = std::ranges::find(entries, LibraryKind::Main, &LibraryEntry::kind);
    return entry == entries.end() ? -1 : static_cast<int>(entry - entries.begin());
}

std::vector<int> CLibraryList::FindWithLinkedParts(const QString& name) const {
    const int index = FindByName(name);
    if (index < 0)
        return {};
    std::vector<int> indexes{index};
    // Linked parts are kept as names, so one that has since been removed is simply skipped.
    for (const QString& part : (*this)[index].linkedParts) {
        if (const int partIndex = FindByName(part); partIndex >= 0)
            indexes.push_back(partIndex);
    }
    return indexes;
}

bool CLibraryList::LoadLibraryInfo(const QString& workFolder, const QString& libraryFolder, QStringList& extraNames) {
    *this = {};
    const fs::path warnings = ToPath(workFolder) / warningsFileName;
    std::string namesakes;
    for (const auto& library : engine::GetLibraryInfo(ToPath(libraryFolder), warnings)) {
        const QString name = FromPath(library.name);
        if (library.IsDamaged()) {
            extraNames += name;
        } else if (const int namesake = FindByName(name); namesake >= 0) {
            // The engine tells apart names that differ in the case of ASCII letters; the list, which keeps its names
            // in lower case, those of any others, "Ärzte" beside "ärzte": a choice of the second would reach the first.
            extraNames += name;
            namesakes += fmt::format("Library \"{}\" cannot be used: its name differs from \"{}\" only in case\r\n",
                                     library.name, ToPath(entries[namesake].folder).filename().string());
        } else {
            Add(FromPath(library.folder), name, KindInList(library.kind));
        }
    }
    if (!namesakes.empty()) {
        try {
            // Rewrites the whole file with its present text in front, so warnings already there
            // survive; a file that cannot be read counts as empty.
            WriteFileAtomically(warnings, TryReadFile(warnings).value_or("") + namesakes);
        } catch (const Error&) {
            // The names are still among the unusable libraries, and the sound ones must open.
        }
    }
    // Has to follow the loop: it looks libraries up by name and puts replicate libraries behind
    // the main ones that Add has already placed.
    SetDefaultOrders();
    return !entries.empty();
}

void CLibraryList::CheckTandemTree(int index) {
    if (!Contains(index) || (*this)[index].kind != LibraryKind::User)
        return;
    LibraryEntry& entry = (*this)[index];
    entry.Set(LibraryFlag::MayHoldTandemTree);
    if (entry.name == tandemLibraryName) {
        entry.Set(LibraryFlag::Tandem);
        tandemTreeFound = FindIgnoringCase(ToPath(entry.folder), treeFileName).has_value();
    }
}

// The flag is tested besides the stored result because tandemTreeFound outlives the entry: a
// library removed and added again under this name lacks the flag until CheckTandemTree runs for
// it.
bool CLibraryList::HasTandemTree() const {
    const int index = FindByName(tandemLibraryName);
    return tandemTreeFound && index >= 0 && (*this)[index].Has(LibraryFlag::Tandem);
}

void CLibraryList::ReadSubLibraryLists() {
    // Without this reset, a second call would append the same linked parts again and keep members
    // of groups that no longer exist.
    for (LibraryEntry& entry : entries) {
        entry.isSubLibrary = entry.isLinkedPart = false;
        entry.subLibraries.clear();
        entry.linkedParts.clear();
    }
    for (const LibraryEntry& entry : entries) {
        // The test sees what earlier rounds have set, so a library already taken into a group does
        // not have its own group file read. Grouping changes entries in place and adds none, which
        // keeps the loop valid.
        if (entry.kind == LibraryKind::User && !entry.isSubLibrary)
            GroupSubLibraries(ReadGroupFile(entry.folder));
    }
    LinkParts();
}

bool CLibraryList::GroupSubLibraries(const QStringList& names) {
    if (names.size() < 2)
        return true;
    // All names are checked before the first change, so a failure leaves the list untouched and
    // the lookups below cannot yield -1.
    if (std::ranges::any_of(names, [this](const QString& name) { return FindByName(name) < 0; }))
        return false;

    LibraryEntry& head = (*this)[FindByName(names.front())];
    for (const QString& name : names) {
        LibraryEntry& member = (*this)[FindByName(name)];
        // Stands before the head test, so the head stops being writable along with its members.
        member.Set(LibraryFlag::Writable, false);
        // Repeated names are harmless: "a", "b", "b", "a" gives head "a" the single member "b".
        if (&member != &head && !head.subLibraries.contains(member.name)) {
            member.isSubLibrary = true;
            head.subLibraries += member.name;
        }
    }
    return true;
}

void CLibraryList::LinkParts() {
    // With the suffixes in the outer loop, "#2" is linked before "#3" whatever their places in the
    // list, and searches visit the parts in that order.
    for (const QString suffix : {"#2", "#3"}) {
        for (LibraryEntry& part : entries) {
            // The suffix must occur exactly once: "x#2" is a part of "x", while "x#2#2" stays a
            // library of its own.
            if (part.kind != LibraryKind::User || !part.name.endsWith(suffix) || part.name.count(suffix) != 1)
                continue;
            if (const int whole = FindByName(part.name.chopped(suffix.size())); whole >= 0) {
                part.isLinkedPart = true;
                (*this)[whole].linkedParts += part.name;
            }
        }
    }
}

QStringList CLibraryList::NamesWhere(const std::function<bool(const LibraryEntry&)>& wanted) const {
    QStringList names;
    for (const LibraryEntry& entry : entries) {
        if (wanted(entry))
            names += entry.name;
    }
    return names;
}

QStringList CLibraryList::GetNamesForSearchKind(SearchKind kind) const {
    QStringList names = NamesWhere([kind](const LibraryEntry& entry) { return IsOffered(entry, kind); });
    if (kind == SearchKind::None)
        std::ranges::reverse(names);
    return names;
}

QStringList CLibraryList::GetNamesByKind(std::initializer_list<LibraryKind> kinds) const {
    QStringList names =
        NamesWhere([&](const LibraryEntry& entry) { return std::ranges::count(kinds, entry.kind) > 0; });
    // Reverses only for exactly {Main}; a request for main and user libraries together stays in
    // list order.
    if (std::ranges::equal(kinds, std::array{LibraryKind::Main}))
        std::ranges::reverse(names);
    return names;
}

QStringList CLibraryList::GetWritableNames() const {
    return NamesWhere([](const LibraryEntry& entry) { return entry.Has(LibraryFlag::Writable); });
}

// A held locator is valid whatever its index. Others need a positive record number and an
// installed library, so entries read from a profile or hit-list file, whose kind is None, do not
// qualify.
bool CLibraryList::IsValidLocator(const SpectrumLocator& locator) const {
    return locator.IsHeld() || (locator.recordNumber > 0 && Contains(locator.libraryIndex) &&
                                (*this)[locator.libraryIndex].kind != LibraryKind::None);
}

QString CLibraryList::GetSourceName(const SpectrumLocator& locator) const {
    // IsHeld comes first because IsValidLocator accepts held locators too, and their index must
    // not reach operator[].
    if (locator.IsHeld() || !IsValidLocator(locator))
        return FindOwnSource(locator.libraryIndex).name;
    return (*this)[locator.libraryIndex].name;
}

QString CLibraryList::GetSourceCode(const SpectrumLocator& locator) const {
    if (locator.IsHeld() || !IsValidLocator(locator))
        return FindOwnSource(locator.libraryIndex).code;
    const LibraryEntry& entry = (*this)[locator.libraryIndex];
    // For example, "zarn_msms" shows as "za".
    if (entry.kind == LibraryKind::User)
        return entry.name.left(2);
    return entry.kind == LibraryKind::Main ? "M" : "R";
}

// Only the library index is rewritten. The record number is carried over as it is, which is why a
// library that merely has the same name must not match.
bool CLibraryList::RemapLocator(SpectrumLocator& locator, const CLibraryList& other) const {
    const int index = other.Contains(locator.libraryIndex) ? FindAgain(other[locator.libraryIndex]) : -1;
    if (index < 0) {
        locator = {};
        return false;
    }
    // A list filled through Add has at most 127 entries, so the highest index, 126, fits the type.
    locator.libraryIndex = static_cast<std::int8_t>(index);
    return true;
}

// If `then` is "a" with identity 5, and here "a" has 9 and "b" has 5, the result is "b". With
// identity 0 the name alone decides.
int CLibraryList::FindAgain(const LibraryEntry& then) const {
    if (const int named = FindByName(then.name); named >= 0 && !IsReplaced(then.name, then.identity))
        return named;
    return FindByIdentity(then.identity);
}

int CLibraryList::FindByIdentity(std::int64_t identity) const {
    // 0 means unknown; comparing it would match every entry whose identity is unknown.
    if (identity == 0)
        return -1;
    // Copies of one library share its identity, and which of them the work meant cannot be told.
    const auto same = [identity](const LibraryEntry& entry) { return entry.identity == identity; };
    const auto found = std::ranges::find_if(entries, same);
    if (found == entries.end() || std::ranges::count_if(entries, same) > 1)
        return -1;
    return static_cast<int>(found - entries.begin());
}

// False also when the name is simply not here: a missing library is not a replaced one, though
// RemapLocator fails for both.
bool CLibraryList::IsReplaced(const SpectrumLocator& locator, const CLibraryList& other) const {
    if (!other.Contains(locator.libraryIndex))
        return false;
    const LibraryEntry& then = other[locator.libraryIndex];
    return IsReplaced(then.name, then.identity) && FindByIdentity(then.identity) < 0;
}

bool CLibraryList::IsReplaced(const QString& name, std::int64_t identity) const {
    const int index = FindByName(name);
    // Both identities must be known and differ; a 0 on either side leaves the name trusted.
    return index >= 0 && identity != 0 && (*this)[index].identity != 0 && identity != (*this)[index].identity;
}

}  // namespace zarnms
