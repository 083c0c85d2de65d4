#include <gtest/gtest.h>

#include "dravo/recovery.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

TEST(Petrol, EachKnownPeakIsOneComponentWithTheRightFormula) {
    SKIP_WITHOUT_REAL_DATA();
    const test::TempFolder folder;
    engine::BuildLibrary(folder / "mainlib", engine::LibraryKind::Main,
                         std::vector{test::RealData("library/ei-reference.msp")});
    const engine::Library library(folder / "mainlib");
    const engine::Searcher searcher(std::vector{&library}, engine::SearchType::Normal);
    const auto formulaOf = [&](const Component& component) {
        const std::vector<engine::Hit> hits = searcher.Search({test::SpectrumOf(component), {}}).hits;
        return hits.empty() ? "" : library.Read(hits[0].location.number)->formula;
    };
    const std::vector<std::pair<double, std::string>> known{
        {1.97, "CH2Cl2"}, {2.68, "C6H6"},   {4.18, "C7H8"},  {6.43, "C8H10"}, {6.65, "C8H10"}, {7.32, "C8H10"},
        {9.18, "C9H12"},  {10.43, "C9H12"}, {2.18, "C6H14"}, {9.49, "C9H12"}, {16.26, "C10H8"}};

    const Recording recording = ReadRecording(test::RealData("runs/petrol.cdf"));
    for (const ScanDirection direction : {ScanDirection::HighToLow, ScanDirection::None, ScanDirection::LowToHigh}) {
        const std::vector<Component> components = Deconvolve(recording, {.scanDirection = direction});
        for (const auto& [time, formula] : known) {
            const auto isIt = [&](const Component& component) {
                return std::abs(component.description.retentionTime - time) <= 0.05 && formulaOf(component) == formula;
            };
            EXPECT_EQ(std::ranges::count_if(components, isIt), 1) << formula << " at " << time;
        }
    }
}

}  // namespace
}  // namespace zarnms::dravo
