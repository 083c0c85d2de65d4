#pragma once

#include <QTreeWidget>
#include <gmock/gmock.h>

#include "common/engine_client/search_result.h"
#include "options/sheet/search_options_sheet.h"
#include "support/qt/started_engine.h"
#include "support/widgets/test_workbench.h"
#include "support/widgets/user.h"

namespace zarnms::test {

/// One thing that the user does in a dialog, or that a test checks there.
using Step = std::function<void(QDialog&)>;
using Steps = std::vector<Step>;

Step Do(Steps steps);
Step Page(QString title);
Step Press(QString text);
Step Set(QString label, QString text);
/// Clicks a row of a list.
Step Select(QString list, QString text);
Step DoubleClickRow(int row);
/// Turns to the editor of a constraint.
Step Constraint(QString name);
/// Toggles the check of a constraint, as far as a user can.
Step Toggle(QString name);
Step Peak(QString type, QString valueLabel, QString value, int from, int to);
/// The value of an exact mass or a precursor, on its page or in the exact-mass constraint.
Step Mass(QString type, QString value);
Step Shows(QString label, QString text);

/// The cells of each row, joined by blanks; or the entries of a list or a drop-down list.
QStringList Entries(QWidget& window, const QString& label);
QStringList PageTitles(QDialog& sheet);
QString ActivePageTitle(QDialog& sheet);

class OptionsTest : public testing::Test, public StartedEngine {
protected:
    OptionsTest();

    /// Works the sheet and confirms it. False when it was refused, and therefore cancelled.
    bool Edit(SearchKind kind, Steps steps);
    /// The next dialog is worked and then cancelled.
    void Expect(Steps steps) { driver.Expect(Do(std::move(steps))); }
    void Reset(ProgramMode mode = ProgramMode::Any);
    /// Searches as the sheet of that kind was last confirmed; the structure search as the library search's sheet was.
    CSearchResult Search(SearchKind kind, const CSpectrum& query = {});

    static inline const Step confirm = [](QDialog& dialog) { dialog.accept(); };

    TestWorkbench workbench{engine};
    DialogDriver driver;
    const CLibraryList installed = engine.Libraries();
};

}  // namespace zarnms::test
