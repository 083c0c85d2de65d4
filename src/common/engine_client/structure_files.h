#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "common/engine_client/import_item.h"
#include "common/spectrum/spectrum.h"

// Listing, storing and writing structures.
namespace zarnms {

class BinaryReader;
class BinaryWriter;
class CUserSpectrumCache;
struct EngineSpectrumBuffer;
struct StructureFileHandle;

/// A MOL, SDF or KCF file that the engine keeps open for as long as this lives.
class OpenedStructureFile {
public:
    /// `whyNot`, when given, takes why the file cannot be opened, where the system or its reader says; it is empty for
    /// a file that holds no structure.
    [[nodiscard]] static std::optional<OpenedStructureFile> Open(const QString& path, QString* whyNot = nullptr);

    [[nodiscard]] std::optional<CMolecule> ReadListedStructure(int number) const;

    /// Up to `capacity` of the structures whose name holds `substring`, from `position` (1 at first), which moves on.
    std::vector<ImportItem> ListFileStructures(int capacity, const QString& substring, int& position) const;

    /// Keeps one of the file's structures, under a name, for a spectrum that is being edited.
    [[nodiscard]] std::optional<SpectrumLocator> SaveUserStructure(int number, const QString& name) const;

    StructureFileHandle* Handle() const { return handle.get(); }

private:
    struct Closer {
        void operator()(StructureFileHandle* open) const;
    };

    std::unique_ptr<StructureFileHandle, Closer> handle;
};

inline constexpr int structureBlockRows = 100;

/// As `ListFileStructures`, for a user library or, with a negative index, the temporary store.
std::vector<ImportItem> ListLibraryStructures(int libraryIndex, const QString& substring, int& position);

/// Where a structure is in its store. The locator becomes the one under which the engine found it.
[[nodiscard]] std::optional<int> FindStructurePosition(const QString& name, const CMolecule& molecule,
                                                       SpectrumLocator& structure);

/// Copies a structure, which may be one of `file`, to the temporary store and returns its locator there.
[[nodiscard]] std::optional<SpectrumLocator> StoreStructure(const SpectrumLocator& structure,
                                                            const OpenedStructureFile* file, const QString& name = {},
                                                            const QString& comment = {});

/// Adds the spectrum's structure to a MOL or SD file. False when it has none or the file cannot be written; `reason`,
/// when given, then takes why, as the system said. An SD record also takes the spectrum that `described` holds, its
/// peaks and its texts, in its data items.
[[nodiscard]] bool WriteSpectrumStructureFile(const CSpectrum& spectrum, const QString& path, QString* reason = nullptr,
                                              EngineSpectrumBuffer* described = nullptr);

/// Lets a structure of a store that may not outlast the run travel in a hit-list file. It passes through a file of the
/// work folder.
void WriteUserStructureToStream(const QString& workFolder, BinaryWriter& stream, const SpectrumLocator& structure);

/// Reads what that wrote for this spectrum, and has the program hold the spectrum with the structure, if it came.
/// False, with nothing read, for a spectrum whose structure is not of such a store: nothing travelled with it.
bool ReadUserStructureFromStream(const QString& workFolder, CUserSpectrumCache& heldSpectra, BinaryReader& stream,
                                 CSpectrum& spectrum);
/// Passes over what that would read, for a spectrum that the program holds already. False as it is.
bool SkipUserStructureInStream(BinaryReader& stream, const CSpectrum& spectrum);

}  // namespace zarnms
