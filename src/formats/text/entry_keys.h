#pragma once

#include <optional>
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
    /// the comment as key=value; each returns false for such a value. A value that is not of the kind its key gives,
    /// such as a retention time that is no number, is also noted in `Spectrum::unreadValues`. Throws `Error` for a
    /// precursor m/z that cannot be read, without which the entry would come in as another kind of spectrum.
    bool Add(std::string_view key, std::string_view value) { return Add(Field(key, value)); }
    bool Add(const Field& field);

    /// Whether the entry has given a value of the field so far.
    bool Has(Tag tag) const { return spectrum.tags.Has(tag); }

    /// The number of peaks that the entry says it has; 0 when it does not say.
    std::size_t AnnouncedPeaks() const { return announcedPeaks; }

    /// Ends the building. Throws `Error` when there are fewer peaks than announced.
    Spectrum Finish(std::vector<AccuratePeak> peaks);

private:
    /// Why a value of a kind that its key gives, such as a number, could not be taken.
    struct Problem {
        std::string field;     ///< What the spectrum goes without.
        std::string what;      ///< Said of the key and value as the comment keeps them: "is not a number".
        bool refuses = false;  ///< The entry is of another kind without it, and cannot be read.
    };

    /// Notes the problem, and returns false as a value that does not suit does.
    bool Unreadable(std::string field, std::string what, bool refuses = false);
    /// What is wrong with a value that is not the number that its field holds.
    bool NotANumber(std::string field, std::string_view value);
    std::optional<double> Mass(std::string_view field, std::string_view value);
    template <typename Number>
    std::optional<Number> Count(std::string_view field, std::string_view value);
    /// A field that the entry holds once: a value that differs from the one before goes with the other keys.
    template <typename Number>
    bool TakeOnce(Number& target, std::optional<Number> number, std::string_view field);
    bool HasUnread(std::string_view field) const;

    // Each tells whether the value suited.
    bool Take(std::monostate, const std::string&) { return false; }
    bool Take(Key key, const std::string& value);
    bool Take(Tag tag, const std::string& value);
    bool Take(Experimental field, const std::string& value);
    bool TakeNumeric(Key key, const std::string& value);
    bool TakeFormula(const std::string& value);
    bool TakeCas(std::string_view value);
    bool TakeRetentionSeconds(const std::string& value);

    void TakeFromComment();
    void TakeFromInchi();
    void SettleNominalMass();

    Spectrum spectrum;
    std::string otherKeys;
    double statedWeight = 0;
    bool statedAccurate = false;
    std::size_t announcedPeaks = 0;
    std::optional<Problem> problem;
};

/// The keys and values from which `EntryBuilder` makes the spectrum again, apart from its name and its peaks.
std::vector<std::pair<std::string, std::string>> DescribingKeys(const Spectrum& spectrum);

}  // namespace zarnms::formats
