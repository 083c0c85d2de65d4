#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zarnms {

struct DravoResultsSettings;
enum class DravoResultKind;

/// The filters of the Chromatogram window. A control writes its setting as soon as the user changes it. Where the
/// window is too narrow for one row, the bar goes on in a second, and a label stays with its control.
class FilterBar final : public QWidget {
    Q_OBJECT

public:
    /// What has to follow a change.
    enum class Effect { None, Redraw, Refilter, Regroup };

    explicit FilterBar(DravoResultsSettings& settings);

    /// Shows the filters of that kind of results.
    void ShowKind(DravoResultKind kind);

    /// Says that a run is going on; an empty text takes that away.
    void ShowTask(const QString& text);
    QString Task() const;

signals:
    void Changed(zarnms::FilterBar::Effect effect);

private:
    enum class For { Both, Ei, Tandem };

    QCheckBox* AddCheckBox(For kind, const QString& text, bool& value, Effect effect, const QString& tip);
    QComboBox* AddChoice(For kind, const QString& label, const QStringList& items, int& index, Effect effect,
                         const QString& tip);
    /// Puts the control in the bar, or beside the one before it, to wrap onto the next row together.
    void Add(For kind, QWidget* control, bool withPrevious);

    std::vector<std::pair<QWidget*, For>> controls;
    QLabel* task;
};

}  // namespace zarnms
