#include "drawing/plot/label_layout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "drawing/plot/plot_frame.h"
#include "drawing/structure/structure_picture.h"

namespace zarnms {
namespace {

class LabelContest {
public:
    LabelContest(std::span<CPeakLabel> labels, const PlotFrame& frame)
        : labels(labels), baseline(frame.Baseline()), stickGap(frame.Gap()), labelGap(frame.DigitWidth() * 0.6) {
        for (const CPeakLabel& label : labels) {
            widest = std::max(widest, label.extent.width());
        }
    }

    /// Settles the label's conflicts with its neighbours in one direction, until it loses one.
    void Challenge(std::ptrdiff_t index, int direction) const {
        CPeakLabel& label = labels[index];
        const double reach = (label.extent.width() + widest) / 2 + labelGap + stickGap;
        for (auto i = index + direction; label.visible && i >= 0 && i < std::ssize(labels); i += direction) {
            CPeakLabel& other = labels[i];
            if (std::abs(other.x - label.x) > reach) {
                return;
            }
            if (Conflict(label, other)) {
                (Height(label) < Height(other) ? label : other).visible = false;
            }
        }
    }

private:
    /// Of sticks that are drawn equally long, the more intense peak is the one worth naming.
    std::pair<double, double> Height(const CPeakLabel& label) const {
        return {std::abs(label.y - baseline), std::abs(label.intensity)};
    }

    bool Conflict(const CPeakLabel& label, const CPeakLabel& other) const {
        if ((label.y > baseline) != (other.y > baseline)) {
            return false;
        }
        if (std::abs(other.x - label.x) < label.extent.width() / 2 + stickGap) {
            return true;
        }
        return other.visible && label.Box(baseline).adjusted(-labelGap, 0, labelGap, 0).intersects(other.Box(baseline));
    }

    std::span<CPeakLabel> labels;
    double baseline;
    double stickGap;
    double labelGap;
    double widest = 0;
};

}  // namespace

void SortLabels(std::vector<CPeakLabel>& labels, double baseline) {
    const auto comesFirst = [baseline](const CPeakLabel& a, const CPeakLabel& b) {
        if (a.x != b.x) {
            return a.x < b.x;
        }
        return std::tuple(a.side, std::abs(b.y - baseline), b.shiftKind) <
               std::tuple(b.side, std::abs(a.y - baseline), a.shiftKind);
    };
    if (!std::ranges::is_sorted(labels, comesFirst)) {
        std::ranges::stable_sort(labels, comesFirst);
    }
}

LabelOverhang LayoutLabels(std::span<CPeakLabel> labels, const PlotFrame& frame) {
    const LabelContest contest(labels, frame);
    const double ceiling = frame.AxisRect().top() - frame.LabelHeight() / 2 - frame.Gap();
    LabelOverhang overhang;
    for (std::ptrdiff_t index = 0; index < std::ssize(labels); ++index) {
        CPeakLabel& label = labels[index];
        // A low pane keeps no room for the labels of its tallest peaks.
        const QRectF box = label.Box(frame.Baseline());
        label.visible =
            label.visible && box.top() >= ceiling && box.bottom() <= frame.AxisRect().bottom() + frame.Gap();
        contest.Challenge(index, 1);
        contest.Challenge(index, -1);
        if (label.visible) {
            const double halfWidth = label.extent.width() / 2 + frame.Gap();
            const double left = frame.AxisRect().left() - (label.x - halfWidth);
            const double right = label.x + halfWidth - frame.AxisRect().right();
            overhang = {std::max(overhang.left, left), std::max(overhang.right, right)};
            label.visible = left <= 0 && right <= 0;
        }
    }
    return overhang;
}

CPeakLabelLayout::CPeakLabelLayout(std::span<const CPeakLabel> labels, const PlotFrame& frame, bool belowBaseline)
    : area(frame.AxisRect()),
      belowBaseline(belowBaseline),
      columnWidth(frame.Gap()),
      margin(frame.DigitWidth() + frame.Gap(), frame.LabelHeight() / 2),
      minHeight(1.5 * frame.LabelHeight()) {
    const double baseline = frame.Baseline();
    belowBaseline ? area.setTop(baseline) : area.setBottom(baseline);
    freeDepth.assign(static_cast<std::size_t>(area.width() / columnWidth) + 1, area.height());

    for (const CPeakLabel& label : labels) {
        if ((label.y > baseline) != belowBaseline) {
            continue;
        }
        const QRectF box = label.visible ? label.Box(baseline) : QRectF(label.x, label.y, 0, 0);
        const double depth = belowBaseline ? area.bottom() - box.bottom() : box.top() - area.top();
        for (int column = ColumnAt(box.left()), last = ColumnAt(box.right()); column <= last; ++column) {
            freeDepth[column] = std::min(freeDepth[column], depth);
        }
    }
}

int CPeakLabelLayout::ColumnAt(double x) const {
    return std::clamp(static_cast<int>((x - area.left()) / columnWidth), 0, static_cast<int>(freeDepth.size()) - 1);
}

QRectF CPeakLabelLayout::FindFreeRect(double left, double right, const CStructurePicture& picture) const {
    QRectF best;
    std::pair bestRating{0.0, 0.0};
    const auto consider = [&](int first, int end, double depth) {
        const double width = (end - first) * columnWidth - 2 * margin.width();
        const double height = depth - margin.height();
        if (width <= 0 || height <= minHeight) {
            return;
        }
        const QRectF candidate(area.left() + first * columnWidth + margin.width(),
                               belowBaseline ? area.bottom() - height : area.top(), width, height);
        if (const auto rating = RateArea(candidate, picture); rating > bestRating) {
            best = candidate;
            bestRating = rating;
        }
    };

    // Each depth is tried once, over the widest run of columns that are at least that deep.
    struct Run {
        int first;
        double depth;
    };
    std::vector<Run> open;
    const int end = ColumnAt(right);
    for (int column = ColumnAt(left); column <= end; ++column) {
        const double depth = column < end ? freeDepth[column] : 0;
        int first = column;
        for (; !open.empty() && open.back().depth > depth; open.pop_back()) {
            first = open.back().first;
            consider(first, column, open.back().depth);
        }
        if (open.empty() || open.back().depth < depth) {
            open.push_back({first, depth});
        }
    }
    return best;
}

std::pair<double, double> RateArea(const QRectF& area, const CStructurePicture& picture) {
    return {picture.FitScale(area), std::min(area.width(), area.height())};
}

}  // namespace zarnms
