#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/profile.h"
#include "platform/strings.h"

namespace zarnms {

/// One key of the profile, bound to the field that holds it: a flag, number, enumeration, text or path.
///
///     visit(Setting{"Hits to Print", hitsToPrint}.Default(2).Within(0, 1000));
template <typename T>
class Setting {
public:
    Setting(QString key, T& field) : key(std::move(key)), field(field) {}

    /// The value when the key is missing. Without one, that is zero or empty.
    Setting& Default(T value) {
        missing = std::move(value);
        return *this;
    }

    /// A stored value outside these bounds is replaced by the default.
    Setting& Within(T low, T high) {
        bounds.emplace(low, high);
        return *this;
    }

    /// What replaces a value outside the bounds, where that is not the default.
    Setting& Otherwise(T value) {
        replacement = value;
        return *this;
    }

    void Load(const Profile& profile, const QString& section) const {
        if constexpr (std::is_same_v<T, QString>)
            field = profile.GetString(section, key, missing);
        else if constexpr (std::is_same_v<T, std::filesystem::path>)
            field = ToPath(profile.GetString(section, key, FromPath(missing)));
        else if constexpr (std::is_floating_point_v<T>)
            field = Checked(profile.GetReal(section, key, missing));
        else
            field = Checked(profile.GetInt(section, key, static_cast<int>(missing)));
    }

    void Save(Profile& profile, const QString& section) const {
        if constexpr (std::is_same_v<T, QString>)
            profile.SetString(section, key, field);
        else if constexpr (std::is_same_v<T, std::filesystem::path>)
            profile.SetString(section, key, FromPath(field));
        else if constexpr (std::is_floating_point_v<T>)
            profile.SetString(section, key, FromUtf8(fmt::format("{}", field)));
        else
            profile.SetInt(section, key, static_cast<int>(field));
    }

private:
    /// Checked before it is narrowed, so that 256 does not pass as a byte's 0.
    template <typename Stored>
    T Checked(Stored value) const {
        if (bounds && (value < static_cast<Stored>(bounds->first) || value > static_cast<Stored>(bounds->second)))
            return replacement.value_or(missing);
        return static_cast<T>(value);
    }

    QString key;
    T& field;
    T missing{};
    std::optional<std::pair<T, T>> bounds;
    std::optional<T> replacement;
};

/// Loads or saves each setting that it is shown. A record lists its settings once, in
/// `void VisitSettings(const SettingVisitor& visit)`, and `LoadSettings` and `SaveSettings` follow from that.
class SettingVisitor {
public:
    static SettingVisitor Loading(const Profile& profile, QString section) {
        return {&profile, nullptr, std::move(section)};
    }
    static SettingVisitor Saving(Profile& profile, QString section) { return {nullptr, &profile, std::move(section)}; }

    template <typename T>
    void operator()(const Setting<T>& setting) const {
        if (IsLoading())
            setting.Load(*source, section);
        else
            setting.Save(*target, section);
    }

    /// For a record that keeps a part of itself in another section.
    SettingVisitor InSection(QString other) const { return {source, target, std::move(other)}; }

    bool IsLoading() const { return source != nullptr; }
    const QString& Section() const { return section; }

private:
    SettingVisitor(const Profile* source, Profile* target, QString section)
        : source(source), target(target), section(std::move(section)) {}

    const Profile* source;
    Profile* target;
    QString section;
};

template <typename Record>
void LoadSettings(const Profile& profile, const QString& section, Record& record) {
    record.VisitSettings(SettingVisitor::Loading(profile, section));
}

template <typename Record>
void SaveSettings(Profile& profile, const QString& section, Record record) {
    record.VisitSettings(SettingVisitor::Saving(profile, section));
}

}  // namespace zarnms
