#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/spectrum_record.h"
#include "formats/text/key_table.h"

// The keys with which text formats describe a spectrum. All formats share one vocabulary.

namespace zarnms::formats {

/// Builds a spectrum from the keys of one entry, given in any order and spelling.
class EntryBuilder {
public:
    /// A key and its value, looked at once to be added to many entries, such as the labels that every page of a
    /// block shares. The key is not copied: it must outlive the field.
    class Field {
    public:
        Field(std::string_view key, std::string_view value);

    private:
        friend class EntryBuilder;
        KeyMeaning meaning;
        std::string_view key;
        std::string text;        ///< Empty when the value adds nothing.
        std::string asOtherKey;  ///< key=value, made at once for an unknown key.
    };

    /// The value is in the file's encoding. That of an unknown key, or one that does not suit its key, is kept in
    /// the comment as key=value; each returns false for such a value.
    bool Add(std::string_view key, std::string_view value) { return Add(Field(key, value)); }
    bool Add(const Field& field);

    /// The number of peaks that the entry says it has; 0 when it does not say.
    std::size_t AnnouncedPeaks() const { return announcedPeaks; }

    /// Ends the building. Throws `Error` when there are fewer peaks than announced.
    Spectrum Finish(std::vector<AccuratePeak> peaks);

private:
    // Each tells whether the value suited.
    bool Take(std::monostate, const std::string&) { return false; }
    bool Take(Key key, const std::string& value);
    bool Take(Tag tag, const std::string& value);
    bool Take(Experimental field, const std::string& value);
    bool TakeNumeric(Key key, const std::string& value);
    bool TakeFormula(const std::string& value);
    bool TakeCas(std::string_view value);

    void TakeFromComment();
    void TakeFromInchi();
    void SettleNominalMass();

    Spectrum spectrum;
    std::string otherKeys;
    double statedWeight = 0;
    bool statedAccurate = false;
    std::size_t announcedPeaks = 0;
};

/// The keys and values from which `EntryBuilder` makes the spectrum again, apart from its name and its peaks.
std::vector<std::pair<std::string, std::string>> DescribingKeys(const Spectrum& spectrum);

}  // namespace zarnms::formats
