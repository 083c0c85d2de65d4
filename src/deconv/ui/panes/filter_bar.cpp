/*
 * Builds a wrapping row of check boxes and combo boxes that edit a settings object in place. A
 * control is filled from its setting when it is built; afterwards its handler stores the new value
 * and then emits Changed with the effect that the owner has to carry out. The handlers hold
 * references into the settings, which therefore must outlive the bar. Controls are filed in groups
 * by the kind of results they serve, and switching the kind hides or shows groups without touching
 * the values.
 */
#include "deconv/ui/panes/filter_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "deconv/model/results_settings.h"
#include "drawing/view_style.h"
#include "shell/dialogs/flow_layout.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"

namespace zarnms {
namespace {

// Serves both between the items of the bar and between the controls inside one item.
constexpr int spacing = 4;
/// Sets a label off from the control before it.
constexpr int labelIndent = 6;

/// "None", and then the hundreds of the score after a prefix.
QStringList ScoreSteps(const QString& prefix) {
    QStringList steps{"None"};
    // The ceiling itself is left out. Entry n stands for n times scoreStep, so with a step of 100
    // entry 3 after the prefix ">=" reads ">=300", and entry 0 is no limit.
    for (int score = scoreStep; score < scoreCeiling; score += scoreStep)
        steps += prefix + QString::number(score);
    return steps;
}

}  // namespace

FilterBar::FilterBar(DravoResultsSettings& settings) : task(new QLabel) {
    using enum Effect;
    using enum For;
    // Add reaches this layout through layout(), so it has to be in place before the first control
    // is added.
    auto* row = new FlowLayout(this, spacing);
    // The bar follows the width of the window, rather than keeping it wide, and takes the rows that it needs.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    AddCheckBox(Both, "Reload on Startup", settings.reload, None, "Show the same results at the next start");
    AddCheckBox(Tandem, "Best Hits", settings.bestHitsOnly, Regroup, "List only the best spectrum of each peak");
    AddCheckBox(Tandem, "OnlyIDs", settings.identifiedOnly, Refilter, "Hide the spectra without a library hit");
    AddChoice(Both, "Highlight Score", ScoreSteps(">="), settings.highlight, Redraw,
              "Colour the markers of the rows with such a score");
    // The position in the list is what gets stored, so inserting or reordering entries changes
    // what an index already in the settings selects.
    AddChoice(
        Tandem, "Bkgd", {"Any", "<=90%", "<=75%", "<=65%", "<=50%", "<=20%", "<=10%", "<= 5%", "<= 2%"},
        settings.signalToNoiseFilter, Refilter,
        "The most background that a peak may have; each choice but Any also hides a signal below 10 times the noise");
    AddChoice(Ei, "Filter Score", ScoreSteps("<"), settings.eiScoreFilter, Refilter, "Hide the rows with such a score");
    AddChoice(Both, "Max2Med", {"All", ">1", ">2", ">5", ">10", ">20", ">50"}, settings.maxToMedianFilter, Refilter,
              "How far the base peak must rise above the median peak of a spectrum");
    QCheckBox* filtering =
        AddCheckBox(Tandem, "Filter Scores <", settings.scoreFiltering, Refilter, "Hide rows with a low score");
    // Neither choice has a label, so Add puts both into the item of the check box and the three
    // wrap together. Braces evaluate from left to right, which places the score before the type.
    EnableWith(filtering,
               {AddChoice(Tandem, {}, {"1000", "900", "800", "700", "600", "500", "400", "300", "200", "100"},
                          settings.scoreFilter, Refilter, "The score below which rows are hidden"),
                AddChoice(Tandem, {}, {"Weak", "Average", "Fixed"}, settings.filterType, Refilter,
                          "Weak and Average keep a low score whose signal is good enough")});
    AddChoice(Tandem, "Ab. Threshold",
              {"Auto", "0.001%", "0.002%", "0.005%", "0.01%", "0.02%", "0.05%", "0.1%", "0.2%", "0.5%", "1%"},
              settings.abundanceThresholdIndex, Refilter, "The least abundance, in percent of the largest");
    AddChoice(Ei, "Merge Duplicate ID",
              {"None", "<=0.2 sec", "<=0.5 sec", "<=1.0 sec", "<=2.0 sec", "<=5.0 sec", "<=10.0 sec", "All"},
              settings.mergeIndex, Regroup, "List the components of one compound that lie so close as one row");

    task->setIndent(labelIndent);
    task->hide();
    // The label bypasses Add and is not in controls, so ShowKind leaves it alone.
    row->addWidget(task);
}

void FilterBar::Add(For kind, QWidget* control, bool withPrevious) {
    // A joined control does not record its own kind: the whole item is shown or hidden by the kind
    // of the control that started it.
    if (!withPrevious || controls.empty()) {
        auto* item = new QWidget;
        auto* together = new QHBoxLayout(item);
        together->setContentsMargins({});
        together->setSpacing(spacing);
        layout()->addWidget(item);
        controls.emplace_back(item, kind);
    }
    controls.back().first->layout()->addWidget(control);
}

QCheckBox* FilterBar::AddCheckBox(For kind, const QString& text, bool& value, Effect effect, const QString& tip) {
    auto* box = new QCheckBox(text);
    // Set before the signal is connected, so that filling the bar reports no change.
    box->setChecked(value);
    box->setToolTip(tip);
    connect(box, &QCheckBox::toggled, this, [this, &value, effect](bool on) {
        // Stored before the signal goes out, because the receiver filters by the settings and not
        // by an argument.
        value = on;
        emit Changed(effect);
    });
    Add(kind, box, false);
    return box;
}

QComboBox* FilterBar::AddChoice(For kind, const QString& label, const QStringList& items, int& index, Effect effect,
                                const QString& tip) {
    auto* box = new QComboBox;
    box->addItems(items);
    OpenListBelow(*box);
    // An index past the end of the list, such as 5 for the three filter types, shows the first
    // entry.
    box->setCurrentIndex(index < box->count() ? index : 0);
    box->setToolTip(tip);
    connect(box, &QComboBox::currentIndexChanged, this, [this, &index, effect](int chosen) {
        index = chosen;
        emit Changed(effect);
    });
    if (label.isEmpty()) {
        // A box without a caption would otherwise have no name for a screen reader.
        box->setAccessibleName(tip);
    } else {
        auto* caption = new QLabel(label);
        caption->setIndent(labelIndent);
        caption->setBuddy(box);
        Add(kind, caption, false);
    }
    // A choice without a label belongs to the control before it.
    Add(kind, box, true);
    return box;
}

void FilterBar::ShowKind(DravoResultKind kind) {
    // Whatever is not Ei counts as tandem, so peptide results get the tandem filters. Both equals
    // neither value of other, and such controls stay in view.
    const For other = kind == DravoResultKind::Ei ? For::Tandem : For::Ei;
    for (const auto& [control, shownFor] : controls)
        control->setHidden(shownFor == other);
}

void FilterBar::ShowTask(const QString& text) {
    QPalette colors;
    // Worked out at each call, so that the red suits the background that the window has at that
    // moment.
    colors.setColor(QPalette::WindowText, ToQColor(LegibleOn(ToViewColor(palette().window().color()), redColor)));
    task->setPalette(colors);
    task->setText(text);
    task->setHidden(text.isEmpty());
}

QString FilterBar::Task() const {
    return task->text();
}

}  // namespace zarnms
