/*
 * Moves the layouts of the program's windows between their records and the profile. Read and Write
 * of a layout lead through ReadLayout or WriteLayout to a Visit overload, which lists the parts of
 * that window once. The LayoutVisitor passed to it carries the direction: with a target it writes,
 * without one it reads into the same fields. Simple values go to the section of the layout, while
 * larger records such as plots and lists get sections of their own. The constructors supply
 * default column selections before anything is read.
 */
#include "common/view/window_layouts.h"

#include <QStringList>

#include <span>

#include "base/numbers.h"
#include "base/text.h"
#include "platform/setting.h"

namespace zarnms {
namespace {

constexpr int lastListTab = 1;
constexpr int lastSpectrumTab = 1;
constexpr int lastUnknownTab = 2;

/// Reads or writes each part of a layout that it is shown, so that a layout lists its parts once.
class LayoutVisitor {
public:
    // Reading leaves target null, which is what every two-way method below tests.
    LayoutVisitor(const Profile& profile, const QString& section, ProgramMode mode)
        : profile(profile), section(section), mode(mode), settings(SettingVisitor::Loading(profile, section)) {}
    // The parameter hides the member of the same name, so target gets the writable profile
    // although the member is a const reference. The mode stays Any because only loading a filter
    // uses it.
    LayoutVisitor(Profile& profile, const QString& section)
        : profile(profile), target(&profile), section(section), settings(SettingVisitor::Saving(profile, section)) {}

    // Lets a layout pass a plain setting straight to the visitor; the direction was fixed when
    // settings was constructed.
    template <typename T>
    void operator()(const Setting<T>& setting) const {
        settings(setting);
    }

    void Placement(WindowPlacement& placement) const {
        if (target) {
            WriteWindowPlacement(*target, section, placement);
        } else {
            placement = ReadWindowPlacement(profile, section);
        }
    }

    /// A fraction outside 0 to 1, or one that is no number, gives way to that of equal panes; a missing one keeps the
    /// record's own, so that a profile written without it does not close a pane.
    void Fractions(const QString& key, std::span<double> fractions) const {
        if (target) {
            QStringList texts;
            for (const double fraction : fractions) {
                // Keeps six significant digits, so a fraction such as 1/3 comes back as 0.333333.
                texts += Sprintf("%g", fraction);
            }
            target->SetString(section, key, texts.join(u' '));
            return;
        }
        // The view in the next line points into this string, so it has to stay alive through the
        // loop.
        const std::string text = profile.GetString(section, key).toStdString();
        std::string_view rest = text;
        // One fraction gives 1/2, two give 1/3 each.
        const double equalPanes = 1.0 / static_cast<double>(fractions.size() + 1);
        // Each number taken moves the view on to the next one. With two fractions, "1.5 0.4" gives
        // 1/3 and 0.4, "0.4 abc" gives 0.4 and 1/3, and "0.4" alone leaves the second as it was.
        // Once a word fails to parse it blocks the rest, so the remaining fractions become those
        // of equal panes too.
        for (double& fraction : fractions) {
            // "nan" and "inf" are not taken either, and a text that is no number stays where it is.
            if (const auto stored = TakeNumber<double>(rest))
                fraction = *stored >= 0 && *stored <= 1 ? *stored : equalPanes;
            else if (!Trim(rest).empty())
                fraction = equalPanes;
        }
    }

    // Treats the single value as a span of length one, so it follows the same rules and falls back
    // to 0.5.
    void Fraction(const QString& key, double& fraction) const { Fractions(key, {&fraction, 1}); }

    // Uses two keys, the given one for the fraction and the same with " Orientation" added for the
    // direction, so no other key of the section may end up with that name.
    void Splitter(const QString& key, SplitterState& splitter, bool turnedByDefault = false) const {
        Fraction(key, splitter.fraction);
        settings(Setting{key + " Orientation", splitter.turned}.Default(turnedByDefault));
    }

    /// How the panes stand, from 1 to 3.
    void Arrangement(int& arrangement) const {
        constexpr int lastArrangement = 3;
        settings(Setting{"Layout", arrangement}.Default(1).Within(1, lastArrangement));
    }

    // Tabs count from 0, so last is the highest index and not the number of tabs.
    void Tab(const QString& key, int& tab, int last) const { settings(Setting{key, tab}.Within(0, last)); }

    void Columns(const QString& key, ColumnState& columns) const {
        target ? columns.Write(*target, section, key) : columns.Read(profile, section, key);
    }

    // Reading gets the current columns as well, which is why the constructors fill them
    // beforehand.
    void Selection(const QString& key, std::vector<int>& columns) const {
        target ? WriteProfileIntList(*target, section, key, columns)
               : ReadSelectedColumns(profile, section, key, columns);
    }

    /// A record that has a section of its own.
    template <typename Record>
    void Part(const QString& ownSection, Record& record) const {
        // Bypasses the section of the layout, so ownSection must be unique among the parts of all
        // windows; two parts with the same name would overwrite each other.
        target ? record.Write(*target, ownSection) : record.Read(profile, ownSection);
    }

    // Overload resolution prefers this to the template for a filter, whose load and save functions
    // have other names and whose loading also needs the program mode.
    void Part(const QString& ownSection, CMsMsHitFilter& filter) const {
        target ? filter.SaveToProfile(*target, ownSection) : filter.LoadFromProfile(profile, ownSection, mode);
    }

private:
    const Profile& profile;
    // Null while reading; while writing it points to the same object as profile.
    Profile* target = nullptr;
    QString section;
    ProgramMode mode = ProgramMode::Any;
    SettingVisitor settings;
};

// The key texts are what existing profiles hold, so they stay even where the member is named
// differently, as with "Exact Match". Changing one would lose the stored value.
void Visit(const LayoutVisitor& visit, CLibrarySearchLayout& layout) {
    visit.Placement(layout.placement);
    visit.Fraction("Splitter", layout.splitter);
    visit.Arrangement(layout.arrangement);
    visit.Fractions("List Splitter", layout.listSplitter);
    visit.Splitter("Unknown Splitter", layout.unknownSplitter, true);
    visit.Fractions("Compare Splitter", layout.compareSplitter);
    visit.Splitter("Hit Splitter", layout.hitSplitter, true);
    visit.Splitter("SpecList Splitter", layout.specListSplitter, true);
    visit.Tab("List Tab", layout.listTab, lastListTab);
    visit.Tab("Compare Tab", layout.compareTab, CCompareResultViewProp::lastTab);
    visit.Tab("Hit Tab", layout.hitTab, lastSpectrumTab);
    visit.Tab("Unknown Tab", layout.unknownTab, lastUnknownTab);
    visit.Tab("SpecList Tab", layout.specListTab, lastSpectrumTab);
    visit(Setting{"Replicates", layout.replicates});
    visit(Setting{"Exact Match", layout.bestMatchingOnly});

    visit.Columns("Hits Column", layout.hitColumns);
    visit.Columns("SpecList Column", layout.specListColumns);
    // The names go with selectedColumns by index, and the constructor fills those by casting the
    // same index to ColumnSet. The three orders must agree: index 2 is stored as "Selected EI
    // Column".
    constexpr std::array setNames{"SpecList",  "Structure",    "EI",     "EIRI",
                                  "EI Hybrid", "EI Hybrid RI", "Tandem", "Tandem Hybrid"};
    for (std::size_t set = 0; set < setNames.size(); ++set) {
        visit.Selection(Sprintf("Selected %s Column", setNames[set]), layout.selectedColumns[set]);
    }

    visit.Part("Library Hit", layout.hitList);
    visit.Part("Library Spec List", layout.specList);
    visit.Part("Library Unknown Plot", layout.unknownPlot);
    visit.Part("Library Hit Plot", layout.hitPlot);
    visit.Part("Library SpecList Plot", layout.specListPlot);
    visit.Part("Library Unknown Text", layout.unknownText);
    visit.Part("Library Hit Text", layout.hitText);
    visit.Part("Library SpecList Text", layout.specListText);
    visit.Part("Library Compare", layout.compare);
    visit.Part("Library Histogram", layout.histogram);
    visit.Part("Library Display", layout.display);
    visit.Part("Library Filter", layout.filter);
}

// Has two independent single fractions under separate keys, unlike the library window, which packs
// several into one value.
void Visit(const LayoutVisitor& visit, CIncrementalSearchLayout& layout) {
    visit.Placement(layout.placement);
    visit(Setting{"Key", layout.key});
    visit.Fraction("Splitter", layout.splitter);
    visit.Fraction("Splitter2", layout.secondSplitter);
    visit.Arrangement(layout.arrangement);
    visit.Splitter("Plot Splitter", layout.plotSplitter);
    visit.Tab("List Tab", layout.listTab, lastListTab);
    visit.Tab("Spectrum Tab", layout.spectrumTab, lastSpectrumTab);
    visit(Setting{"Alpha", layout.alpha});
    visit.Part("Incremental View", layout.list);
    visit.Part("Incremental Plot", layout.plot);
    visit.Part("Incremental Text", layout.text);
    visit.Part("Incremental Display", layout.display);
}

void Visit(const LayoutVisitor& visit, CMsmsLayout& layout) {
    visit.Placement(layout.placement);
    visit.Fraction("Splitter", layout.splitter);
    visit.Arrangement(layout.arrangement);
    visit.Splitter("Plot Splitter", layout.plotSplitter);
    visit.Tab("Spectrum Tab", layout.spectrumTab, lastSpectrumTab);
    visit(Setting{"Last Selected", layout.lastSelected});
    visit.Part("MSMS Plot", layout.plot);
    visit.Part("MSMS Text", layout.text);
}

// The window name prefixes only the sections of the parts, giving "Other Hit" and "SpecList Hit".
// The plain keys need no prefix, since each layout type has its own section.
void VisitListWindow(const LayoutVisitor& visit, ListWindowLayout& layout, const QString& window) {
    visit.Placement(layout.placement);
    visit.Fraction("Splitter", layout.splitter);
    visit.Arrangement(layout.arrangement);
    visit.Splitter("Plot Splitter", layout.plotSplitter);
    visit.Tab("List Tab", layout.listTab, lastListTab);
    visit.Tab("Spectrum Tab", layout.spectrumTab, lastSpectrumTab);
    visit.Columns("Column", layout.columns);
    visit.Selection("Selected Column", layout.selectedColumns);
    visit.Part(window + " Hit", layout.list);
    visit.Part(window + " Plot", layout.plot);
    visit.Part(window + " Text", layout.text);
    visit.Part(window + " Display", layout.display);
}

// Adds to the shared list window the values that only this search has; its filter is the other
// part besides the library one that depends on the program mode.
void Visit(const LayoutVisitor& visit, COtherSearchLayout& layout) {
    VisitListWindow(visit, layout, "Other");
    visit(Setting{"Replicates", layout.replicates});
    visit(Setting{"Search Mode", layout.searchMode}.Default(2).Within(1, 16).Otherwise(4));
    visit.Part("Other Filter", layout.filter);
}

void Visit(const LayoutVisitor& visit, CSpecListLayout& layout) {
    VisitListWindow(visit, layout, "SpecList");
}

// "Splitter" holds several fractions in one value here, where the other windows store a single one
// under that key.
void Visit(const LayoutVisitor& visit, CCompareLayout& layout) {
    visit.Placement(layout.placement);
    visit.Fractions("Splitter", layout.splitter);
    visit.Tab("Tab", layout.resultTab, CCompareResultViewProp::lastTab);
    visit.Part("Compare Plot", layout.plot);
    visit.Part("Compare Result", layout.result);
    visit.Part("Compare List", layout.list);
    visit.Part("Compare Display", layout.display);
}

template <typename Layout>
void ReadLayout(const Profile& profile, Layout& layout, ProgramMode mode = ProgramMode::Any) {
    // Three arguments select the reading constructor of the visitor, even when the mode is just
    // the default.
    Visit(LayoutVisitor(profile, Layout::section, mode), layout);
}

// Takes the layout by value because Visit needs fields it may change, while the Write methods are
// const. The copy also leaves the caller's record untouched.
template <typename Layout>
void WriteLayout(Profile& profile, Layout layout) {
    Visit(LayoutVisitor(profile, Layout::section), layout);
}

}  // namespace

// Gives every column set its own default, so that a record is usable without a Read.
CLibrarySearchLayout::CLibrarySearchLayout() {
    for (std::size_t set = 0; set < selectedColumns.size(); ++set) {
        selectedColumns[set] = DefaultSelectedColumns(static_cast<ColumnSet>(set));
    }
}

COtherSearchLayout::COtherSearchLayout() {
    selectedColumns = DefaultSelectedColumns(ColumnSet::Other);
}

CSpecListLayout::CSpecListLayout() {
    selectedColumns = DefaultSelectedColumns(ColumnSet::SpecList);
}

// The mode matters to the hit filter alone; the other parts load the same way in each mode.
void CLibrarySearchLayout::Read(const Profile& profile, ProgramMode mode) {
    ReadLayout(profile, *this, mode);
}

void CLibrarySearchLayout::Write(Profile& profile) const {
    WriteLayout(profile, *this);
}

void CIncrementalSearchLayout::Read(const Profile& profile) {
    ReadLayout(profile, *this);
}

void CIncrementalSearchLayout::Write(Profile& profile) const {
    WriteLayout(profile, *this);
}

void CMsmsLayout::Read(const Profile& profile) {
    ReadLayout(profile, *this);
}

void CMsmsLayout::Write(Profile& profile) const {
    WriteLayout(profile, *this);
}

void COtherSearchLayout::Read(const Profile& profile, ProgramMode mode) {
    ReadLayout(profile, *this, mode);
}

void COtherSearchLayout::Write(Profile& profile) const {
    WriteLayout(profile, *this);
}

void CSpecListLayout::Read(const Profile& profile) {
    ReadLayout(profile, *this);
}

void CSpecListLayout::Write(Profile& profile) const {
    WriteLayout(profile, *this);
}

void CCompareLayout::Read(const Profile& profile) {
    ReadLayout(profile, *this);
}

void CCompareLayout::Write(Profile& profile) const {
    WriteLayout(profile, *this);
}

}  // namespace zarnms
