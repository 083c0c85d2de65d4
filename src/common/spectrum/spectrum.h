#pragma once

#include <optional>

#include "base/copy_on_write.h"
#include "common/spectrum/spectrum_data.h"

namespace zarnms {

/// The "key=value" pairs found in a comment.
struct CommentValues {
    struct Pair {
        QString key;
        QString value;

        bool operator==(const Pair&) const = default;
    };

    /// One list for each key group that found anything, in the order of the groups and their keys.
    std::vector<std::vector<Pair>> groups;
    /// The comment without those pairs.
    QString remainder;
};

/// The spectrum as a value that is cheap to copy: read it with `->`, change it through `MakeUnique()`.
class CSpectrum : public CopyOnWrite<CSpectrumData> {
public:
    using CopyOnWrite::CopyOnWrite;

    /// Sets those that are given.
    void SetNameFormulaMW(const std::optional<QString>& name, const std::optional<QString>& formula,
                          std::optional<int> nominalMass);

    /// 0 when there is none.
    double PrecursorMz() const;
    double ExactMass() const;

    /// The precursor m/z, else the molecular weight of the record, else 0; `StatedMass` is the same, rounded.
    double PrecursorOrMolecularWeight() const;
    int StatedMass() const;

    /// `StatedMass`, else the engine's estimate from the peaks, else the highest m/z.
    int NominalMass() const;

    /// The name and the synonyms with their Greek letters.
    QString DisplayName() const;
    QStringList GetDisplaySynonyms() const;

    /// Renumbers both locators when the library at `removedIndex` leaves the list. False, with the spectrum emptied,
    /// when it was of that library.
    bool OnLibraryRemoved(int removedIndex);

    /// Each key group is a text of keys separated by blanks.
    CommentValues FindCommentValues(const QStringList& keyGroups) const;

    /// The pairs of `FindCommentValues`, each as "key:value" and a blank.
    QString FormatCommentValues(const QStringList& keyGroups) const;
};

}  // namespace zarnms
