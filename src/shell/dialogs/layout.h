#pragma once

#include <QBoxLayout>
#include <QFormLayout>
#include <QString>

#include <functional>
#include <variant>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;

// Lets a dialog's layout read like its picture:
//
//     Column({Group("Limits", Form({{"&Minimum m/z", low}, {"Ma&ximum m/z", high}})), Row({apply, Stretch()})})
namespace zarnms {

/// Takes up what room is left.
struct Stretch {};

/// A text stands for a label.
using LayoutItem = std::variant<QWidget*, QLayout*, QString, Stretch>;

QHBoxLayout* Row(const std::vector<LayoutItem>& items);
QVBoxLayout* Column(const std::vector<LayoutItem>& items);

struct FormRow {
    /// Without one, the field takes the whole row.
    QString label;
    std::variant<QWidget*, QLayout*> field;
};

/// Fields with their labels aligned.
QFormLayout* Form(const std::vector<FormRow>& rows);

QGroupBox* Group(const QString& title, QLayout* content);

/// Plain text that wraps, for a sentence of explanation.
QLabel* Note(const QString& text);

/// A button that Enter does not press unless it has the focus.
QPushButton* Button(const QString& text, std::function<void()> onClick);

/// Keeps the widgets enabled exactly while the check box or radio button is on.
void EnableWith(QAbstractButton* control, const std::vector<QWidget*>& widgets);

}  // namespace zarnms
