#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ranges>

#include "dravo/recovery.h"
#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::dravo {
namespace {

/// How much of a component's spectrum lies in the alkyl ions CnH2n+1 (57, 71, 85, 99), which lead in an alkane, and in
/// the alkenyl ions CnH2n-1 (55, 69, 83, 97), which lead in an alkene.
struct AliphaticIons {
    double alkyl = 0;
    double alkenyl = 0;
    /// The least of 55, 69 and 83 as a share of the greatest: high in an alkene, low in a compound that only shares
    /// one.
    double evenness = 0;
};

AliphaticIons AliphaticIonsOf(const Component& component) {
    double whole = 0;
    double alkyl = 0;
    double alkenyl = 0;
    std::array<double, 3> leading{};
    for (const formats::ComponentPeak& peak : component.peaks) {
        const long mz = std::lround(peak.mz);
        whole += peak.intensity;
        if (mz >= 57 && mz <= 99 && (mz - 1) % 14 == 0)
            alkyl += peak.intensity;
        if (mz >= 55 && mz <= 97 && (mz + 1) % 14 == 0)
            alkenyl += peak.intensity;
        if (mz == 55 || mz == 69 || mz == 83)
            leading[static_cast<std::size_t>(mz - 55) / 14] = peak.intensity;
    }
    const auto [least, greatest] = std::ranges::minmax(leading);
    return {alkyl / whole, alkenyl / whole, greatest > 0 ? least / greatest : 0};
}

/// The EI references, and what they make of a component.
class References {
public:
    /// Of the first hit; none without one.
    std::optional<formats::Spectrum> FirstHit(const Component& component) const {
        const std::vector<engine::Hit> hits = searcher.Search({test::SpectrumOf(component), {}}).hits;
        return hits.empty() ? std::nullopt : library.Read(hits[0].location.number);
    }

private:
    static std::filesystem::path Built(const test::TempFolder& folder) {
        engine::BuildLibrary(folder / "mainlib", engine::LibraryKind::Main,
                             std::vector{test::RealData("library/ei-reference.msp")});
        return folder / "mainlib";
    }

    test::TempFolder folder;
    const engine::Library library{Built(folder)};
    engine::Searcher searcher{std::vector{&library}, engine::SearchType::Normal};
};

TEST(Petrol, EachKnownPeakIsOneComponentWithTheRightFormula) {
    SKIP_WITHOUT_REAL_DATA();
    const References references;
    const auto formulaOf = [&](const Component& component) {
        const std::optional<formats::Spectrum> hit = references.FirstHit(component);
        return hit ? hit->formula : "";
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

double IntensityOf(const Component& component, long mz) {
    const auto peak = std::ranges::find(component.peaks, mz, [](const auto& peak) { return std::lround(peak.mz); });
    return peak != component.peaks.end() ? peak->intensity : 0;
}

// Benzene elutes a scan before a C7 alkane whose m/z 43, 57, 85 and 100 stay level across benzene's top, where the
// scan holds m/z 43 at a quarter and m/z 85 at a fifth of benzene's m/z 78. Benzene's component keeps less than a
// seventh of either, and the alkane's component takes next to nothing of m/z 78.
TEST(Petrol, BenzeneTakesLittleOfTheAlkaneBeneathIt) {
    SKIP_WITHOUT_REAL_DATA();
    const Recording recording = ReadRecording(test::RealData("runs/petrol.cdf"));
    for (const ScanDirection direction : {ScanDirection::HighToLow, ScanDirection::None, ScanDirection::LowToHigh}) {
        const std::vector<Component> components = Deconvolve(recording, {.scanDirection = direction});
        const auto near = [&](const Component& component) {
            return std::abs(component.description.retentionTime - 2.69) <= 0.03;
        };
        const auto leadingMz = [](const Component& component) {
            return std::lround(std::ranges::max(component.peaks, {}, &formats::ComponentPeak::intensity).mz);
        };
        int benzenes = 0;
        for (const Component& component : components | std::views::filter(near)) {
            const double base = std::ranges::max(component.peaks, {}, &formats::ComponentPeak::intensity).intensity;
            if (leadingMz(component) == 78) {
                ++benzenes;
                for (const long alkaneIon : {43, 57, 85, 100})
                    EXPECT_LT(IntensityOf(component, alkaneIon) / base, 0.15) << alkaneIon;
            } else {
                EXPECT_LT(IntensityOf(component, 78), 0.03 * base) << component.description.retentionTime;
            }
        }
        EXPECT_EQ(benzenes, 1);
    }
}

// Each n-alkane of the ladder elutes a tenth to a quarter of a minute after the 1-alkene of the same chain, with which
// it shares most ions. Neither may take the other's spectrum, nor may the alkane be split, nor the alkene be joined to
// a compound beside it that shares only its m/z 69. 1-Tridecene elutes on the rounded top of a broad compound led by
// m/z 87 and 144, whose ions stay level there for longer than a peak's top does: that compound is no piece of the
// alkene but a component of its own, as wide as its ions show it, and leaves the alkene next to nothing of them.
TEST(Pyrolysate, EachAlkaneIsOneComponentApartFromTheAlkeneBeforeIt) {
    SKIP_WITHOUT_REAL_DATA();
    const std::vector<Component> components =
        Deconvolve(ReadRecording(test::RealData("runs/pyrolysate-ladder.cdf")), {});
    const auto within = [&](double from, double to, auto isIt) {
        return std::ranges::count_if(components, [&](const Component& component) {
            const double time = component.description.retentionTime;
            return time >= from && time <= to && isIt(component);
        });
    };
    const auto count = [&](double from, double to, auto isIt) {
        return within(from, to, [&](const Component& component) { return isIt(AliphaticIonsOf(component)); });
    };
    const auto isAlkane = [](const AliphaticIons& ions) { return ions.alkyl > 0.4 && ions.alkyl > 3 * ions.alkenyl; };
    const auto isAlkene = [](const AliphaticIons& ions) {
        return ions.alkenyl > 0.25 && ions.alkenyl > ions.alkyl && ions.evenness > 0.3;
    };
    for (const double time : {8.64, 10.79, 12.89, 14.86, 16.74, 18.51, 20.18, 21.78, 23.28, 24.71, 26.08, 27.38, 28.63,
                              29.83, 30.96, 32.06}) {
        EXPECT_EQ(count(time - 0.05, time + 0.05, isAlkane), 1) << time;
        EXPECT_GE(count(time - 0.3, time - 0.06, isAlkene), 1) << time;
    }

    // Its m/z 87 stays above half its height for eight scans, the alkene's ions for two.
    const auto isBroadCompound = [](const Component& component) {
        return std::lround(std::ranges::max(component.peaks, {}, &formats::ComponentPeak::intensity).mz) == 87 &&
               component.widthInSeconds > 6;
    };
    const auto isTridecene = [&](const Component& component) {
        const double leading = IntensityOf(component, 55);
        return isAlkene(AliphaticIonsOf(component)) && IntensityOf(component, 87) < 0.1 * leading &&
               IntensityOf(component, 144) < 0.1 * leading;
    };
    EXPECT_EQ(within(14.61, 14.71, isBroadCompound), 1);
    EXPECT_EQ(within(14.655, 14.68, isTridecene), 1);
}

// Both elute beside other compounds: furfural just before a weaker one with its m/z 96, 4-vinylguaiacol a scan after
// tridecane.
TEST(Pyrolysate, FurfuralAndVinylguaiacolAreOneComponentEachThatTheReferencesName) {
    SKIP_WITHOUT_REAL_DATA();
    const References references;
    const std::vector<Component> components =
        Deconvolve(ReadRecording(test::RealData("runs/pyrolysate-ladder.cdf")), {});
    for (const auto& [time, name] : {std::pair{4.81, "FURFURAL"}, {14.89, "4-VINYLGUAIACOL"}}) {
        const auto isIt = [&](const Component& component) {
            if (std::abs(component.description.retentionTime - time) > 0.05)
                return false;
            const std::optional<formats::Spectrum> hit = references.FirstHit(component);
            return hit && hit->name == name;
        };
        EXPECT_EQ(std::ranges::count_if(components, isIt), 1) << name;
    }
}

}  // namespace
}  // namespace zarnms::dravo
