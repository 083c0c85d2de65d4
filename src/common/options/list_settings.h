#pragma once

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/setting.h"

// Settings that hold more than one value.
namespace zarnms {

/// A text of several lines, kept on one line of the profile with `storedBreak` for each `lineBreak`.
inline void VisitLines(const SettingVisitor& visit, const QString& key, QString& text, const QString& lineBreak,
                       const QString& storedBreak) {
    text.replace(lineBreak, storedBreak);
    visit(Setting{key, text});
    text.replace(storedBreak, lineBreak);
}

/// A list kept as a count and numbered keys: "Peaks", then "Peak0", "Peak1" and so on.
struct ListKeys {
    const char* count;
    const char* item;
    int capacity;
};

/// `format` gives an item's text; `parse` gives the item back, or nothing for a text that is to be dropped. Items
/// beyond the capacity are not saved, and the keys that are not needed are saved empty.
template <typename List>
void VisitList(const SettingVisitor& visit, const ListKeys& keys, List& list, auto format, auto parse) {
    int count = std::min(static_cast<int>(list.size()), keys.capacity);
    visit(Setting{keys.count, count}.Within(0, keys.capacity));

    List loaded;
    for (int i = 0; i < keys.capacity; ++i) {
        QString text = !visit.IsLoading() && i < count ? std::invoke(format, *std::next(list.cbegin(), i)) : QString();
        visit(Setting{keys.item + QString::number(i), text});
        if (const auto item = visit.IsLoading() && i < count ? parse(text) : std::nullopt)
            loaded.push_back(*item);
    }
    if (visit.IsLoading())
        list = std::move(loaded);
}

}  // namespace zarnms
