#pragma once

#include <cstddef>
#include <string_view>

#include "base/error.h"

namespace zarnms::engine {

/// Thrown out of a long operation that the user has cancelled.
class Cancelled : public Error {
public:
    Cancelled() : Error("cancelled") {}
};

/// How a long operation tells where it is and learns that it should stop. To be called on the caller's thread only.
/// This class itself shows nothing and never cancels.
class Progress {
public:
    virtual ~Progress() = default;

    /// For callers that do not care.
    static Progress& None() {
        static Progress none;
        return none;
    }

    virtual void ShowText(std::string_view /*text*/) {}
    /// From 0 to 1.
    virtual void ShowFraction(double /*fraction*/) {}
    virtual bool IsCancelled() { return false; }

    /// Shows the position and throws `Cancelled` when asked to. Worth calling every few thousand spectra.
    void Advance(std::size_t done, std::size_t total) {
        ShowFraction(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total));
        if (IsCancelled()) {
            throw Cancelled();
        }
    }
};

/// One of `count` equal stages of a longer operation.
class ProgressStage : public Progress {
public:
    ProgressStage(Progress& whole, std::size_t stage, std::size_t count)
        : whole(whole), stage(static_cast<double>(stage)), count(static_cast<double>(count)) {}

    void ShowText(std::string_view text) override { whole.ShowText(text); }
    void ShowFraction(double fraction) override { whole.ShowFraction((stage + fraction) / count); }
    bool IsCancelled() override { return whole.IsCancelled(); }

private:
    Progress& whole;
    double stage;
    double count;
};

}  // namespace zarnms::engine
