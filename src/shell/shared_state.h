#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "common/options/program_options.h"
#include "common/spectrum/spectrum_locator.h"
#include "platform/profile.h"
#include "shell/commands/command_table.h"
#include "shell/shared_spec_list.h"

class QWidget;

namespace zarnms {

class CSearchEngine;
class WindowRoutes;
class Workbench;

/// What the windows share: the engine and the main window, the profile, the program options, the Spec List, the
/// command table, the copy and drag lists and the flags of the run. The application implements it. A window reaches
/// the others through `Routes()` (`shell/window_routes.h`), and every window at once through `Windows()`
/// (`shell/workbench.h`), so that a change to either rebuilds only the code that uses it.
class SharedState : public CommandTarget {
public:
    using Locators = std::vector<SpectrumLocator>;

    /// Marks an operation that may let events through to its progress window. Idle work and the requests of other
    /// programs wait until none is under way.
    class Busy {
    public:
        explicit Busy(SharedState& shared) : shared(shared) { ++shared.busyDepth; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        ~Busy();

    private:
        SharedState& shared;
    };

    SharedState();
    ~SharedState() override;

    virtual CSearchEngine& Engine() = 0;

    /// The parent of dialogs that belong to no view.
    virtual QWidget* MainWindow() = 0;

    virtual WindowRoutes& Routes() = 0;

    /// The documents of all windows; whoever owns this state closes them before the engine and the main window go.
    Workbench& Windows() { return *windows; }
    const Workbench& Windows() const { return *windows; }

    bool IsBusy() const { return busyDepth > 0; }

    Profile& UserProfile() { return profile; }
    const Profile& UserProfile() const { return profile; }
    CProgramOptions& Options() { return options; }
    const CProgramOptions& Options() const { return options; }
    SharedSpecList& SpecList() { return specList; }
    const SharedSpecList& SpecList() const { return specList; }
    CommandTable& Table() { return commandTable; }
    const CommandTable& Table() const { return commandTable; }

    /// What Cut and Copy took, and what is being dragged.
    Locators& CopyList() { return copyList; }
    Locators& DragList() { return dragList; }

    /// The name under which the user signs evaluations; the evaluation dialog updates it.
    QString& Evaluator() { return evaluator; }

    /// Another program has asked for an unattended run: searches write the result files and open no window.
    bool IsAutomated() const { return automation; }
    void SetAutomated(bool on) { automation = on; }
    /// Searches add their hits to the hit log.
    bool LogsHits() const { return logHits; }
    void SetLogHits(bool on) { logHits = on; }

private:
    Profile profile;
    CProgramOptions options;
    SharedSpecList specList{*this};
    CommandTable commandTable{*this};
    Locators copyList;
    Locators dragList;
    QString evaluator;
    bool automation = false;
    bool logHits = false;
    std::unique_ptr<Workbench> windows;
    int busyDepth = 0;
};

}  // namespace zarnms
