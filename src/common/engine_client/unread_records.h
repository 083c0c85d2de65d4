#pragma once

#include <QString>
#include <QStringList>

namespace zarnms {

/// The spectra that a list, or work over many spectra, leaves out because their library records are damaged, to be
/// told once for the batch. One that is merely gone, as after its deletion, is left out without being counted.
struct UnreadRecords {
    /// How the message names what was left out: `one` of a single spectrum, `several` with a %d for the count.
    struct Subject {
        const char* one;
        const char* several;
    };
    static constexpr Subject hits{"1 hit could not be read, and is left out of its list:",
                                  "%d hits could not be read, and are left out of their lists:"};
    static constexpr Subject spectra{"1 spectrum could not be read, and is left out:",
                                     "%d spectra could not be read, and are left out:"};

    int count = 0;
    /// The store's reasons, each once, such as "spectrum 2 of library userlib is damaged".
    QStringList reasons;

    void Add(const QString& reason);
    void Add(const UnreadRecords& other);
    /// How many are missing, and why.
    QString Describe(Subject subject) const;
    /// Shows that as an error when any was left out.
    void Tell(Subject subject) const;
};

}  // namespace zarnms
