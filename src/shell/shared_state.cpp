/*
 * Counts busy operations down, and creates and destroys the shared Workbench.
 */
#include "shell/shared_state.h"

#include "shell/workbench.h"

namespace zarnms {

SharedState::Busy::~Busy() {
    --shared.busyDepth;
    shared.Table().ScheduleUpdate();
}

SharedState::SharedState() : windows(std::make_unique<Workbench>(*this)) {}

// Defaulted here because `unique_ptr` needs Workbench complete.
SharedState::~SharedState() = default;

}  // namespace zarnms
