/*
 * Runs a search engine over a folder of sample libraries and opens a Spec List document on a
 * workbench built around it. Tests add spectra by locator or by importing text written to that
 * folder, then read rows back through the engine using the locators the list holds. Restarting
 * replaces engine, workbench and document but keeps the folder, so files written earlier are still
 * there.
 */
#pragma once

#include <QListWidget>
#include <gmock/gmock.h>

#include <numeric>

#include "common/engine_client/library_maintenance.h"
#include "librarian/exchange/import.h"
#include "librarian/window/spec_list_document.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms::test {

MATCHER_P(Says, text, "") {
    return arg.contains(text);
}

/// The Librarian on the sample libraries, in a program that can be started again.
struct LibrarianSession : testing::Test {
    LibrarianSession() { Restart(); }

    // A void method because ASSERT_TRUE returns from the function on failure, which a constructor
    // does not allow.
    void Restart() {
        // The workbench was built on a reference to the engine, so it must go before emplace()
        // destroys the old engine.
        bench.reset();
        engine.emplace();
        ASSERT_TRUE(engine->Startup(FromPath(folder.Path()), FromPath(folder.Path()), Profile(), {}));
        document = &bench.emplace(*engine).Open<CSpecListDoc>();
    }

    void AddEvaluationLibrary() {
        folder.Build("checked", engine::LibraryKind::Evaluation, userLibraryText);
        engine->UpdateLibraryList();
    }

    SpectrumLocator Locate(const QString& library, int id) const {
        return FindSpectrumById(engine->Libraries(), library, id).value();
    }
    CSpectrum Read(const QString& library, int id) const { return ReadSpectrum(*engine, Locate(library, id)).value(); }
    int Count(const QString& library) const { return CountLibrarySpectra(engine->Libraries(), library); }

    /// These put rows at the top of the Spec List.
    void List(const SharedState::Locators& spectra) { bench->SpecList().AddToSpecList(spectra, false); }
    void Import(std::string_view text) {
        // The counter survives Restart(), so files are named "import 1.msp", "import 2.msp" and so
        // on without overwriting one another.
        const auto path = folder.Write("import " + std::to_string(++imports) + ".msp", text);
        ASSERT_TRUE(ImportSpectraFile(*bench, FromPath(path), {.withoutDialog = true}));
    }

    CSpectrum Row(int row) const { return ReadSpectrum(*engine, bench->SpecList()->GetAt(row).locator).value(); }
    std::vector<int> AllRows() const {
        std::vector<int> rows(bench->SpecList()->GetCount());
        // Three rows give 0, 1, 2; an empty list gives an empty vector.
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    /// As they read back from their sources.
    QString Names() const {
        QStringList names;
        for (const int row : AllRows())
            names += Row(row).DisplayName();
        return names.join(", ");
    }
    CSpectrum Shown() const { return *document->GetActiveSpectrum(); }

    // Empties the record as it returns it, so the next call sees only later messages.
    QStringList TakeMessages() { return std::exchange(messages.texts, {}); }

    void ExpectTarget(const QString& name) {
        dialogs.Expect([name](QDialog& dialog) {
            Enter(dialog, "Name", name);
            Screenshot(dialog, "pick_target");
            Click(dialog, "OK");
        });
    }

    MessageRecorder messages;
    // Members are destroyed in reverse order: the workbench goes before its engine, and the engine
    // before the folder.
    SampleLibraries folder;
    std::optional<CSearchEngine> engine;
    std::optional<TestWorkbench> bench;
    CSpecListDoc* document = nullptr;
    DialogDriver dialogs;
    int imports = 0;
};

}  // namespace zarnms::test
