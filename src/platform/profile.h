#pragma once

#include <QHash>  // std::hash of QString
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarnms {

/// The content of an INI file. Sections and keys keep their order and are found in any case; numbers are written in
/// the C locale. A key or value that a plain line could not carry is put in quotes, so any text comes back unchanged.
class Profile {
public:
    /// A file that does not exist is an empty profile. Throws `Error` when one exists and cannot be read.
    static Profile Load(const std::filesystem::path& path);
    static Profile Parse(std::string_view text);

    /// Replaces the file atomically, between comment lines that mark its start and its end. Throws `Error` on failure.
    void Save(const std::filesystem::path& path) const;
    std::string ToText() const;

    /// Whether the text starts as a saved file does but has lost the line that ends one, even when it was cut at the
    /// end of a line. A file that a person writes needs neither line.
    static bool IsCutShort(std::string_view text);

    std::optional<QString> Find(const QString& section, const QString& key) const;
    QString GetString(const QString& section, const QString& key, const QString& missing = {}) const;

    /// The number that the value begins with; 0 when it begins with none.
    int GetInt(const QString& section, const QString& key, int missing) const;
    double GetReal(const QString& section, const QString& key, double missing) const;

    void SetString(const QString& section, const QString& key, const QString& value);
    void SetInt(const QString& section, const QString& key, int value);

    void Remove(const QString& section, const QString& key);
    void RemoveSection(const QString& section);

private:
    /// Items in their order, each found by its name in any case at once, so that reading a file takes time in
    /// proportion to its size.
    template <typename Item>
    class NamedList {
    public:
        const std::vector<Item>& Items() const { return items; }
        const Item* Find(const QString& name) const;
        Item* Find(const QString& name) { return const_cast<Item*>(std::as_const(*this).Find(name)); }
        Item& FindOrAdd(const QString& name);
        void Remove(const QString& name);

    private:
        std::vector<Item> items;
        std::unordered_map<QString, std::size_t> positions;
    };

    struct Entry {
        QString name;
        QString value;
    };
    struct Section {
        QString name;
        NamedList<Entry> entries;
    };

    NamedList<Section> sections;
};

}  // namespace zarnms
