#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

#include "common/options/any_peaks_options.h"

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QTreeWidget;

namespace zarnms {

/// What may be entered for a peak at the moment.
struct PeakLimits {
    int lowestMz = 1;
    int highestMz = 0;
    /// Of "From", and the highest of "To".
    int lowest = 0;
    int highest = 0;
    int lowestTo = 0;
    /// The percentages are of the first peak of the list, not of the base peak.
    bool ofFirstPeak = false;
    bool isFormula = false;
};

inline constexpr int highestPercent = 100;
inline constexpr int highestRank = 16;

/// The controls in which one peak is typed: its type, its m/z and the range of its abundance or rank. Enter leads from
/// each edit to the next. An edit whose value is out of range is emptied and takes the focus, and the hint line says
/// what it expects ("To" of an accurate loss has no hint).
class PeakEditors : public QObject {
    Q_OBJECT

public:
    /// The owner lays the controls out.
    PeakEditors(QWidget* owner, std::function<PeakLimits()> limits);

    /// Selects the first.
    void OfferTypes(std::span<const PeakType> types);
    PeakType Type() const;

    /// Nothing when an edit is refused. The m/z of an accurate type is 0: its value is the edit's text.
    [[nodiscard]] std::optional<PeakConstraint> Read();
    /// `valueText` stands in the m/z edit.
    void Show(const PeakConstraint& peak, const QString& valueText);
    void Clear();

    QComboBox* const typeBox;
    QLineEdit* const value;
    QLineEdit* const from;
    QLineEdit* const to;
    QLabel* const hint;

signals:
    void TypeChanged();
    /// Enter was pressed in the last edit.
    void Entered();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnTypeChanged();
    /// "From" and "To" take as many digits as the highest value has, and no fewer than they hold.
    void FitRangeEdits(int atLeast = 0);
    void OnFocus(const QLineEdit* edit);
    QString HintFor(const QLineEdit* edit) const;
    int LowestTo() const;

    /// Checks the edits in their order up to this one, which may be null for all.
    [[nodiscard]] bool CheckBefore(const QLineEdit* edit);
    bool IsValid(const QLineEdit* edit) const;

    std::function<PeakLimits()> limits;
};

/// Controls side by side, each with its label above it.
QLayout* LabelledAbove(const std::vector<std::pair<QString, QWidget*>>& controls);

/// With the columns "Type", "m/z", "From", "To" and any further ones.
QTreeWidget* PeakList(const QStringList& furtherTitles = {});
QStringList PeakCells(const PeakConstraint& peak, const QString& valueText);
QStringList PeakCells(const PeakConstraint& peak);
/// The cells of a peak that a search looks for: an accurate one also says the polarity of the spectra that it takes.
QStringList PeakCells(const AnyPeakEntry& entry);

/// In ascending order.
std::vector<int> SelectedRows(const QTreeWidget& list);

template <typename Item>
void EraseSelectedRows(std::vector<Item>& items, const QTreeWidget& list) {
    const std::vector<int> rows = SelectedRows(list);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        items.erase(items.begin() + *row);
}

}  // namespace zarnms
