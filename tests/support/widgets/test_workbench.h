#pragma once

#include <QStringList>
#include <QWidget>

#include "shell/windows/document.h"
#include "shell/workbench.h"

namespace zarnms::test {

/// A workbench for testing one window by itself: what the window sends to others is recorded.
class TestWorkbench final : public Workbench {
public:
    explicit TestWorkbench(CSearchEngine& engine) : engine(engine) { Options().Load(UserProfile()); }
    ~TestWorkbench() override { CloseDocuments(); }

    /// Creates the document and shows its frame as the active window.
    template <typename Document>
    Document& Open() {
        Document& document = AddDocument<Document>();
        Show(document);
        return document;
    }

    bool Trigger(Command command) { return Table().Trigger(command); }

    CSearchEngine& Engine() override { return engine; }
    QWidget* MainWindow() override { return &window; }
    void Activate(WindowId id) override { activated.push_back(id); }
    CZarnmsDocument* ActiveDocument() const override {
        return Documents().empty() ? nullptr : Documents().back().get();
    }
    void SearchSpectra(const Locators& spectra, SearchKind) override { searched = spectra; }
    void SearchImported(const Locators& spectra, SearchKind) override { searched = importSearched = spectra; }
    void SendToCompare(const Locators& spectra, const CZarnmsDocument*) override { compared = spectra; }
    void SendHitListToCompare() override { ++hitListsOffered; }
    void SendHitsToCompare(const Locators& hits) override { compared = hits; }
    void ExportSpectra(const Locators& spectra) override { exported = spectra; }
    void FindNameInTypeAhead(const QString& name) override { lookedUp += name; }
    bool AttachClipboardStructure(CSpectrum&) override { return false; }
    void WebSearch(const QString& text, bool) override { lookedUp += text; }
    void UpdateStructureWindow() override {}

    std::vector<WindowId> activated;
    Locators searched;
    /// What was searched as just imported.
    Locators importSearched;
    Locators compared;
    Locators exported;
    QStringList lookedUp;
    int hitListsOffered = 0;

private:
    void Show(CZarnmsDocument& document);

    CSearchEngine& engine;
    QWidget window;
};

}  // namespace zarnms::test
