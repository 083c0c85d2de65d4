#pragma once

#include <QStringList>

#include <optional>

#include "common/spectrum/spectrum.h"

// Creating and deleting user libraries and changing their spectra. A failure has been shown to the user, unless the
// function says otherwise.
namespace zarnms {

class CLibraryList;
class CSearchEngine;
struct LibraryEntry;

struct LibraryStatistics {
    int count = 0;
    int firstId = 0;
    int lastId = 0;
};

/// The main library or a replicates library.
bool IsInReferenceLibrary(const CLibraryList& libraries, const SpectrumLocator& locator);
bool IsInWritableLibrary(const CLibraryList& libraries, const SpectrumLocator& locator);
bool IsInEvaluationLibrary(const CLibraryList& libraries, const SpectrumLocator& locator);
bool IsEvaluationLibrary(const CLibraryList& libraries, const QString& libraryName);

/// Why a library that is not writable takes no change, fit to follow a message: the system's reason where its folder
/// cannot be written, as on a disk mounted read-only, and else that it is read-only. Null stands for a library that
/// is not in the list.
QString WhyUnchangeable(const LibraryEntry* library);

/// All 0 for a library that cannot be read.
LibraryStatistics GetLibraryStatistics(const CLibraryList& libraries, int libraryIndex);

/// Of a library and its linked parts.
int CountLibrarySpectra(const CLibraryList& libraries, const QString& libraryName);

/// Whether a new library may be called so: a name that can be a folder of its own, that the engine can tell from the
/// others, and that no hidden folder has.
bool IsUsableLibraryName(const QString& name);

/// True also when a library of that name exists.
[[nodiscard]] bool CreateLibrary(CSearchEngine& engine, const QString& name);

/// Removes the library with its folder. On success the later libraries have moved up in the list, and the caller
/// renumbers the locators that it holds. True also when there is no such library.
[[nodiscard]] bool DeleteLibrary(CSearchEngine& engine, const QString& name);

/// On success the spectrum is the library's, read back. Only a writable library takes it.
[[nodiscard]] bool AddSpectrumToLibrary(CSearchEngine& engine, CSpectrum& spectrum, const QString& libraryName,
                                        bool withTexts = true);

/// The same for a copy that the caller does not show: it is read back only to see that it was stored, without its
/// structure or texts, which take longer to read than to store.
[[nodiscard]] bool AddSpectrumCopyToLibrary(CSearchEngine& engine, const CSpectrum& spectrum,
                                            const QString& libraryName, bool withTexts = true);

/// With its texts, and with a line for its status log.
[[nodiscard]] bool AddNamedSpectrumToLibrary(CSearchEngine& engine, CSpectrum& spectrum, const QString& libraryName,
                                             const QString& line);

/// Stores an edited spectrum under its own locator, with a line for its status log if there is one. The old spectrum
/// stays whole unless the new one is stored, even when the program is killed.
[[nodiscard]] bool OverwriteLibrarySpectrum(CSearchEngine& engine, CSpectrum& spectrum, const QString& line = {});

/// True at once for a spectrum that the program holds.
[[nodiscard]] bool DeleteSpectrumFromLibrary(CSearchEngine& engine, const CSpectrum& spectrum);

/// Tells the user how many spectra were added and how many the library now has.
void ReportLibraryAddition(const CLibraryList& libraries, const QString& libraryName, int added);

/// Records `text` with a spectrum of an evaluation library, and, with `other` and its lines, which spectrum of such a
/// library it stands in for. Shows no message; on failure `why`, where given, gets the store's reason, such as that of
/// a full disk, or stays empty where there is none to tell.
[[nodiscard]] bool ReplaceLibrarySpectrum(const CSearchEngine& engine, const SpectrumLocator& locator,
                                          const QString& text, const CSpectrum* other = nullptr,
                                          const QStringList& otherLines = {}, QString* why = nullptr);

/// Where a search spectrum is after `StoreSearchSpectrum`.
struct SearchSpectrumStore {
    /// Where the spectrum is now, which may be its old place; none when the store lost it.
    std::optional<SpectrumLocator> place;
    /// Whether the store took it. A failure with a place left the spectrum where it was, and may be tried again.
    bool stored = false;
};

/// Stores a search spectrum in the place of `target`, telling the user of a failure.
[[nodiscard]] SearchSpectrumStore StoreSearchSpectrum(const CSpectrum& spectrum, const QString& text,
                                                      const SpectrumLocator& target);

}  // namespace zarnms
