/*
 * Sums wheel movement and keeps the remainder: three events of -50 give one step, leaving 30.
 */
#include "display/views/wheel_steps.h"

#include <QWheelEvent>

namespace zarnms {

int WheelSteps::Take(const QWheelEvent& event) {
    gathered -= event.angleDelta().y();
    const int steps = gathered / QWheelEvent::DefaultDeltasPerStep;
    gathered %= QWheelEvent::DefaultDeltasPerStep;
    return steps;
}

}  // namespace zarnms
