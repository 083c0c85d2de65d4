#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/libraries/library_entry.h"
#include "common/libraries/search_kind.h"

namespace zarnms {

class Profile;
struct LibrarySelectionBlock;
struct SpectrumLocator;

/// Owns the texts that the selection block for opening the libraries points to.
struct LibraryOpeningTexts {
    std::string folders;
    std::string libraryFolder;
    std::string workFolder;
};

/// A library that saved search orders included but that is no longer installed, under its name or another, and the
/// kinds of search that included it.
struct LostLibrary {
    QString name;
    std::vector<SearchKind> searches;

    bool operator==(const LostLibrary&) const = default;
};

/// The installed libraries and the order in which each kind of search visits them. A library's index here is the
/// library index of every `SpectrumLocator`. Names are compared without regard to case.
class CLibraryList {
public:
    static constexpr int maxCount = 127;
    /// In the work folder: why each unusable library is so.
    static constexpr const char* warningsFileName = "ZARNMS20.WRN";
    /// The tandem library that holds the precursor tree.
    static constexpr const char* tandemLibraryName = "zarn_msms";
    /// The accurate-mass tandem library, with its "#2" and "#3" parts the first that runs of tandem spectra visit.
    static constexpr const char* accurateTandemLibraryName = "hr_msms_zarn";
    /// Holds retention indexes where the main library has none.
    static constexpr const char* retentionLibraryName = "zarn_ri";

    CLibraryList() = default;
    explicit CLibraryList(std::vector<LibraryEntry> libraries) : entries(std::move(libraries)) {}

    const std::vector<LibraryEntry>& Entries() const { return entries; }
    int Count() const { return static_cast<int>(entries.size()); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }
    const LibraryEntry& operator[](int index) const { return entries.at(static_cast<std::size_t>(index)); }
    LibraryEntry& operator[](int index) { return entries.at(static_cast<std::size_t>(index)); }

    /// False when the list is full. A main library is searched by default, after those that already are.
    bool Add(const QString& folder, const QString& name, LibraryKind kind);
    /// False when there is no such library. The search orders close up.
    bool Remove(const QString& name);
    /// -1 when there is none.
    int FindByName(const QString& name) const;
    int FindMainLibrary() const;
    /// The library and its linked parts; empty when there is no such library.
    std::vector<int> FindWithLinkedParts(const QString& name) const;

    /// Replaces the list by what the library folder holds, with default search orders, and appends the names of the
    /// unusable libraries to `extraNames`. False when no library was found.
    bool LoadLibraryInfo(const QString& workFolder, const QString& libraryFolder, QStringList& extraNames);
    /// For a user library of which the engine said that it may hold a precursor tree.
    void CheckTandemTree(int index);
    bool HasTandemTree() const;
    /// Rebuilds the groups of the "ALNUMLIB.LST" files and the links of the "#2" and "#3" parts.
    void ReadSubLibraryLists();
    /// Makes the first named library the head of the others. False, and no change, when one is not installed.
    bool GroupSubLibraries(const QStringList& names);

    /// The indexes, or names, of the libraries that a kind of search visits, in its order.
    std::vector<int> SearchOrder(SearchKind kind) const;
    QStringList SearchOrderNames(SearchKind kind) const;
    /// Linked parts follow their library, except in the name and ID searches. Unknown names are skipped.
    void SetSearchOrder(const QStringList& names, SearchKind kind);
    /// Takes over the orders of a list from `LoadFromProfile`, unless that list is empty. A saved library is followed
    /// by its identity to a new name, and taken by its name where its identity is not known or not found. Returns the
    /// saved libraries that were included in some search and are found neither way, in the order of the first
    /// kind of search that included each.
    std::vector<LostLibrary> CopySearchOrder(const CLibraryList& saved);

    /// Fills the block with the libraries of one kind of search and returns their number.
    int MakeSelection(LibrarySelectionBlock& block, SearchKind kind) const;
    /// Fills the block for opening every library. The block points into `texts`.
    void MakeSelectionAll(LibrarySelectionBlock& block, const QString& workFolder, const QString& libraryFolder,
                          LibraryOpeningTexts& texts) const;

    /// The libraries that the user may choose for a kind of search.
    QStringList GetNamesForSearchKind(SearchKind kind) const;
    /// In list order, but reversed when only main libraries are asked for.
    QStringList GetNamesByKind(std::initializer_list<LibraryKind> kinds) const;
    QStringList GetWritableNames() const;

    bool IsValidLocator(const SpectrumLocator& locator) const;
    /// The library's name or that of one of the program's own sources; "?" when there is neither.
    QString GetSourceName(const SpectrumLocator& locator) const;
    /// One or two letters for the source column of a list.
    QString GetSourceCode(const SpectrumLocator& locator) const;
    /// Turns a locator into `other` into one into this list; clears it and returns false when that cannot be done, also
    /// where the library of that name here is another one (`IsReplaced`). A library that was renamed or moved to
    /// another name is followed there by its identity.
    bool RemapLocator(SpectrumLocator& locator, const CLibraryList& other) const;
    /// The library that `then`, an entry of another list, names here: the one of its name, unless that is another
    /// library, else the only one of its identity; -1 when there is none.
    int FindAgain(const LibraryEntry& then) const;
    /// The only library of the identity; -1 for 0, for none, and for copies of one library under several names.
    int FindByIdentity(std::int64_t identity) const;
    /// Whether the library that a locator into `other` names is, under its name here, another library: one deleted and
    /// made anew, or a copy of another put in its place, whose numbers name other spectra, while the library that was
    /// meant is not here under another name. A list that does not know the identities, as one read from a file written
    /// before they were kept, replaces none.
    bool IsReplaced(const SpectrumLocator& locator, const CLibraryList& other) const;
    /// The same for a library named `name` whose identity was `identity`, 0 where that is not known.
    bool IsReplaced(const QString& name, std::int64_t identity) const;

    /// Replaces the list by the saved names, identities and orders, to be handed to `CopySearchOrder`. A profile
    /// written before the identities were kept leaves them unknown.
    void LoadFromProfile(const Profile& profile);
    void SaveToProfile(Profile& profile) const;

private:
    void AssignOrder(SearchKind kind, const std::vector<int>& indexes);
    void AppendToOrder(SearchKind kind, int index);
    void SetDefaultOrders();
    QStringList NamesWhere(const std::function<bool(const LibraryEntry&)>& wanted) const;
    void LinkParts();

    bool tandemTreeFound = false;
    std::vector<LibraryEntry> entries;
};

}  // namespace zarnms
