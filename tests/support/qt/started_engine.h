#pragma once

#include <stdexcept>

#include "common/engine_client/search_engine.h"
#include "common/engine_client/spectrum_access.h"
#include "common/engine_client/spectrum_files.h"
#include "engine/library/sqlite.h"
#include "engine/library_builder.h"
#include "platform/profile.h"
#include "support/qt/recorders.h"
#include "support/qt/sample_spectra.h"
#include "support/temp_folder.h"

// For the tests of common/ and the layers above it.
namespace zarnms::test {

/// Flips a bit of a spectrum's record in the library of that folder, as damage that the store's own checks do not
/// notice would.
inline void DamageRecord(const std::filesystem::path& library, int number) {
    engine::sql::Database store(library / "library.db", engine::sql::Database::Access::Existing);
    std::string record;
    if (auto query = store.Select("SELECT record FROM spectra WHERE number = ?", number); query.Next())
        record = query.Bytes(0);
    record.at(3) ^= 0x10;
    store.Run("UPDATE spectra SET record = ? WHERE number = ?", record, number);
}

/// A work folder that holds the sample libraries "mainlib", "replib", "userlib" and "zarn_msms", in that order.
class SampleLibraries : public TempFolder {
public:
    enum Index { mainIndex, replicatesIndex, userIndex, tandemIndex };

    SampleLibraries() {
        Build("mainlib", engine::LibraryKind::Main, mainLibraryText);
        Build("replib", engine::LibraryKind::Replicates, replicatesLibraryText);
        Build("userlib", engine::LibraryKind::User, userLibraryText);
        Build("zarn_msms", engine::LibraryKind::Tandem, tandemLibraryText);
    }

    void Build(const std::string& name, engine::LibraryKind kind, std::string_view text) const {
        const std::filesystem::path source[] = {Write("sources/" + name + ".msp", text)};
        engine::BuildLibrary(Path() / name, kind, source);
    }

    void DamageRecord(const std::string& library, int number) const { test::DamageRecord(Path() / library, number); }
};

/// The real engine, started on the sample libraries, with the messages recorded. Only one may live at a time.
/// A test fixture can derive from it beside `testing::Test`.
struct StartedEngine {
    StartedEngine() {
        if (!engine.Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {}))
            throw std::runtime_error("the engine did not start: " + messages.texts.join('\n').toStdString());
    }

    /// Every spectrum of a text in the text spectrum form, held by the program.
    std::vector<CSpectrum> ImportAll(std::string_view text) {
        // Each text gets a file of its own, as each of a user's imports would.
        const QString path = FromPath(folder.Write("import " + std::to_string(++imports) + ".msp", text));
        std::vector<CSpectrum> spectra;
        for (const ImportItem& item : ScanSpectrumFile(path))
            spectra.push_back(ImportFileSpectrum(engine.HeldSpectra(), path, item.id.recordNumber).value());
        return spectra;
    }
    CSpectrum Import(std::string_view text) { return ImportAll(text).at(0); }

    /// With its molecule and texts.
    CSpectrum Read(const QString& library, int id) const {
        return ReadSpectrum(engine, FindSpectrumById(engine.Libraries(), library, id).value()).value();
    }

    QStringList NamesOf(const std::vector<SpectrumLocator>& locators) const {
        QStringList names;
        for (const SpectrumLocator& locator : locators)
            names += ReadSpectrum(engine, locator, {.molecule = false}).value().DisplayName();
        return names;
    }

    MessageRecorder messages;
    SampleLibraries folder;
    CSearchEngine engine;
    int imports = 0;
};

}  // namespace zarnms::test
