#include "drawing/plot/label_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "drawing/plot/plot_frame.h"
#include "drawing/structure/structure_picture.h"

namespace zarnms {
namespace {

/// The labels are settled from the tallest peak down, so that a label gives way only to a stick or to a label that
/// is drawn: one hidden in its turn by a taller peak leaves its room to the shorter peaks around it.
class LabelContest {
public:
    LabelContest(std::span<CPeakLabel> labels, const PlotFrame& frame)
        : labels(labels),
          baseline(frame.Baseline()),
          stickGap(frame.Gap()),
          labelGap(frame.DigitWidth() * 0.6),
          rank(labels.size()) {
        for (const CPeakLabel& label : labels) {
            widest = std::max(widest, label.extent.width());
        }
        order.resize(labels.size());
        std::iota(order.begin(), order.end(), 0);
        // Of equally tall peaks the left one comes first.
        std::ranges::stable_sort(order, std::greater{}, [&](std::size_t index) { return Height(labels[index]); });
        for (std::size_t place = 0; place < order.size(); ++place) {
            rank[order[place]] = place;
        }
    }

    /// The labels from the tallest peak down.
    const std::vector<std::size_t>& Order() const { return order; }

    /// Whether a stick, or a label settled before this one, keeps it from being drawn.
    bool IsBlocked(std::size_t index) const {
        const CPeakLabel& label = labels[index];
        const double reach = (label.extent.width() + widest) / 2 + labelGap + stickGap;
        for (const int direction : {1, -1}) {
            for (auto i = static_cast<std::ptrdiff_t>(index) + direction; i >= 0 && i < std::ssize(labels);
                 i += direction) {
                const CPeakLabel& other = labels[i];
                if (std::abs(other.x - label.x) > reach) {
                    break;
                }
                if (rank[i] < rank[index] && Conflict(label, other)) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    /// Of sticks that are drawn equally long, the more intense peak is the one worth naming.
    std::pair<double, double> Height(const CPeakLabel& label) const {
        return {std::abs(label.y - baseline), std::abs(label.intensity)};
    }

    /// Whether the label of a peak would cross the stick of a taller one or touch its label. The text of the taller
    /// label may span the shorter stick, which ends below it.
    bool Conflict(const CPeakLabel& label, const CPeakLabel& taller) const {
        if ((label.y > baseline) != (taller.y > baseline)) {
            return false;
        }
        if (std::abs(taller.x - label.x) < label.extent.width() / 2 + stickGap) {
            return true;
        }
        return taller.visible &&
               label.Box(baseline).adjusted(-labelGap, 0, labelGap, 0).intersects(taller.Box(baseline));
    }

    std::span<CPeakLabel> labels;
    double baseline;
    double stickGap;
    double labelGap;
    double widest = 0;
    std::vector<std::size_t> order;
    std::vector<std::size_t> rank;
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
    for (const std::size_t index : contest.Order()) {
        CPeakLabel& label = labels[index];
        // A low pane keeps no room for the labels of its tallest peaks.
        const QRectF box = label.Box(frame.Baseline());
        label.visible = label.visible && box.top() >= ceiling &&
                        box.bottom() <= frame.AxisRect().bottom() + frame.Gap() && !contest.IsBlocked(index);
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
