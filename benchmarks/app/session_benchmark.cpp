// Saving and restoring a session whose Spec List holds a whole library of measured references, beside registering the
// same spectra one at a time, as the start once did.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "app/application.h"
#include "app/session.h"
#include "base/files.h"
#include "common/spectrum/spectrum.h"
#include "offscreen_main.h"
#include "support/locations.h"
#include "support/qt/started_engine.h"

namespace zarnms {
namespace {

// Times saving and restoring a session against registering the same spectra one by one. Building a
// SessionWithReferences makes a user library, starts the application on it, lists its spectra and
// saves once, so a saved session exists before a timed loop begins. Each benchmark builds its own
// instance, so rows removed in one are not missed in another. The restore relies on that first
// save, and the save after a change relies on the records that its own untimed first call
// collects.
struct SessionWithReferences {
    SessionWithReferences() {
        work.Build("measured", engine::LibraryKind::User, ReadFile(test::RealData("library/ei-reference.msp")));
        if (!app.InitInstance({}))
            throw std::runtime_error("the program did not start");
        std::vector<SpectrumLocator> listed;
        // Ids run from 1 and the first one without a spectrum ends the loop, so a gap in the
        // numbering would cut the list short there.
        for (int id = 1;; ++id) {
            const auto locator = FindSpectrumById(app.Engine().Libraries(), "measured", id);
            if (!locator)
                break;
            listed.push_back(*locator);
        }
        app.SpecList().AddToSpecList(listed, false);
        SaveSession(app);
        // An empty or partly filled list would still give plausible timings, so either one stops
        // the benchmark here.
        if (app.SpecList()->GetCount() != static_cast<int>(listed.size()) || listed.empty())
            throw std::runtime_error("the references were not listed");
    }

    /// As the session's records name them.
    std::vector<CSpectrum> Listed() const {
        std::vector<CSpectrum> spectra;
        for (int row = 0; row < app.SpecList()->GetCount(); ++row)
            spectra.emplace_back(CSpectrumData{.locator = app.SpecList()->GetAt(row).locator});
        return spectra;
    }

    const test::MessageRecorder messages;
    const test::SampleLibraries work;
    // Declared after work because its initializer reads work.Path(), and members are built in
    // order of declaration.
    CZarnmsApp app{Folders{FromPath(work.Path() / ""), FromPath(work.Path() / "")}};
};

void RegisterEachAlone(benchmark::State& state) {
    SessionWithReferences session;
    std::vector<CSpectrum> spectra = session.Listed();
    for (auto _ : state) {
        for (CSpectrum& spectrum : spectra)
            RegisterSpectrum(session.app.Engine(), spectrum, nullptr, session.app.Engine().Libraries(),
                             HeldSource::SpecList);
    }
    state.counters["spectra"] = static_cast<double>(spectra.size());
}
BENCHMARK(RegisterEachAlone)->Iterations(3)->Unit(benchmark::kMillisecond);

void RestoreTheSession(benchmark::State& state) {
    SessionWithReferences session;
    for (auto _ : state) {
        // Clearing falls inside the timed loop; without it each restore would start from a list
        // that is already filled.
        session.app.SpecList().Clear();
        RestoreSession(session.app);
    }
    state.counters["spectra"] = session.app.SpecList()->GetCount();
}
BENCHMARK(RestoreTheSession)->Iterations(3)->Unit(benchmark::kMillisecond);

void SaveTheSession(benchmark::State& state) {
    SessionWithReferences session;
    for (auto _ : state)
        SaveSession(session.app);
    state.counters["spectra"] = session.app.SpecList()->GetCount();
}
BENCHMARK(SaveTheSession)->Iterations(3)->Unit(benchmark::kMillisecond);

// As the program saves during the run and at its end: the records of the spectra listed before are kept.
void SaveTheSessionAfterAChange(benchmark::State& state) {
    SessionWithReferences session;
    SessionRecords kept;
    SaveSession(session.app, &kept);
    for (auto _ : state) {
        // One row goes in each iteration, so that there is a change to save. The removal is timed
        // too, and after three iterations the counter stands three below the number first listed.
        session.app.SpecList().RemoveFromSpecList(std::vector{0});
        SaveSession(session.app, &kept);
    }
    state.counters["spectra"] = session.app.SpecList()->GetCount();
}
BENCHMARK(SaveTheSessionAfterAChange)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarnms

int main(int argc, char** argv) {
    return zarnms::test::RunOffscreenBenchmarks<QApplication>(argc, argv);
}
