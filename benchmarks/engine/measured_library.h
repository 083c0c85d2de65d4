#pragma once

#include <fmt/format.h>

#include <functional>
#include <vector>

#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::engine {

/// Builds the measured EI references into a main library in a folder of its own, and hands it to `use`. The exit
/// status of a program: 1, said, when the measured spectra are missing.
inline int WithMeasuredEiLibrary(const std::function<void(const Library&)>& use) {
    if (!test::HasRealData()) {
        fmt::print(stderr, "no measured data at {}\n", test::RealData().string());
        return 1;
    }
    const test::TempFolder temp;
    BuildLibrary(temp / "mainlib", LibraryKind::Main, std::vector{test::RealData("library/ei-reference.msp")});
    use(Library(temp / "mainlib"));
    return 0;
}

}  // namespace zarnms::engine
