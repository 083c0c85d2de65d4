/*
 * Shows, for reading only, the options with which a hit list was made. ShowOptionsUsed decides
 * whether there is something to show and runs a sheet whose first page depends on the kind of
 * search: library searches get one with type and options, the other supported kinds one with
 * libraries, peaks or exact mass. A Constraints page follows when constraints were recorded. The
 * functions before the pages turn settings into text, mostly by joining pieces that are empty when
 * they do not apply.
 */
#include "options/sheet/options_used_sheet.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "options/constraints/list_editors.h"
#include "options/controls/peak_editors.h"
#include "options/sheet/sheet_data.h"
#include "platform/strings.h"
#include "shell/dialogs/layout.h"
#include "shell/dialogs/list_controls.h"
#include "shell/dialogs/property_sheet.h"

namespace zarnms {
namespace {

constexpr const char* topic = "options-used";
constexpr QSize usualSize(560, 420);
// A sheet with a Constraints page is 140 pixels taller, as that page stacks several lists.
constexpr QSize sizeWithConstraints(560, 560);

bool IsLibrarySearch(SearchKind kind) {
    return kind == SearchKind::Spectrum || kind == SearchKind::Structure;
}

// The text is composed before the call even when the condition is false, so it must be valid to
// build in either case.
QString TextIf(bool condition, const QString& text) {
    return condition ? text : QString();
}

// Tests only whether a set of constraints was recorded, not whether one in it is active.
QString ConstraintsLine(const UsedSearchOptions& used) {
    return used.constraints ? "Constraints have been used" : "No constraints";
}

// The precursor appears only for Hybrid, NeutralLoss and TandemInEi; for the others it is ignored.
// Hybrid with 250 gives "Hybrid.  Precursor m/z = 250".
QString TypeText(SearchType type, int precursor) {
    using enum SearchType;
    switch (type) {
        case Quick: return "Quick";
        case Normal: return "Normal";
        case Simple: return "Simple.";
        case Hybrid: return Sprintf("Hybrid.  Precursor m/z = %d", precursor);
        case NeutralLoss: return Sprintf("Neutral Loss.  Precursor m/z = %d", precursor);
        case TandemInEi: return Sprintf("MS/MS in EI.  Precursor Ion = %d", precursor);
        case TandemHybrid: return "MS/MS Hybrid.";
        default: return SearchTypeName(type);
    }
}

QString SearchTypeLine(const UsedSearchOptions& used) {
    // A structure search returns before the type and precursor are read, as neither is part of its
    // line.
    if (used.kind == SearchKind::Structure)
        return "Structure.";
    const CSearchOptions& options = used.options;
    // Names the mass that the search took. With the option set, a query of nominal mass 180 gives
    // 180 even if 250 is stored as the typed mass.
    const int precursor = options.precursorMassInSpectrum ? used.queryNominalMass : options.precursorMass;
    return (IsIdentitySearch(options.type) ? "Identity : " : "Similarity : ") + TypeText(options.type, precursor);
}

QString PresearchText(const CSearchOptions& options) {
    // With no default case, a compiler can warn when a mode is added to PresearchMode but not
    // here. A value outside the listed modes ends in the empty text below.
    switch (options.presearch) {
        case PresearchMode::Default: return "default";
        case PresearchMode::Fast: return "fast";
        case PresearchMode::Off: return "off";
        case PresearchMode::ByMass: return Sprintf("search only MW = %d", options.presearchMass);
        case PresearchMode::ByInchiKey: return "InChIKey";
    }
    return {};
}

QString LimitsLine(const CSearchOptions& options) {
    constexpr float perMillePerPercent = 10;
    // The abundance is held in percent and shown in tenths of a percent: 1.5 becomes 15. The cast
    // drops what is left, so 0.25 becomes 2.
    const int abundance = static_cast<int>(options.minAbundance * perMillePerPercent);
    // At most one of the two minimum m/z texts can appear, since minMassKind has a single value.
    // Every piece is empty when its limit is off.
    const QString limits =
        TextIf(options.minMassKind == MinMassKind::EqualTo, Sprintf("Minimum m/z equals to %d. ", options.minMass)) +
        TextIf(options.minMassKind == MinMassKind::NeverGreaterThan,
               Sprintf("Minimum m/z never greater than %d. ", options.minMass)) +
        TextIf(options.maxMassOn, Sprintf("Maximum m/z %d. ", options.maxMass)) +
        TextIf(options.minAbundanceKind == 1, Sprintf("Minimum abundance %d.", abundance));
    // The line needs both the master switch and at least one limit, so no bare "Limits : " is
    // shown. Its line break keeps the constraints text that follows on a line of its own.
    return TextIf(options.applyLimits && !limits.isEmpty(), "Limits : " + limits + '\n');
}

QString OptionsText(const UsedSearchOptions& used) {
    const CSearchOptions& options = used.options;
    if (used.kind == SearchKind::Structure) {
        // When both options are set, only the rings sentence is shown. When neither is, the result
        // is empty, without a line break.
        const QString matches = TextIf(options.matchClusters && !options.matchRings, "Match number of clusters. ") +
                                TextIf(options.matchRings, "Match number of rings. ");
        return TextIf(!matches.isEmpty(), matches + '\n');
    }
    // Each optional piece brings its own line break, so one that is left out leaves no blank line.
    // Reverse scoring with a fast presearch and nothing else gives "Impurity Tolerant Search",
    // "Presearch fast" and "No constraints" on three lines. The test for rare compounds depends on
    // the order of SearchType, as it takes in Normal and the types before it.
    return TextIf(options.scoring == Ranking::Reverse, "Impurity Tolerant Search\n") +
           TextIf(options.scoring == Ranking::Partial, "Partial Spectrum Search\n") + "Presearch " +
           PresearchText(options) + '\n' +
           TextIf(options.ubiquityCorrection && options.type <= SearchType::Normal, "Penalize rare compounds\n") +
           LimitsLine(options) + ConstraintsLine(used);
}

/// Only what narrowed the search: a mass row that the search's Constraints page shows disabled did not. The
/// precursor types are listed too, since they can empty a list as surely as the instrument types can.
QStringList OtherConstraints(const CSearchConstraints& c, SearchKind kind) {
    // Constraints that hold text or a set of types must be active and not empty to be listed; for
    // protons, charge and residues the active flag is enough. Those that fail leave an empty
    // string, which removeAll takes out below.
    QStringList lines{TextIf(CSearchConstraints::TakesExactMass(kind) && c.IsExactMassValid(), "Exact Mass"),
                      TextIf(c.tagsActive && !c.tags.isEmpty(), "Tags in Comment"),
                      TextIf(c.peptideSequenceActive && !c.peptideSequence.isEmpty(), "Peptide Sequence"),
                      TextIf(c.protons.active, "Peptide Mobile Protons"),
                      TextIf(c.charge.active, "MS/MS Charge"),
                      TextIf(c.residues.active, "Peptide Number of Residues"),
                      TextIf(c.instrumentTypesActive && c.instrumentTypes != 0, "MS/MS Instrument Type"),
                      TextIf(c.precursorTypesActive && c.precursorTypes != 0, "MS/MS Precursor Type")};
    lines.removeAll(QString());
    return lines;
}

QString MassLine(const CSearchConstraints& c, SearchKind kind) {
    if (CSearchConstraints::TakesExactMass(kind) && c.IsExactMassValid())
        return "Exact Mass: " + c.exactMass.Describe();
    // Without an active range that this kind of search takes, the line shows the full span from 0
    // to maxOptionMass. An active range of 100 to 300 gives "Precursor m/z from 100 to 300".
    const bool range = c.mwActive && CSearchConstraints::TakesMwRange(kind);
    return Sprintf("Precursor m/z from %d to %d", range ? c.minMw : 0, range ? c.maxMw : maxOptionMass);
}

/// Lists share the room that the sheet has left, and may become quite short.
template <typename List>
List* Compact(List* list) {
    constexpr int shortestLines = 4;
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The minimum follows the font: with a line spacing of 16 pixels, four lines make 64. The
    // list's frame and header are not counted.
    list->setMinimumHeight(shortestLines * list->fontMetrics().lineSpacing());
    return list;
}

QListWidget* TextList(const QStringList& texts) {
    auto* list = new QListWidget;
    list->addItems(texts);
    return Compact(list);
}

/// The libraries that hold hits. A list without hits names none, which the empty box alone would leave unexplained.
QVBoxLayout* InvolvedLibraries(const QStringList& names, bool sorted) {
    QListWidget* list = TextList(names);
    // Unsorted lists keep the order in which the names were recorded.
    if (sorted)
        list->sortItems();
    QVBoxLayout* column = Column({list});
    if (names.isEmpty())
        column->addWidget(Note("No library holds a hit of this list."));
    return column;
}

// The constructor turns the options into widgets at once, and the class stores no reference to
// them. The same holds for the other two pages.
class CSrchShowOptionsPropertyPage final : public PropertyPage {
public:
    explicit CSrchShowOptionsPropertyPage(const UsedSearchOptions& used) : PropertyPage("Search", topic) {
        SetContent(Column({Group("Search Type", Column({Note(SearchTypeLine(used))})),
                           Group("Search Options", Column({Note(OptionsText(used))})),
                           Group("Library Involved", InvolvedLibraries(used.libraries, true))}));
    }
};

// Serves the kinds that have no spectrum or structure options to report. Peaks are added for an
// any-peaks search and the mass for an exact-mass one; the others show just the libraries and the
// constraints line.
class CShowLibsPropertyPage final : public PropertyPage {
public:
    explicit CShowLibsPropertyPage(const UsedSearchOptions& used) : PropertyPage("Options", topic) {
        QVBoxLayout* content = Column({Group("Libraries Involved", InvolvedLibraries(used.libraries, false))});
        if (used.kind == SearchKind::AnyPeaks) {
            QTreeWidget* peaks = Compact(PeakList());
            peaks->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            // An item created with the tree as its parent is appended to it and owned by it, so
            // the bare new needs no delete.
            for (const AnyPeakEntry& entry : used.anyPeaksOptions.entries)
                new QTreeWidgetItem(peaks, PeakCells(entry));
            content->addWidget(Group("Peaks", Column({peaks})));
        }
        if (used.kind == SearchKind::ExactMass)
            content->addWidget(Note("Exact Mass: " + used.exactMassOptions.Describe()));
        content->addWidget(Note(ConstraintsLine(used)));
        SetContent(content);
    }
};

QWidget* PeaksGroup(const CSearchConstraints& c) {
    QTreeWidget* peaks = Compact(PeakList());
    QVBoxLayout* content = Column({peaks});
    // Inactive or missing peaks leave the list empty, and the mode is left out too, as it would
    // describe nothing.
    if (c.peaksActive && !c.peaks.empty()) {
        for (const PeakConstraint& peak : c.peaks)
            new QTreeWidgetItem(peaks, PeakCells(peak));
        content->addWidget(Note(c.peaksMode == PeaksMode::Absolute ? "Mode: Absolute" : "Mode: Relative"));
    }
    return Group("Peaks", content);
}

QWidget* ElementsGroup(const CSearchConstraints& c) {
    QTreeWidget* counts = Compact(ColumnList({"", "", ""}, ColumnWidths::Equal));
    // Counts and elements have separate active flags, so either list can be filled while the other
    // stays empty. Both boxes and their captions are shown in any case.
    if (c.elementCountsActive) {
        for (const ElementCount& count : c.elementCounts)
            new QTreeWidgetItem(counts, ElementCountCells(count));
    }
    const QString presence = c.elementsMode == ElementsMode::OnlyAmongThese ? "Some of these" : "All of these";
    return Group("Elements", Row({Column({"Allowed number of atoms", counts}),
                                  Column({presence, TextList(c.elementsActive ? c.elements : QStringList())})}));
}

// Leaves out what does not belong to the kind of search: the mass line for formula and
// nominal-mass searches, the elements for formula searches. The lists are added with equal stretch
// and so share the spare height.
class CConstrShowPropertyPage final : public PropertyPage {
public:
    CConstrShowPropertyPage(const CSearchConstraints& c, SearchKind kind) : PropertyPage("Constraints", topic) {
        QVBoxLayout* content = Column({Note("Name Fragment : " + (c.nameActive ? c.nameFragment : "None"))});
        if (kind != SearchKind::Formula && kind != SearchKind::NominalMass)
            content->addWidget(Note(MassLine(c, kind)));
        content->addWidget(PeaksGroup(c), 1);
        if (kind != SearchKind::Formula)
            content->addWidget(ElementsGroup(c), 1);
        content->addWidget(Group("Other constraints", Column({TextList(OtherConstraints(c, kind))})), 1);
        SetContent(content);
    }
};

class CSpectSrchShowPropertySheet final : public PropertySheet {
public:
    CSpectSrchShowPropertySheet(QWidget* parent, const UsedSearchOptions& used)
        : PropertySheet(parent, "Hit List Search Options") {
        // A kind that passes neither test gets no first page, so its sheet consists of the
        // Constraints page alone.
        if (IsLibrarySearch(used.kind))
            AddPage(new CSrchShowOptionsPropertyPage(used));
        else if (HasOptionsUsedSheet(used.kind))
            AddPage(new CShowLibsPropertyPage(used));
        if (used.constraints)
            AddPage(new CConstrShowPropertyPage(*used.constraints, used.kind));
        // Nothing can be edited here, so there is nothing for Cancel to undo.
        Buttons().button(QDialogButtonBox::Cancel)->hide();
        resize(used.constraints ? sizeWithConstraints : usualSize);
    }
};

}  // namespace

// Covers the kinds that have a first page of their own. The constructor above uses the same test,
// so a kind added here gets CShowLibsPropertyPage unless IsLibrarySearch accepts it.
bool HasOptionsUsedSheet(SearchKind kind) {
    using enum SearchKind;
    return IsLibrarySearch(kind) || kind == Formula || kind == NominalMass || kind == AnyPeaks || kind == Sequential ||
           kind == ExactMass;
}

void ShowOptionsUsed(QWidget* parent, const UsedSearchOptions& used) {
    // The condition makes sure that the sheet has at least one page; otherwise the call does
    // nothing. The sheet is a temporary that is destroyed once Run has returned.
    if (HasOptionsUsedSheet(used.kind) || used.constraints)
        CSpectSrchShowPropertySheet(parent, used).Run();
}

}  // namespace zarnms
