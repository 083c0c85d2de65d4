#pragma once

#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

#include "common/libraries/search_kind.h"
#include "common/options/program_options.h"
#include "common/spectrum/spectrum_locator.h"
#include "platform/profile.h"
#include "shell/commands/command_table.h"
#include "shell/shared_spec_list.h"
#include "shell/windows/window_id.h"

namespace zarnms {

class CSearchEngine;
class CSpectrum;
class CZarnmsDocument;
enum class UpdateHint;

/// What the windows share, and their only way to one another. The application implements the routes.
class Workbench : public CommandTarget {
public:
    using Locators = std::vector<SpectrumLocator>;

    /// Marks an operation that may let events through to its progress window. Idle work and the requests of other
    /// programs wait until none is under way.
    class Busy {
    public:
        explicit Busy(Workbench& workbench) : workbench(workbench) { ++workbench.busyDepth; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        ~Busy();

    private:
        Workbench& workbench;
    };

    Workbench();
    ~Workbench() override;

    virtual CSearchEngine& Engine() = 0;

    /// The parent of dialogs that belong to no view.
    virtual QWidget* MainWindow() = 0;

    virtual void Activate(WindowId window) = 0;
    virtual CZarnmsDocument* ActiveDocument() const = 0;

    /// Adds the spectra to the Spec List and searches them in the library-search window. `kind` is `Spectrum` or
    /// `Structure`.
    virtual void SearchSpectra(const Locators& spectra, SearchKind kind) = 0;
    /// As `SearchSpectra`, for spectra just imported: the search starts at once, with the default structure-group
    /// weights, so that no dialog stands between the import and its hits.
    virtual void SearchImported(const Locators& spectra, SearchKind kind) = 0;

    /// Shows the spectra at the top of the comparison list.
    virtual void SendToCompare(const Locators& spectra, const CZarnmsDocument* sender) = 0;

    /// Offers the unknown and its best hits after a search; the comparison window takes them if it follows hit lists.
    virtual void SendHitListToCompare() = 0;

    /// Sends hits of the library-search window, with their unknown when the comparison window follows hit lists.
    virtual void SendHitsToCompare(const Locators& hits) = 0;

    virtual void ExportSpectra(const Locators& spectra) = 0;
    virtual void FindNameInTypeAhead(const QString& name) = 0;
    /// Gives a spectrum the structure on the clipboard, once the user has confirmed it; the program then holds it.
    virtual bool AttachClipboardStructure(CSpectrum& spectrum) = 0;

    /// Looks a structure key up on the web, with the user's permission: all of it, or its first block.
    virtual void WebSearch(const QString& text, bool whole) = 0;

    /// Tells the structure window that the active document's current spectrum may have changed.
    virtual void UpdateStructureWindow() = 0;

    /// In the order of their tabs.
    const std::vector<std::unique_ptr<CZarnmsDocument>>& Documents() const { return documents; }
    CZarnmsDocument* FindDocument(WindowId window) const;

    void UpdateAllDocuments(UpdateHint hint);
    void RedrawAllViews();

    /// Drops a spectrum that has left its library from every window, and counts the references dropped.
    /// Its row of the Spec List is the caller's to remove or replace.
    int RemoveReferences(const SpectrumLocator& spectrum) { return RemoveReferences({&spectrum, 1}); }
    int RemoveReferences(std::span<const SpectrumLocator> spectra);

    /// Drops the spectra of a library that leaves the list, and renumbers every other locator: in the windows, the
    /// Spec List and the copy and drag lists. Counts the references dropped.
    int RemoveLibraryReferences(int libraryIndex, const QString& name);

    /// The numbers of the program-held spectra that anything still refers to.
    std::unordered_set<int> CollectUsedListSpectra() const;

    bool IsBusy() const { return busyDepth > 0; }

    Profile& UserProfile() { return profile; }
    const Profile& UserProfile() const { return profile; }
    CProgramOptions& Options() { return options; }
    const CProgramOptions& Options() const { return options; }
    SharedSpecList& SpecList() { return specList; }
    const SharedSpecList& SpecList() const { return specList; }
    CommandTable& Table() { return commandTable; }
    const CommandTable& Table() const { return commandTable; }

    /// What Cut and Copy took, and what is being dragged.
    Locators& CopyList() { return copyList; }
    Locators& DragList() { return dragList; }

    /// The name under which the user signs evaluations; the evaluation dialog updates it.
    QString& Evaluator() { return evaluator; }

    /// Another program has asked for an unattended run: searches write the result files and open no window.
    bool IsAutomated() const { return automation; }
    void SetAutomated(bool on) { automation = on; }
    /// Searches add their hits to the hit log.
    bool LogsHits() const { return logHits; }
    void SetLogHits(bool on) { logHits = on; }

protected:
    template <typename Document>
    Document& AddDocument() {
        return static_cast<Document&>(*documents.emplace_back(std::make_unique<Document>(*this)));
    }

    /// Documents use the engine and own their frames, so they must go before it and before the main window.
    void CloseDocuments();

private:
    Profile profile;
    CProgramOptions options;
    SharedSpecList specList{*this};
    CommandTable commandTable{*this};
    Locators copyList;
    Locators dragList;
    QString evaluator;
    bool automation = false;
    bool logHits = false;
    std::vector<std::unique_ptr<CZarnmsDocument>> documents;
    int busyDepth = 0;
};

}  // namespace zarnms
