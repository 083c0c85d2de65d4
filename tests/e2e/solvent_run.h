/*
 * Simulates a run of three compounds and returns it as the content of a NetCDF file.
 */
#pragma once

#include "support/run_files.h"
#include "support/simulated_run.h"

namespace zarnms::test {

/// Toluene, chlorobenzene and phenol, in this order of time.
inline std::string SolventRun() {
    // The apexes lie 50 apart, so the peaks come separately; the first keeps the default height.
    const SimulatedRun run{{
        {.peaks = {{39, 110}, {51, 65}, {63, 75}, {65, 120}, {89, 40}, {91, 999}, {92, 700}, {93, 50}}, .apex = 50},
        {.peaks = {{38, 50}, {50, 120}, {51, 150}, {74, 45}, {77, 500}, {112, 999}, {113, 66}, {114, 325}},
         .apex = 100,
         .height = 60'000},
        {.peaks = {{39, 200}, {55, 70}, {65, 250}, {66, 350}, {94, 999}, {95, 65}}, .apex = 150, .height = 30'000},
    }};
    return ToNetCdf(run.Scans());
}

}  // namespace zarnms::test
