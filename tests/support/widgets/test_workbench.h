#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

#include "shell/shared_state.h"
#include "shell/window_routes.h"
#include "shell/windows/document.h"

namespace zarnms::test {

/// What the windows share and their routes, for testing one window by itself: what it sends to others is recorded.
class TestWorkbench final : public SharedState, public WindowRoutes {
public:
    using Locators = WindowRoutes::Locators;

    explicit TestWorkbench(CSearchEngine& engine) : engine(engine) { Options().Load(UserProfile()); }
    ~TestWorkbench() override;

    /// Creates the document and shows its frame as the active window.
    template <typename Document>
    Document& Open() {
        auto document = std::make_unique<Document>(*this);
        Document& opened = *document;
        Show(std::move(document));
        return opened;
    }

    bool Trigger(Command command) { return Table().Trigger(command); }

    CSearchEngine& Engine() override { return engine; }
    QWidget* MainWindow() override { return &window; }
    WindowRoutes& Routes() override { return *this; }
    void Activate(WindowId id) override { activated.push_back(id); }
    /// The document opened last.
    CZarnmsDocument* ActiveDocument() const override;
    void SearchSpectra(const Locators& spectra, SearchKind) override { searched = spectra; }
    void SearchImported(const Locators& spectra, SearchKind kind) override {
        searched = importSearched = spectra;
        importSearchKind = kind;
    }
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
    std::optional<SearchKind> importSearchKind;
    Locators compared;
    Locators exported;
    QStringList lookedUp;
    int hitListsOffered = 0;

private:
    /// Takes the document and shows its frame as the active window.
    void Show(std::unique_ptr<CZarnmsDocument> document);

    CSearchEngine& engine;
    QWidget window;
};

}  // namespace zarnms::test
