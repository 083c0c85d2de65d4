#pragma once

#include <memory>

#include "common/view/window_layouts.h"
#include "search/hits/hit_list_document.h"
#include "search/other/other_search_frame.h"

namespace zarnms {

/// The window that finds library spectra by a property: formula, mass, peaks or a number. It opens with the newest
/// search of its history, and binds the command of each kind of search.
class CSeekerETC_Doc final : public HitListDocument {
    Q_OBJECT

public:
    static constexpr WindowId window = WindowId::OtherSearch;

    explicit CSeekerETC_Doc(SharedState& workbench);
    ~CSeekerETC_Doc() override;

    CSeekerETC_Frame& Frame() override { return *frame; }

    /// Makes that the window's kind of search, asks for its input, and runs it.
    void OnSearch(SearchKind kind);

    void TakeResult(const CSearchResult& result);

    /// Brings the window forward with the spectrum of the evaluation library that has that registry number.
    void SearchByNumber(std::uint32_t number);

    void OnSelectItem(QWidget& view, int row) override;
    void ResetZoom(bool byUser) override;
    [[nodiscard]] bool PasteSpectrum(const SpectrumLocator& locator) override;
    std::vector<int> GetListColumns(ColumnSet) const override { return layout.selectedColumns; }
    void ReloadSettings() override;
    void SaveSettings(Profile& profile) override;
    QStringList HitListHeading() const override;

private:
    HitSettings Settings() override;
    void UpdateTitle() override;

    void BindCommands();
    void ApplySettings();
    void OnProgramMode();
    void ShowSpectrum(const CSpectrum& spectrum);

    COtherSearchLayout layout;
    std::unique_ptr<CSeekerETC_Frame> frame;
};

}  // namespace zarnms
