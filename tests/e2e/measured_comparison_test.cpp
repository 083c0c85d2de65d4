// The Compare window scores a pair anew, through the engine, where the hit list shows what the search gave it. On
// measured spectra, with their accurate masses, many peaks and odd intensities, the two must still agree for every hit
// and every type of search.

#include <QFile>

#include <filesystem>
#include <ranges>
#include <set>

#include "common/engine_client/library_search.h"
#include "display/compare/compare_document.h"
#include "display/compare/compare_frame.h"
#include "display/model/comparison.h"
#include "display/results/result_tabs.h"
#include "e2e/running_app.h"
#include "search/msms/msms_document.h"
#include "shell/commands/search_command_ids.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

/// The records of an MSP file, each ending in a blank line.
std::vector<std::string> RecordsOf(const std::string& name) {
    QFile file(FromPath(RealData("library/" + name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> records;
    for (const QByteArray& record : file.readAll().replace("\r\n", "\n").split('\n')) {
        if (records.empty() || (record.isEmpty() && !records.back().empty()))
            records.emplace_back();
        if (!record.isEmpty())
            records.back() += record.toStdString() + "\n";
    }
    std::erase(records, std::string());
    return records;
}

std::string SkeletonOf(const std::string& record) {
    const auto at = record.find("InChIKey: ");
    return at == std::string::npos ? std::string() : record.substr(at + 10, 14);
}

/// The answers' skeletons of the queries, in the order of the queries.
std::vector<std::string> AnswersOf(const std::string& set) {
    QFile file(FromPath(RealData("library/" + set + "-answers.tsv")));
    std::vector<std::string> skeletons;
    if (!file.open(QIODevice::ReadOnly))
        return skeletons;
    file.readLine();
    while (!file.atEnd())
        skeletons.push_back(file.readLine().split('\t').value(1).toStdString());
    return skeletons;
}

struct MeasuredComparison : RunningApp {
    static constexpr int queryStep = 97;
    static constexpr int queryCount = 4;
    static constexpr int others = 300;

    void SetUp() override {
        SKIP_WITHOUT_REAL_DATA();
        for (const auto& [set, library] : {std::pair("ei", "measured_ei"), {"msms", "measured_msms"}}) {
            const std::vector<std::string> references = RecordsOf(std::string(set) + "-reference.msp");
            const std::vector<std::string> all = RecordsOf(std::string(set) + "-queries.msp");
            const std::vector<std::string> answers = AnswersOf(set);
            std::set<std::string> wanted;
            auto& chosen = std::string_view(set) == "ei" ? eiQueries : msmsQueries;
            for (int i = 0; i < queryCount; ++i) {
                chosen.push_back(all.at(static_cast<std::size_t>(i * queryStep)));
                wanted.insert(answers.at(static_cast<std::size_t>(i * queryStep)));
            }
            // The right compounds, among others that the searches may rank above them.
            std::string text;
            for (std::size_t i = 0; i < references.size(); ++i) {
                if (i < others || wanted.contains(SkeletonOf(references[i])))
                    text += references[i] + "\n";
            }
            folder.Build(library, engine::LibraryKind::User, text);
        }
        Start();
    }

    /// Searches each query with the options and, for each hit that the Compare window received, expects the scores
    /// of its row in the hit list.
    void ExpectAgreement(const std::vector<std::string>& queries, const QString& library, SearchType type,
                         Ranking ranking = Ranking::Full, bool limited = false) {
        CSearchOptions& options = app->Engine().Settings().search;
        options.type = type;
        options.scoring = ranking;
        options.maxMassOn = limited;
        options.maxMass = limited ? 150 : options.maxMass;
        options.precursorInSpectrum = true;
        app->Engine().Libraries().SetSearchOrder({library}, SearchKind::Spectrum);
        auto& compare = app->Document<CCompareDoc>();
        for (const std::string& query : queries) {
            SCOPED_TRACE(SearchTypeName(type).toStdString() + " ranking " + std::to_string(static_cast<int>(ranking)) +
                         (limited ? " to m/z 150" : "") + ": " + query.substr(0, query.find('\n')));
            OpenFile(query);
            Trigger(cmd::librarySearch);
            const CHitsCB& hits = LibrarySearch().Hits();
            ExpectShownOrder(hits, type, ranking, limited);
            ASSERT_GT(compare.Count(), 0);
            ASSERT_EQ((*compare.GetSpectrum(Pane::Query))->locator, hits.Search().query->locator);
            for (int row = 0; row < compare.Count(); ++row) {
                compare.FocusRow(row);
                const int hit = hits.Groups().FindRow(compare.Spectra()[static_cast<std::size_t>(row)]->locator);
                ASSERT_GE(hit, 0);
                const auto scored = GetMatchFactors(compare);
                ASSERT_TRUE(scored);
                const HitColumn second = IsAccurate(type) ? HitColumn::DotProduct : HitColumn::ReverseMatch;
                EXPECT_EQ(std::pair(QString::number(scored->match), QString::number(scored->secondFactor)),
                          std::pair(hits.GetCellText(hit, HitColumn::Match).trimmed(),
                                    hits.GetCellText(hit, second).trimmed()))
                    << "hit " << hit + 1;
            }
        }
        app->Activate(WindowId::Compare);
        auto& tabs = static_cast<CCompareFrame&>(compare.Frame()).Results();
        for (int tab = 0; tab < tabs.count(); ++tab) {
            tabs.setCurrentIndex(tab);
            Screenshot(app->Frame(),
                       QString("compare-measured-%1-%2").arg(SearchTypeName(type)).arg(tab).replace('/', '-'));
        }
        tabs.setCurrentIndex(0);
    }

    /// The list stands in the order of a score that it shows: the one that ranks the search, or the match. EI Normal
    /// ranked by its full spectrum without limits is ordered by its rating, which the probabilities read.
    void ExpectShownOrder(const CHitsCB& hits, SearchType type, Ranking ranking, bool limited) const {
        if (type == SearchType::Normal && ranking == Ranking::Full && !limited)
            return;
        const bool accurate = IsAccurate(type);
        const HitColumn ordering =
            ranking == Ranking::Reverse   ? (accurate ? HitColumn::ReverseDot : HitColumn::ReverseMatch)
            : ranking == Ranking::Partial ? (accurate ? HitColumn::PartialDot : HitColumn::PartialMatch)
                                          : HitColumn::Match;
        EXPECT_THAT(hits.GetShownColumns(LibrarySearch().GetListColumns(hits.GetColumnSet())),
                    testing::Contains(ordering));
        for (int row = 1; row < hits.RowCount(); ++row)
            EXPECT_GE(hits.GetCellText(row - 1, ordering).toDouble(), hits.GetCellText(row, ordering).toDouble())
                << "rows " << row << " and " << row + 1;
    }

    std::vector<std::string> eiQueries;
    std::vector<std::string> msmsQueries;
};

TEST_F(MeasuredComparison, TheCompareWindowScoresEveryHitAsTheHitListDoes) {
    auto& compare = app->Document<CCompareDoc>();
    CCompareLayout layout = compare.Layout();
    layout.list.insertHitList = true;
    layout.list.hits = 10;
    layout.Write(app->UserProfile());
    compare.ReloadSettings();
    for (const SearchType type :
         {SearchType::Normal, SearchType::Quick, SearchType::Simple, SearchType::Hybrid, SearchType::NeutralLoss})
        ExpectAgreement(eiQueries, "measured_ei", type);
    for (const SearchType type :
         {SearchType::TandemInEi, SearchType::Tandem, SearchType::HighResolution, SearchType::TandemHybrid})
        ExpectAgreement(msmsQueries, "measured_msms", type);
    for (const Ranking ranking : {Ranking::Reverse, Ranking::Partial}) {
        ExpectAgreement(eiQueries, "measured_ei", SearchType::Normal, ranking);
        ExpectAgreement(eiQueries, "measured_ei", SearchType::Quick, ranking);
    }
    ExpectAgreement(eiQueries, "measured_ei", SearchType::Normal, Ranking::Full, true);
}

// The tree of a tandem library made of measured spectra: names with odd characters, several instruments and energies
// for one precursor, and spectra without a collision energy.
struct MeasuredTandemTree : RunningApp {
    static constexpr std::size_t spectra = 400;

    void SetUp() override {
        SKIP_WITHOUT_REAL_DATA();
        std::string text;
        for (const std::string& record : RecordsOf("msms-reference.msp") | std::views::take(spectra))
            text += record + "\n";
        std::filesystem::remove_all(folder.Path() / "zarn_msms");
        folder.Build("zarn_msms", engine::LibraryKind::Tandem, text);
        Start();
    }

    /// The leaves under the item, each checked against the spectrum that it shows.
    int CheckLeaves(CMSMSDoc& window, const QModelIndex& parent, int depth, const QString& compound) {
        const QAbstractItemModel& tree = *window.Frame().Tree().model();
        int leaves = 0;
        for (int row = 0; row < tree.rowCount(parent); ++row) {
            const QModelIndex item = tree.index(row, 0, parent);
            const QString label = item.data().toString();
            EXPECT_FALSE(label.isEmpty()) << compound.toStdString() << " at depth " << depth;
            if (depth < 5) {
                EXPECT_TRUE(tree.hasChildren(item)) << label.toStdString();
                leaves += CheckLeaves(window, item, depth + 1, depth == 1 ? label : compound);
                continue;
            }
            window.Frame().Tree().setCurrentIndex(item);
            const CSpectrum& shown = *window.GetActiveSpectrum();
            EXPECT_EQ(shown.DisplayName(), compound) << label.toStdString();
            EXPECT_TRUE(shown->HasPeaks()) << label.toStdString();
            ++leaves;
        }
        return leaves;
    }
};

TEST_F(MeasuredTandemTree, LeadsToEverySpectrumUnderItsCompound) {
    CMSMSDoc* window = app->FindDocument<CMSMSDoc>();
    ASSERT_NE(window, nullptr);
    app->Activate(WindowId::Msms);
    EXPECT_EQ(CheckLeaves(*window, {}, 0, {}), static_cast<int>(spectra));
    EXPECT_THAT(messages.texts, testing::IsEmpty());
    Screenshot(app->Frame(), "msms-measured");
}

}  // namespace
}  // namespace zarnms::test
