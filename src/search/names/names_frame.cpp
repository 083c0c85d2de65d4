/*
 * Builds the Names window and carries its state between the widgets and the layout that the
 * document owns. The name box keeps the keyboard focus, so keys and wheel turns meant for a list
 * come through RouteFromEdit and go on to whichever of the names or the replicates is active. User
 * actions call the document, which calls back to fill the library box and to show or hide the
 * replicates. While the window is active, a timer lets the document catch up with changed
 * libraries and keeps the status hint current.
 */
#include "search/names/names_frame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QToolBar>

#include "common/engine_client/search_engine.h"
#include "platform/progress.h"
#include "search/names/names_document.h"
#include "shell/commands/pane_command_ids.h"
#include "shell/idle.h"
#include "shell/views/spectrum_commands.h"

namespace zarnms {
namespace {

/// How often, while the window is active, the name list catches up with changes to its library.
constexpr std::chrono::milliseconds lookupInterval{500};
/// The name lists' share of the height beside the replicate list whenever that list is shown or hidden.
constexpr double shareOfNamesLaidOut = 3.0 / 4;
/// The same after Default Layout.
constexpr double defaultShareOfNames = 2.0 / 3;

// Only the caption changes: FillLibraries stores the engine's own name as the item's data, and
// ChosenLibrary returns that.
QString LibraryDisplayName(const LibraryEntry& library) {
    return library.name == CLibraryList::accurateTandemLibraryName && !library.subLibraries.isEmpty()
               ? "hr/lr ZARN tandem"
               : library.name;
}

}  // namespace

// The document creates this frame in its own initializer list and has no frame pointer until this
// returns. Nothing here may therefore call a document method that uses the frame; the boxes are
// filled later, by ReloadSettings. The splitter takes the lists and the replicates, so those
// members must be declared before it.
CSeekerINCR_Frame::CSeekerINCR_Frame(CSeekerINCR_Doc& document, CIncrementalSearchLayout& layout)
    : CSpectrumWindowFrame(document, "Names", "names"),
      document(document),
      windowLayout(layout),
      edit(new CIncrEdit([this](QEvent& event) { return RouteFromEdit(event); })),
      lists(new CIncrListsTabsWnd(document)),
      replicates(new CTailView(document)),
      listSplitter(new CResizedSplitter(Qt::Vertical, {lists, replicates})) {
    SetChoicePane(listSplitter, &lists->List());
    CreateTools();
    setWindowTitle("Name search");
    SpectrumPane().BindFixedRange(commands, layout.display);
    SpectrumPane().SetEmptyHint("Type the beginning of a name, or double-click one in the list.");
    commands.Bind(cmd::paste, [this] { edit->PasteKey(); });

    const auto prepare = [this](auto& view) {
        // A click in a list leaves the focus in the name box, which is why the box has to pass on
        // the keys that move through a list.
        view.setFocusProxy(edit);
        view.SetEmptyHint("This library holds no names. Choose another on the tool bar.");
        view.SetContextMenu({cmd::searchSelected, cmd::searchSelectedStructures, Separator(), cmd::copy,
                             cmd::copyStructure, Separator(), cmd::exportSpectra, SendToMenu(), Separator(),
                             cmd::properties});
    };
    prepare(lists->List());
    prepare(lists->Grid());
    prepare(*replicates);

    connect(replicates, &QListWidget::currentRowChanged, &document, &CSeekerINCR_Doc::ShowReplicate);
    lookupTimer.setInterval(lookupInterval);
    connect(&lookupTimer, &QTimer::timeout, this, &CSeekerINCR_Frame::OnLookupTimer);
}

void CSeekerINCR_Frame::CreateTools() {
    constexpr int editCharacters = 40;
    constexpr int libraryCharacters = 24;
    QToolBar& bar = AddTools({});
    edit->setFixedWidth(editCharacters * edit->fontMetrics().averageCharWidth());
    bar.addWidget(edit);
    // Qt emits `textEdited` for the user's edits but not for text set by `setText`, so a key that
    // the program sets that way starts no look-up.
    connect(edit, &QLineEdit::textEdited, this, [this] { document.LookUp(); });
    bar.addSeparator();

    QAction* clear = bar.addAction("Clear");
    clear->setToolTip("Empty the name box");
    connect(clear, &QAction::triggered, this, [this] {
        edit->SetSearchText({});
        edit->setFocus();
    });
    bar.addSeparator();

    alphaToggle = bar.addAction("a-z");
    alphaToggle->setToolTip("Match names by their letters alone, ignoring digits");
    alphaToggle->setCheckable(true);
    // `triggered` is not emitted by `setChecked`, so ApplyLayout can set the button without a
    // reload through SetAlpha.
    connect(alphaToggle, &QAction::triggered, &document, &CSeekerINCR_Doc::SetAlpha);
    bar.addSeparator();

    libraryBox = &AddComboBox("Library whose names are listed", libraryCharacters);
    libraryBox->setAccessibleName("Library");
    connect(libraryBox, &QComboBox::currentIndexChanged, this, [this] {
        document.OnLibrarySelected();
        edit->setFocus();
    });
}

void CSeekerINCR_Frame::FillLibraries(const QString& chosen) {
    // Clearing and refilling the box would change its index and call OnLibrarySelected, which may
    // ask the user to build a name index.
    const QSignalBlocker quiet(libraryBox);
    libraryBox->clear();
    for (const LibraryEntry& library : document.Engine().Libraries().Entries()) {
        if (!library.isSubLibrary && (library.kind == LibraryKind::Main || library.kind == LibraryKind::User))
            libraryBox->addItem(LibraryDisplayName(library), library.name);
    }
    // The match ignores case. A name that is not found gives -1, which `max` turns into the first
    // entry; an empty box stays without a choice, and ChosenLibrary then returns an empty string.
    libraryBox->setCurrentIndex(std::max(libraryBox->findData(chosen, Qt::UserRole, Qt::MatchFixedString), 0));
}

QString CSeekerINCR_Frame::ChosenLibrary() const {
    return libraryBox->currentData().toString();
}

void CSeekerINCR_Frame::ShowReplicateList(bool shown) {
    if (AreReplicatesActive())
        document.SetActiveView(&lists->ActivePage());
    // A library like the one shown keeps the share that the user gave the names, or that the layout brought back.
    if (shown != !replicates->isHidden()) {
        // This must come before the visibility changes, because the share is recorded only while
        // the replicates are shown. If the user gave the names 0.6 and the next library has no
        // replicates, 0.6 goes into the layout and the splitter is then set to 3/4.
        KeepReplicateShare();
        replicates->setVisible(shown);
        listSplitter->SetPaneFractions({shareOfNamesLaidOut});
    }
    // Another window's status bar is not this window's to change.
    if (lookupTimer.isActive())
        UpdateStatusHint();
}

// While the replicate list is hidden the splitter says nothing about the user's choice, so the
// share recorded last stands.
void CSeekerINCR_Frame::KeepReplicateShare() {
    if (!replicates->isHidden())
        windowLayout.secondSplitter = listSplitter->GetPaneFractions().front();
}

void CSeekerINCR_Frame::ApplyLayout() {
    // A share of 0 is the name lists dragged shut, which is how they come back.
    lists->setCurrentIndex(windowLayout.listTab);
    if (ApplyArrangement(windowLayout)) {
        listSplitter->SetPaneFractions({windowLayout.secondSplitter});
    } else {
        listSplitter->SetPaneFractions({defaultShareOfNames});
    }
    alphaToggle->setChecked(windowLayout.alpha);
    // The letter mode is set before the key, in the same order as in the document's SetAlpha. No
    // name is looked up here; the document loads the names afterwards.
    edit->SetAlpha(windowLayout.alpha);
    edit->SetSearchText(windowLayout.key);
}

// The counterpart of ApplyLayout: it only gathers the state into the layout, which the document
// then writes to the profile.
void CSeekerINCR_Frame::StoreLayout() {
    StoreArrangement(windowLayout);
    KeepReplicateShare();
    windowLayout.listTab = lists->currentIndex();
    windowLayout.alpha = edit->IsAlpha();
    windowLayout.key = edit->text();
}

void CSeekerINCR_Frame::ApplyProperties() {
    SpectrumPane().SetProperties(windowLayout.plot, windowLayout.text);
    SpectrumPane().ResetZoom();
    lists->List().SetProperties(windowLayout.list);
    lists->Grid().SetProperties(windowLayout.list);
    replicates->SetProperties(windowLayout.list);
}

void CSeekerINCR_Frame::OnDefaultLayout() {
    listSplitter->SetPaneFractions({defaultShareOfNames});
    windowLayout.list.SetDefaultColors();
    windowLayout.plot.SetDefaultColors();
    windowLayout.text.SetDefaultColors();
    // The default colours have so far changed only in the layout; this hands them to the views.
    ApplyProperties();
}

bool CSeekerINCR_Frame::AreReplicatesActive() const {
    return document.ActiveView() == replicates;
}

// Whatever is not a wheel event is cast to a key event, so the name box may pass on only these two
// kinds. A result of true means that the event has been used.
bool CSeekerINCR_Frame::RouteFromEdit(QEvent& event) {
    if (event.type() != QEvent::Wheel)
        return RouteKey(static_cast<QKeyEvent&>(event));
    QApplication::sendEvent((AreReplicatesActive() ? *replicates : lists->ActivePage()).viewport(), &event);
    // A list at its end may leave the event ignored, so it is marked as used here in either case.
    event.accept();
    return true;
}

// Returns false for keys that belong to the text in the name box. Home and End move through a list
// only with Ctrl, and by themselves move the text cursor.
bool CSeekerINCR_Frame::RouteKey(QKeyEvent& event) {
    const int key = event.key();
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                          key == Qt::Key_PageDown || (control && (key == Qt::Key_Home || key == Qt::Key_End));
    // These count only while the grid is active. Left goes to the grid with or without Ctrl, but
    // Right needs Ctrl, so that a plain Right still moves the text cursor.
    const bool sideways = key == Qt::Key_Left || (control && key == Qt::Key_Right);
    if (!vertical && !(sideways && document.ActiveView() == &lists->Grid()))
        return false;

    // With the replicates shown, Ctrl+Down makes them active and Ctrl+Up the names. With them
    // hidden there is nothing to switch to, and the key goes to the name lists.
    if (control && (key == Qt::Key_Up || key == Qt::Key_Down) && !replicates->isHidden()) {
        document.SetActiveView(key == Qt::Key_Down ? replicates : &lists->ActivePage());
        UpdateStatusHint();
    } else if (AreReplicatesActive()) {
        // The copy drops the modifiers, so Ctrl+Home reaches the replicate list as a plain Home
        // and moves to its first entry.
        QKeyEvent plain(event.type(), key, {});
        QApplication::sendEvent(replicates, &plain);
    } else {
        lists->OnKey(event);
    }
    return true;
}

void CSeekerINCR_Frame::OnActivate(bool active) {
    if (active) {
        lookupTimer.start();
        edit->setFocus();
        // Under an open dialog the names are left alone; the timer started above catches up once
        // the program is idle.
        if (!QApplication::activeModalWidget())
            document.CatchUp();
        UpdateStatusHint();
    } else {
        lookupTimer.stop();
        // Emptying the remembered hint makes UpdateStatusHint write it again at the next
        // activation. The status bar is cleared only if this window had put a hint there.
        if (!std::exchange(statusHint, {}).isEmpty())
            ShowStatus({});
    }
}

void CSeekerINCR_Frame::OnLookupTimer() {
    // A reload while a mouse button is down would change the rows under a click or a drag.
    if (!IsIdle(document.Bench()) || QApplication::mouseButtons() != Qt::NoButton)
        return;
    document.CatchUp();
    if (SpectrumPane().isAncestorOf(QApplication::focusWidget()))
        edit->setFocus();
    UpdateStatusHint();
}

void CSeekerINCR_Frame::UpdateStatusHint() {
    QString hint;
    if (!replicates->isHidden()) {
        hint = AreReplicatesActive() ? "Replicates Active; Use Ctrtl+Up to switch"
                                     : "Names Active; Use Ctrtl+Down to switch ";
    }
    // Writing only a changed hint keeps the timer from overwriting other status messages twice a
    // second.
    if (std::exchange(statusHint, hint) != hint)
        ShowStatus(hint);
}

}  // namespace zarnms
