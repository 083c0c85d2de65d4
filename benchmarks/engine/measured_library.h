#pragma once

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "engine/library/library.h"
#include "engine/library_builder.h"
#include "support/locations.h"
#include "support/temp_folder.h"

namespace zarnms::engine {

/// Says so when the measured spectra are missing.
inline bool HasMeasuredData() {
    if (test::HasRealData())
        return true;
    fmt::print(stderr, "no measured data at {}\n", test::RealData().string());
    return false;
}

/// The measured EI references, built into a main library in a folder of its own.
class MeasuredEiLibrary {
public:
    MeasuredEiLibrary() {
        BuildLibrary(temp / "mainlib", LibraryKind::Main, std::vector{test::RealData("library/ei-reference.msp")});
        library = std::make_unique<Library>(temp / "mainlib");
    }

    const Library& operator*() const { return *library; }

private:
    test::TempFolder temp;
    std::unique_ptr<Library> library;
};

}  // namespace zarnms::engine
