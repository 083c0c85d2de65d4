#pragma once

#include <gmock/gmock.h>

#include "common/engine_client/search_engine.h"
#include "search/model/hit_list.h"
#include "support/qt/recorders.h"
#include "support/temp_folder.h"

namespace zarnms::test {

/// The records of the libraries, by library and ID.
namespace record {
// "mainlib"
inline constexpr int toluene = 1, benzene = 2, pinene = 3, xylene = 4, deuterobenzene = 5;
// "replib"
inline constexpr int tolueneReplicate = 1, tolueneSecondReplicate = 2;
// "tandem", all of caffeine
inline constexpr int hcd35 = 1, hcd20 = 2, hcd60 = 3, trap35 = 4, trap20 = 5, sodiated = 6, negative = 7;
}  // namespace record

/// A hit list on the real engine, with a main library, its replicates, and the user libraries "own" and "tandem".
class HitListTest : public testing::Test {
protected:
    HitListTest();

    SpectrumLocator At(const QString& library, int id) const;
    CSpectrum Spectrum(const QString& library, int id) const;

    /// A search for the "own" spectrum with these hits, scored 900, 800 and so on.
    CSearchResult SpectrumResult(const std::vector<SpectrumLocator>& locators,
                                 SearchType type = SearchType::Normal) const;
    /// A search by name that found the whole tandem library.
    CSearchResult TandemResult() const;

    /// The cells of a column, joined by "|".
    QString Column(HitColumn column, CellStyle style = {}) const;
    /// The IDs of the rows' spectra.
    std::vector<int> Ids() const;

    TempFolder folder;
    MessageRecorder messages;
    CSearchEngine engine;
    CHitsCB hits{engine};
};

}  // namespace zarnms::test
