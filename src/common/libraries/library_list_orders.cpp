// The search orders of the library list: their defaults, the engine's selection block and the profile.

#include <algorithm>
#include <numeric>

#include "common/libraries/library_list.h"
#include "engine/api/selection_block.h"
#include "platform/profile.h"
#include "platform/strings.h"

namespace zarnms {
namespace {

constexpr const char* section = "Libraries";

QString NameKey(int index) {
    return Sprintf("Library_%d", index);
}

/// Beside the name, the identity and the name again: older versions read only the names, and ignore these keys.
QString IdentityKey(int index) {
    return Sprintf("Identity_%d", index);
}

QString OrderKey(SearchKind kind) {
    return Sprintf("Order_%d", static_cast<int>(kind) - 1);
}

void Select(LibrarySelectionBlock& block, const CLibraryList& list, const std::vector<int>& indexes) {
    block = {};
    const std::size_t count = std::min<std::size_t>(indexes.size(), CLibraryList::maxCount);
    for (std::size_t i = 0; i < count; ++i) {
        block.indexes[i] = indexes[i];
        block.kinds[i] = static_cast<std::uint8_t>(list[indexes[i]].kind);
    }
    block.count = static_cast<std::int32_t>(count);
}

}  // namespace

std::vector<int> CLibraryList::SearchOrder(SearchKind kind) const {
    std::vector<int> indexes;
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i].Position(kind) > 0)
            indexes.push_back(i);
    }
    std::ranges::stable_sort(indexes, {}, [&](int index) { return (*this)[index].Position(kind); });
    return indexes;
}

QStringList CLibraryList::SearchOrderNames(SearchKind kind) const {
    QStringList names;
    for (const int index : SearchOrder(kind))
        names += (*this)[index].name;
    return names;
}

/// Skips indexes outside the list and repeated ones, so the positions never have gaps.
void CLibraryList::AssignOrder(SearchKind kind, const std::vector<int>& indexes) {
    for (LibraryEntry& entry : entries)
        entry.SetPosition(kind, 0);
    int position = 0;
    for (const int index : indexes) {
        if (Contains(index) && (*this)[index].Position(kind) == 0)
            (*this)[index].SetPosition(kind, ++position);
    }
}

void CLibraryList::AppendToOrder(SearchKind kind, int index) {
    std::vector<int> order = SearchOrder(kind);
    order.push_back(index);
    AssignOrder(kind, order);
}

void CLibraryList::SetDefaultOrders() {
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i].kind == LibraryKind::Replicates) {
            AppendToOrder(SearchKind::Spectrum, i);
            AppendToOrder(SearchKind::EiRun, i);
        }
    }
    for (const QString suffix : {"", "#2", "#3"})
        AppendToOrder(SearchKind::MsMsRun, FindByName(accurateTandemLibraryName + suffix));
}

void CLibraryList::SetSearchOrder(const QStringList& names, SearchKind kind) {
    std::vector<int> order;
    for (const QString& name : names) {
        const int index = FindByName(name);
        if (index < 0 || ((*this)[index].isLinkedPart && kind != SearchKind::Id))
            continue;
        order.push_back(index);
        if (kind == SearchKind::Name || kind == SearchKind::Id)
            continue;
        for (const QString& part : (*this)[index].linkedParts)
            order.push_back(FindByName(part));
    }
    AssignOrder(kind, order);
}

std::vector<LostLibrary> CLibraryList::CopySearchOrder(const CLibraryList& saved) {
    if (saved.entries.empty())
        return {};
    // Unlike a spectrum's number, an order names the library that the user chose: a library renamed or moved keeps its
    // place, and one deleted and made anew under its name takes the place of the one it replaces.
    // A name now held by a library that was saved under another name is not the saved library of that name.
    std::vector<int> now;
    for (const LibraryEntry& then : saved.entries)
        now.push_back(FindByIdentity(then.identity));
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (const int named = FindByName(saved.entries[i].name); now[i] < 0 && std::ranges::count(now, named) == 0)
            now[i] = named;
    }
    std::vector<LostLibrary> lost;
    std::vector<int> lostOrder;
    for (const SearchKind kind : allSearchKinds) {
        std::vector<int> order;
        for (const int index : saved.SearchOrder(kind)) {
            order.push_back(now[static_cast<std::size_t>(index)]);
            if (order.back() >= 0)
                continue;
            const auto known = std::ranges::find(lostOrder, index);
            if (known == lostOrder.end()) {
                lostOrder.push_back(index);
                lost.push_back({saved[index].name, {kind}});
            } else {
                lost[static_cast<std::size_t>(known - lostOrder.begin())].searches.push_back(kind);
            }
        }
        AssignOrder(kind, order);
    }
    return lost;
}

int CLibraryList::MakeSelection(LibrarySelectionBlock& block, SearchKind kind) const {
    Select(block, *this, SearchOrder(kind));
    return block.count;
}

void CLibraryList::MakeSelectionAll(LibrarySelectionBlock& block, const QString& workFolder,
                                    const QString& libraryFolder, LibraryOpeningTexts& texts) const {
    std::vector<int> all(entries.size());
    std::iota(all.begin(), all.end(), 0);
    Select(block, *this, all);

    texts = {{}, ToPath(libraryFolder), ToPath(workFolder)};
    for (int i = 0; i < block.count; ++i)
        texts.folders += ToPath((*this)[i].folder).native() + '\r';
    block.folders = texts.folders.c_str();
    block.libraryFolder = texts.libraryFolder.c_str();
    block.workFolder = texts.workFolder.c_str();
}

void CLibraryList::LoadFromProfile(const Profile& profile) {
    *this = {};
    for (int i = 0; i < maxCount; ++i) {
        const QString name = profile.GetString(section, NameKey(i));
        if (name.isEmpty())
            break;
        Add({}, name, LibraryKind::None);
        // A version that knows no identities rewrites the names and leaves these keys as they were: an identity
        // counts only beside the name that it was written with.
        const QString identity = profile.GetString(section, IdentityKey(i));
        if (const qsizetype blank = identity.indexOf(' ');
            blank > 0 && identity.mid(blank + 1).toLower() == name.toLower())
            entries.back().identity = identity.left(blank).toLongLong();
    }
    for (const SearchKind kind : allSearchKinds) {
        const QStringList numbers = profile.GetString(section, OrderKey(kind)).simplified().split(' ');
        const int count = std::clamp(numbers.front().toInt(), 0, maxCount);
        std::vector<int> order;
        for (const QString& number : numbers.mid(1, count))
            order.push_back(number.toUShort() - 1);
        AssignOrder(kind, order);
    }
}

void CLibraryList::SaveToProfile(Profile& profile) const {
    for (int i = 0; i < maxCount; ++i) {
        profile.SetString(section, NameKey(i), Contains(i) ? (*this)[i].name : QString());
        if (Contains(i) && (*this)[i].identity != 0)
            profile.SetString(section, IdentityKey(i),
                              Sprintf("%lld %s", static_cast<long long>((*this)[i].identity), (*this)[i].name));
        else
            profile.Remove(section, IdentityKey(i));
    }
    for (const SearchKind kind : allSearchKinds) {
        const std::vector<int> order = SearchOrder(kind);
        QString text = QString::number(order.size());
        for (const int index : order)
            text += Sprintf(" %d", index + 1);
        profile.SetString(section, OrderKey(kind), text);
    }
}

}  // namespace zarnms
