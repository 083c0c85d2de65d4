#include "common/engine/library_search.h"
#include "common/engine/other_searches.h"
#include "common/engine/structure_search.h"
#include "hit_lists/hit_list_fixture.h"
#include "search/model/hit_reports.h"

// From the real searches through the list and its file.
namespace zarnms::test {
namespace {

using namespace record;

class HitListSearches : public HitListTest {
protected:
    /// Takes the result, and expects it to come back from its file with the same rows.
    void Take(const std::optional<CSearchResult>& result) {
        ASSERT_TRUE(result) << messages.texts.join('\n').toStdString();
        hits.SetResults(*result);
        ASSERT_TRUE(hits.WriteFile("1.HLM"));
        const QStringList table = Table();
        ASSERT_TRUE(hits.ReadFile(engine.WorkFolder() + "1.HLM"));
        EXPECT_EQ(Table(), table);
    }

    QStringList Table() const {
        QStringList columns{hits.GetTitle(), hits.GetLibrariesText()};
        for (const HitColumn column : hits.GetColumnList()) {
            columns << Column(column);
        }
        return columns;
    }

    QString BestName() const { return hits.GetCellText(0, HitColumn::Name); }
};

TEST_F(HitListSearches, EveryTypeOfSpectrumSearchFindsItsCompound) {
    for (int code = 0; code <= static_cast<int>(SpectrumSearchType::MsMsHybrid); ++code) {
        const auto type = static_cast<SpectrumSearchType>(code);
        SCOPED_TRACE(SearchTypeName(type).toStdString());
        const bool tandem = IsTandemSearch(type);
        engine.libraries.SetSearchOrder({tandem ? "tandem" : "mainlib"}, SearchKind::Spectrum);
        engine.settings.search.type = type;
        engine.settings.search.precursorInSpectrum = true;

        Take(SearchLibrary(engine, tandem ? Spectrum("tandem", hcd35) : Spectrum("own", 1)));
        EXPECT_EQ(BestName(), tandem ? "Caffeine" : "Toluene");
        EXPECT_GE(hits.GetCellText(0, HitColumn::Match).toInt(), 900);
    }
}

TEST_F(HitListSearches, HitsTellAboutTheQuery) {
    Take(SearchLibrary(engine, Spectrum("own", 1)));
    EXPECT_EQ(EstimateMwFromHits(hits).at(0).weight, 92);

    const auto substructures = GetSubstructureProbabilities(hits);
    ASSERT_FALSE(substructures.empty());
    EXPECT_TRUE(std::ranges::is_sorted(substructures, {}, &SubstructureProbability::value));
    EXPECT_GT(substructures.back().value, 0);
}

TEST_F(HitListSearches, SearchesByStructureAndByNumberFillTheList) {
    Take(StructureSimilaritySearch(engine, Spectrum("own", 1)));
    EXPECT_EQ(BestName(), "Toluene");
    Take(SearchByCas(engine, "106-42-3"));
    EXPECT_EQ(BestName(), "p-Xylene");
    Take(SearchById(engine, "2-3"));
    EXPECT_EQ(Column(HitColumn::Name), "benzene|α-Pinene");
}

}  // namespace
}  // namespace zarnms::test
