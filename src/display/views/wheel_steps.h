#pragma once

class QWheelEvent;

namespace zarnms {

/// Turns the wheel, and the many small moves of a touch pad, into steps through a list.
class WheelSteps {
public:
    /// Positive towards the user; 0 until a whole notch has gathered.
    int Take(const QWheelEvent& event);

private:
    int gathered = 0;
};

}  // namespace zarnms
