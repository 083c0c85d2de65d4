#pragma once

#include <filesystem>

namespace zarnms::test {

/// Where the build puts the programs.
std::filesystem::path ProgramFolder();

std::filesystem::path SourceFolder();

/// A file of the measured spectra and runs, which are not ours to distribute. They are looked for in the folder that
/// ZARNMS_TEST_DATA names, and else in shared/data beside the project.
std::filesystem::path RealData(const std::filesystem::path& name = {});

bool HasRealData();

}  // namespace zarnms::test

#define SKIP_WITHOUT_REAL_DATA()        \
    if (!::zarnms::test::HasRealData()) \
    GTEST_SKIP() << "no measured data at " << ::zarnms::test::RealData()
