#pragma once

#include <QSplitter>

#include <vector>

namespace zarnms {

/// A splitter whose panes keep their shares of the space when it is resized, turned or reordered.
/// Fractions count the panes that are not hidden.
class CResizedSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit CResizedSplitter(Qt::Orientation orientation, const std::vector<QWidget*>& panes = {});

    /// The last pane gets what the others leave, also when that is nothing. When they take more than the whole, or one
    /// is missing or below 0, all get the same. A pane given nothing keeps the least room that it needs and its bar,
    /// by which the user can widen it again.
    void SetPaneFractions(std::vector<double> shares);
    std::vector<double> GetPaneFractions() const;
    void SetDefaultFractions() { SetPaneFractions({}); }

    bool IsSideBySide() const { return orientation() == Qt::Horizontal; }
    void SetSideBySide(bool sideBySide);

    /// Moves a pane to the left or the top; its share goes with it.
    void MoveToFront(QWidget* pane);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QWidget*> ShownPanes() const;
    void ApplyFractions();
    void TakeFractionsFromSizes();

    std::vector<double> fractions;
};

}  // namespace zarnms
