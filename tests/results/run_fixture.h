#pragma once

#include <gtest/gtest.h>

#include "deconv/model/runs/background_run.h"
#include "deconv/model/table/result_loading.h"
#include "support/qt/started_engine.h"

namespace zarnms::test {

/// The engine on the sample libraries, with a slot for a run and a table for its results.
struct RunFixture : testing::Test, StartedEngine {
    RunFixture() {
        engine.Libraries().SetSearchOrder({"mainlib", "replib"}, SearchKind::EiRun);
        engine.Libraries().SetSearchOrder({"zarn_msms"}, SearchKind::MsMsRun);
    }

    std::filesystem::path Result(const std::string& name) const { return folder / "identifications" / name; }
    void WriteResult(const std::string& name, std::string_view text) const {
        folder.Write("identifications/" + name, text);
    }

    bool Load(const RunRecord& run) { return LoadRunResults(table, engine, run, {}, 0); }

    BackgroundRun slot{engine};
    DeconvResultTable table;
};

/// The cells of the visible rows.
inline QStringList CellsOf(const DeconvResultTable& table, ResultColumn column, bool groupView = false) {
    QStringList cells;
    for (int index = 0; index < table.CountVisible(); ++index)
        cells += table.GetCellText(index, column, groupView);
    return cells;
}

}  // namespace zarnms::test
