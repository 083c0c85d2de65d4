#pragma once

#include <QItemSelectionModel>

#include <memory>

#include "search/browser/browser_document.h"
#include "search/names/name_index.h"
#include "search/names/names_frame.h"

namespace zarnms {

/// Finds the entries of one library by name while the name is being typed.
class CSeekerINCR_Doc final : public LibraryBrowserDocument {
public:
    static constexpr WindowId window = WindowId::Names;

    explicit CSeekerINCR_Doc(SharedState& workbench);

    CSeekerINCR_Frame& Frame() override { return *frame; }

    const NameIndex& Names() const { return names; }
    /// Shared by the list and the grid.
    QItemSelectionModel& Selection() { return selection; }
    int CurrentRow() const { return selection.currentIndex().row(); }

    /// Types a name, in stored or display form, and looks it up.
    void FindName(const QString& name);
    /// Selects the name that the typed text leads to: of several with that key, the one that is given.
    void LookUp(const QString& preferredName = {});
    void SetAlpha(bool lettersOnly);
    /// Lists the library that the user has chosen, after asking to build its name index if it has none.
    void OnLibrarySelected();
    /// Lists the names anew if the library has changed since they were listed.
    void CatchUp();

    /// Puts the key of the row's name into the name box.
    void ShowRowKey(int row);
    /// Shows the row's spectrum and lists its replicates.
    void SelectRow(int row);
    /// `SelectRow` for the current row, if the user has asked for spectra to follow the selection.
    void AutoDisplay();
    void ShowReplicate(int replicate);

    void ReloadSettings() override;
    void SaveSettings(Profile& profile) override;
    int OnLibraryRemoved(int libraryIndex, const QString& name) override;
    void OnLibraryAdded(const QString& name) override;
    void OnLibraryContentChanged(const SpectrumLocator& spectrum) override;

private:
    void LoadNames(const QString& preferredName = {});
    QString CurrentName() const;
    [[nodiscard]] bool BuildNameIndex(const QString& library);

    CIncrementalSearchLayout layout;
    NameIndex names;
    QItemSelectionModel selection{&names};
    /// The row whose spectrum is shown; it lags behind the selected one without "Auto Display".
    std::optional<TypeAheadRow> shownRow;
    /// The libraries whose names the list holds: the chosen one with its parts, as they were when it was listed.
    QStringList listedLibraries;
    /// Copying a hundred thousand spectra announces each, so the names are listed anew only when they are looked at.
    bool outdated = false;
    std::unique_ptr<CSeekerINCR_Frame> frame;
};

}  // namespace zarnms
