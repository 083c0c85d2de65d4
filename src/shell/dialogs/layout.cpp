/*
 * Builds layouts from lists of items, so that nested calls describe a whole dialog. Widgets are
 * made without a parent here and get one from Qt when the finished layout is set on a widget.
 * Labels are tied to the control that they name, so that a mnemonic in the label moves the focus
 * there.
 */
#include "shell/dialogs/layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace zarnms {
namespace {

QLabel* PlainLabel(const QString& text) {
    auto* label = new QLabel(text);
    // Otherwise Qt would guess the format, and text that looks like markup would not show as
    // written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

template <typename Box>
Box* FillBox(const std::vector<LayoutItem>& items) {
    auto* box = new Box;
    QLabel* awaitingBuddy = nullptr;
    for (const LayoutItem& item : items) {
        // Clearing the pending label at each item ties a text only to a widget directly after it:
        // in {"From", low, "to", high} each text gets its own edit, and a text before a layout or
        // a stretch gets none.
        QLabel* before = std::exchange(awaitingBuddy, nullptr);
        if (const auto* widget = std::get_if<QWidget*>(&item)) {
            box->addWidget(*widget);
            if (before)
                before->setBuddy(*widget);
        } else if (const auto* layout = std::get_if<QLayout*>(&item)) {
            box->addLayout(*layout);
        } else if (const auto* text = std::get_if<QString>(&item)) {
            box->addWidget(awaitingBuddy = PlainLabel(*text));
        } else {
            box->addStretch(1);
        }
    }
    return box;
}

}  // namespace

QHBoxLayout* Row(const std::vector<LayoutItem>& items) {
    return FillBox<QHBoxLayout>(items);
}

QVBoxLayout* Column(const std::vector<LayoutItem>& items) {
    return FillBox<QVBoxLayout>(items);
}

QFormLayout* Form(const std::vector<FormRow>& rows) {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const FormRow& row : rows) {
        // Generic because `addRow` has separate overloads for widgets and layouts.
        const auto add = [&](auto* field) {
            row.label.isEmpty() ? form->addRow(field) : form->addRow(row.label, field);
        };
        std::visit(add, row.field);
        // A label before several controls leads to the first of them.
        const auto* layout = std::get_if<QLayout*>(&row.field);
        // A row without a label yields null here. A labelled layout must already hold at least one
        // item.
        if (auto* label = layout ? qobject_cast<QLabel*>(form->labelForField(*layout)) : nullptr)
            label->setBuddy((*layout)->itemAt(0)->widget());
    }
    return form;
}

QGroupBox* Group(const QString& title, QLayout* content) {
    auto* group = new QGroupBox(title);
    group->setLayout(content);
    return group;
}

QLabel* Note(const QString& text) {
    QLabel* label = PlainLabel(text);
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(const QString& text, std::function<void()> onClick) {
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

void EnableWith(QAbstractButton* control, const std::vector<QWidget*>& widgets) {
    for (QWidget* widget : widgets) {
        // The signal reports only later changes, so the present state is applied first.
        widget->setEnabled(control->isChecked());
        QObject::connect(control, &QAbstractButton::toggled, widget, &QWidget::setEnabled);
    }
}

}  // namespace zarnms
