#pragma once

namespace zarnms {

class Progress;

/// The part of a progress window's scale of 0 to 100 that a piece of work covers.
struct ProgressRange {
    /// May be null.
    Progress* window = nullptr;
    int start = 0;
    int end = 100;

    /// The position after `done` of `total` equal steps.
    int At(int done, int total) const { return start + (end - start) * done / total; }
    ProgressRange Part(int from, int to, int total) const { return {window, At(from, total), At(to, total)}; }
};

}  // namespace zarnms
