// A user who clicks, types and agrees at random, on a few seeds. ZARNMS_WALK_STEPS makes the walk longer and prints
// each step; ZARNMS_WALK_SEED walks that seed alone, and ZARNMS_WALK_MODE the program mode (1 EI, 2 Tandem, 5 Any, 3
// one that only a profile edited by hand holds), which is otherwise changed at random on the way. A walk that prints
// its steps ends with what it reached: the share of the commands of the menus that it gave, the commands that it never
// gave, the dialogs that it opened and the commands that did nothing to be seen. Beside the usual libraries there is an
// evaluation library, whose changes ask for a verdict and whose spectrum of a known compound can be linked to, and,
// with the measured data, libraries of measured spectra. Now and then the user runs an errand: what a user does on
// purpose to reach what clicking alone seldom makes, such as another program's request or a chromatogram zoomed and
// zoomed back. Beside a crash or a hang, a warning of Qt fails the walk, and so does a window, a list or a library that
// a restart does not bring back whole.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <cxxabi.h>

#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "app/menus.h"
#include "app/requests/outside_request.h"
#include "base/files.h"
#include "deconv/ui/panes/chromatogram_view.h"
#include "deconv/ui/panes/filter_bar.h"
#include "deconv/ui/panes/result_list_view.h"
#include "deconv/ui/results_document.h"
#include "display/compare/compare_document.h"
#include "e2e/sealed_app.h"
#include "librarian/exchange/import.h"
#include "librarian/libraries/library_operations.h"
#include "librarian/spec_list/spec_list_tabs_window.h"
#include "search/hits/hit_list_pane.h"
#include "search/library/library_search_frame.h"
#include "shell/commands/chromatogram_command_ids.h"
#include "shell/commands/command.h"
#include "shell/commands/options_command_ids.h"
#include "shell/dialogs/dialog.h"
#include "shell/shared_state.h"
#include "shell/workbench.h"
#include "support/locations.h"

namespace zarnms::test {
namespace {

constexpr int usualSteps = 150;
/// The walks of every run; ZARNMS_WALK_SEED takes one other instead.
constexpr std::array walkSeeds{0U, 1U, 2U};
/// What the platform, rather than the program, says: what the display cannot do, and where it keeps its files.
constexpr std::array platformTalk{"This plugin does not support", "XDG_RUNTIME_DIR"};
constexpr int deepestDialog = 3;
constexpr int mostEditsOfADialog = 8;

constexpr std::array texts{"",    "0",   "1",       "2",  "-1",   "92",       "195.0877", "1e9",  "99999999999",
                           "1-9", "Tol", "userlib", "%s", "C7H8", "108-88-3", "<b>é α\"", "extra"};
constexpr std::array keys{Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,     Qt::Key_Right, Qt::Key_Home,  Qt::Key_End,
                          Qt::Key_Plus, Qt::Key_Delete, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Return};
constexpr std::array modifiers{Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
/// Besides the spectra of the library that every walk has, one of a compound known by its number.
constexpr std::string_view knownCompound =
    "Name: Known solvent\nCompound_ID: 42\nNum Peaks: 3\n65 120; 91 999; 92 700\n";
/// What another program asks for beside its spectra: to return to it, an unattended search, logging, and the extended
/// structure search options.
constexpr std::array callerFlags{requestFlag::instrument,
                                 requestFlag::instrument | requestFlag::extendedOptions,
                                 requestFlag::instrument | requestFlag::plainOptions,
                                 requestFlag::instrument | requestFlag::logHits,
                                 requestFlag::noLog,
                                 requestFlag::automation,
                                 requestFlag::extendedOptions};
constexpr int requestPatienceMs = 60'000;
constexpr const char* evaluationLibrary = "checked";
constexpr int dragWatchMs = 50;
/// The message box in which the walk reads a message.
constexpr const char* readingBox = "reading";
/// Measured spectra that become libraries of their own, beside the made-up ones.
constexpr std::array measuredLibraries{std::pair{"measured_ei", "library/ei-queries.msp"},
                                       std::pair{"measured_msms", "library/msms-queries.msp"}};
/// The measured runs that the file dialogs and the analyses may choose, beside the spectrum and structure files of
/// other programs.
constexpr std::array measuredRuns{"runs/petrol.cdf", "runs/S30657.mzML", "runs/beer-12scans.mzML"};
constexpr std::array libraryChanges{cmd::addToLibrary,  cmd::moveToLibrary,       cmd::deleteFromLibrary,
                                    cmd::createLibrary, cmd::deleteLibrary,       cmd::editSpectrum,
                                    cmd::newSpectrum,   cmd::exportFromLibraries, cmd::replaceSpectrum};

/// Every warning of Qt, such as a connection to a missing slot or a painter on nothing, is a fault of the walk's step,
/// except what the platform says of itself and what the stand-in browser says of an address it does not show.
class QtWarnings {
public:
    QtWarnings() : former(qInstallMessageHandler(&Record)) { heard = &said; }
    ~QtWarnings() {
        qInstallMessageHandler(former);
        heard = nullptr;
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    /// What was said since the last time.
    QStringList Take() { return std::exchange(said, {}); }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const bool ours = type != QtDebugMsg && type != QtInfoMsg &&
                          !QByteArrayView(context.category).startsWith("qt.qpa") &&
                          std::ranges::none_of(platformTalk, [&](const char* talk) { return text.contains(talk); }) &&
                          !text.startsWith("QTextBrowser: No document for");
        if (ours && heard)
            heard->append(text);
        std::cerr << text.toStdString() << std::endl;
    }

    static inline QStringList* heard = nullptr;
    QStringList said;
    QtMessageHandler former;
};

/// A step that takes minutes hangs: the walk says which one and ends, so that its seed replays it.
class HangWatch {
public:
    HangWatch()
        : thread([this](const std::stop_token& stop) {
              auto seen = steps.load();
              auto since = std::chrono::steady_clock::now();
              while (!stop.stop_requested()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  if (const auto now = steps.load(); now != seen) {
                      seen = now;
                      since = std::chrono::steady_clock::now();
                  } else if (std::chrono::steady_clock::now() - since > patience) {
                      std::cerr << "the walk hangs in step " << now << std::endl;
                      std::abort();
                  }
              }
          }) {}

    void Stepped() { ++steps; }

private:
    static constexpr std::chrono::minutes patience{3};
    std::atomic<int> steps{0};
    std::jthread thread;
};

class RandomWalk : public SealedApp, private MessageSink, public testing::WithParamInterface<unsigned> {
protected:
    RandomWalk() {
        user.otherwise = [this](QDialog& dialog) { Answer(dialog); };
        QObject::connect(&dragWatch, &QTimer::timeout, &dragWatch, [this] { LetGoOfDrags(); });
        dragWatch.start(dragWatchMs);
    }

    const bool seedChosen = qEnvironmentVariableIsSet("ZARNMS_WALK_SEED");

    void SetUp() override {
        if (const QByteArray mode = qgetenv("ZARNMS_WALK_MODE"); !mode.isEmpty()) {
            ASSERT_THAT(mode.toStdString(), testing::AnyOf("1", "2", "3", "5"))
                << "ZARNMS_WALK_MODE: 1 EI, 2 Tandem, 5 Any, 3 a profile edited by hand";
            folder.Write("zarnms.INI", "[MAIN]\nMode=" + mode.toStdString() + '\n');
        } else {
            // A walk in no chosen mode changes the mode as it goes, where the libraries do not offer that.
            folder.Write("zarnms.INI", "[MAIN]\nAllow Spectrum Type=1\n");
        }
        BuildEvaluationLibrary();
        UseMeasuredData();
        SealedApp::SetUp();
        SearchEvaluationLibraryFirst();
    }

    void BuildEvaluationLibrary() const {
        folder.Build(evaluationLibrary, engine::LibraryKind::Evaluation,
                     std::string(userLibraryText) + '\n' + std::string(knownCompound));
    }

    /// Copies of the measured files, since the program writes beside a run that it analyses, and libraries of
    /// measured spectra.
    void UseMeasuredData() {
        if (!HasRealData())
            return;
        const fs::path copies = folder / "measured";
        fs::create_directories(copies);
        std::vector<fs::path> chosen(measuredRuns.begin(), measuredRuns.end());
        for (const auto& file : fs::directory_iterator(RealData("import")))
            chosen.push_back(fs::relative(file.path(), RealData()));
        for (const fs::path& file : chosen) {
            fs::copy_file(RealData(file), copies / file.filename());
            files += FromPath(copies / file.filename());
        }
        for (const auto& [library, source] : measuredLibraries) {
            const fs::path sources[] = {RealData(source)};
            engine::BuildLibrary(folder / library, engine::LibraryKind::User, sources);
        }
    }

    /// So that a hit may carry a compound number.
    void SearchEvaluationLibraryFirst() {
        CLibraryList& libraries = app->Engine().Libraries();
        const QStringList order = libraries.SearchOrderNames(SearchKind::Spectrum);
        if (!order.contains(evaluationLibrary))
            libraries.SetSearchOrder(QStringList(evaluationLibrary) + order, SearchKind::Spectrum);
    }

    void Step() {
        const int percentile = Below(100);
        if (percentile < 8)
            app->Activate(OneOf(app->Windows().Documents())->Id());
        else if (percentile < 45)
            ThenPerhapsWhatBecamePossible([this] { WorkAControl(app->ActiveDocument()->Frame()); });
        else if (percentile < 60)
            UseAContextMenu();
        else if (percentile < 83)
            GiveACommand();
        else if (percentile < 92)
            ChangeALibrary();
        else if (percentile < 96)
            SearchTheSpecList();
        else if (percentile < 99)
            RunAnErrand();
        else
            RestartAndCompare();
        FinishStep();
        AwaitBackgroundRun();
        if (waitingCall)
            ExpectTaken(*std::exchange(waitingCall, std::nullopt));
        for (const QString& warning : warnings.Take())
            ADD_FAILURE() << "Qt warns: " << warning.toStdString();
        if (Below(10) == 0)
            app->Engine().HeldSpectra().Purge(app->Windows().CollectUsedListSpectra());
        modes.insert(app->Options().mode);
        hangs.Stepped();
    }

    /// Counts the commands that the walk gives, from the menus and the context menus alike.
    void WatchCommands() {
        for (const CommandInfo& info : AllCommands()) {
            QObject::connect(app->Table().Action(info.command), &QAction::triggered, &watching,
                             [this, command = info.command] { given.insert(command); });
        }
    }

    /// What the walk reached: the share of the commands of the menus of the modes it was in that it gave, the dialogs
    /// it opened, and the commands of those menus that it never gave.
    void TellReach() const {
        if (!tells)
            return;
        std::set<Command> offered;
        const auto inMode = [this](Command command) {
            const CommandInfo& info = *std::ranges::find(AllCommands(), command, &CommandInfo::command);
            return std::ranges::any_of(modes, [&info](ProgramMode mode) { return info.IsOfferedIn(mode); });
        };
        const auto gather = [&](const auto& self, const Menu& menu) -> void {
            for (const MenuItem& item : menu) {
                if (item.command && inMode(*item.command))
                    offered.insert(*item.command);
                self(self, item.items);
            }
        };
        gather(gather, MainMenu());
        std::vector<Command> missed;
        std::ranges::set_difference(offered, given, std::back_inserter(missed));
        std::cout << "reach: " << offered.size() - missed.size() << " of " << offered.size()
                  << " commands of the menus of the modes it was in\n";
        for (const Command command : missed)
            std::cout << "reach: never " << app->Table().Action(command)->text().toStdString() << '\n';
        for (const auto& [kind, count] : dialogs)
            std::cout << "reach: dialog " << kind.toStdString() << " " << count << '\n';
        for (const auto& [what, counts] : outcomes) {
            if (counts.first > 0)
                std::cout << "reach: nothing seen of " << what.toStdString() << ", " << counts.first << " of "
                          << counts.second << " times\n";
        }
    }

private:
    int Below(std::size_t limit) { return static_cast<int>(random() % std::max<std::size_t>(limit, 1)); }

    template <typename Items>
    const Items::value_type& OneOf(const Items& items) {
        return items[Below(items.size())];
    }

    void Note(const QString& action) const {
        if (tells)
            std::cout << std::string(2 * depth, ' ') << action.simplified().toStdString() << std::endl;
    }

    void Show(const QString& text, MessageIcon) override {
        ++answered;
        Note("message: " + text);
        LingerOver(text);
        EXPECT_FALSE(text.trimmed().isEmpty() || text.contains("Unknown error")) << text.toStdString();
    }
    int Ask(const Question& question) override {
        Show(question.text, MessageIcon::Question);
        return Below(2) ? 0 : Below(question.answers.size());
    }
    void RequestQuit(int) override { ADD_FAILURE() << "the program gave up"; }

    void Give(Command command) {
        const QString what = app->ActiveDocument()->Frame().SheetTitle() + " > " + app->Table().Action(command)->text();
        Note(what);
        given.insert(command);
        const std::optional<std::size_t> before = tells ? std::optional(Looks()) : std::nullopt;
        const int answeredBefore = answered;
        // A command that is not enabled is not taken, as from a menu.
        if (!app->Table().Trigger(command))
            return;
        if (before) {
            QApplication::processEvents();
            auto& [idle, all] = outcomes[what];
            ++all;
            if (answered == answeredBefore && Looks() == *before)
                ++idle;
        }
    }

    /// What the user could see or find of the program's work: its windows, the clipboard, the files of the work
    /// folder and the states of the commands. A command that changes none of it, and asks and tells nothing, did
    /// nothing that the user could tell.
    std::size_t Looks() const {
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                const QImage image = window->grab().toImage();
                hash.addData(QByteArrayView(image.constBits(), image.sizeInBytes()));
            }
        }
        if (const QMimeData* data = QApplication::clipboard()->mimeData()) {
            for (const QString& format : data->formats())
                hash.addData(data->data(format));
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
            hash.addData(QByteArray::fromStdString(entry.path().string()));
            if (entry.is_regular_file())
                hash.addData(QByteArray::number(entry.last_write_time().time_since_epoch().count()));
        }
        for (const CommandInfo& info : AllCommands()) {
            const QAction* action = app->Table().Action(info.command);
            hash.addData(QByteArray::number(int(action->isEnabled()) + 2 * int(action->isChecked())));
        }
        return qHash(hash.result());
    }

    /// Half the time in another window, since changing a library always leads to the Librarian.
    void PerhapsActivateAnother() {
        if (Below(2) == 0)
            app->Activate(OneOf(app->Windows().Documents())->Id());
    }

    /// In the order of their numbers.
    std::vector<Command> EnabledCommands() const {
        std::vector<Command> enabled;
        for (const CommandInfo& info : AllCommands()) {
            if (info.command != cmd::exit && app->Table().IsEnabled(info.command))
                enabled.push_back(info.command);
        }
        std::ranges::sort(enabled);
        return enabled;
    }

    void GiveACommand() {
        PerhapsActivateAnother();
        ThenPerhapsWhatBecamePossible([this] { Give(OneOf(EnabledCommands())); });
    }

    /// A user tries now and then what an action has just made possible in the same window, such as Show All after
    /// Show Selected or Undo Zoom after a zoom, which a walk would otherwise seldom give at the right moment.
    void ThenPerhapsWhatBecamePossible(const std::function<void()>& act) {
        const WindowId window = app->ActiveDocument()->Id();
        const std::vector<Command> before = EnabledCommands();
        act();
        std::vector<Command> opened;
        if (app->ActiveDocument()->Id() == window)
            std::ranges::set_difference(EnabledCommands(), before, std::back_inserter(opened));
        if (!opened.empty() && Below(2) == 0)
            Give(OneOf(opened));
    }

    void UseAContextMenu() {
        PerhapsActivateAnother();
        if (const auto views = ShownViews(); !views.empty()) {
            ThenPerhapsWhatBecamePossible([this, &views] {
                WithContextMenu(*OneOf(views), [this](QMenu& menu) {
                    if (const QList<QAction*> items = EnabledItems(menu); !items.isEmpty()) {
                        QAction* item = OneOf(items);
                        Note(app->ActiveDocument()->Frame().SheetTitle() + " context > " + item->text());
                        item->trigger();
                    }
                });
            });
        }
    }

    void ChangeALibrary() {
        app->Activate(WindowId::Librarian);
        if (const int count = app->SpecList()->GetCount())
            emit app->SpecList().SelectionRequested(Below(count));
        if (Below(4) == 0)
            Give(cmd::selectAll);
        Give(OneOf(libraryChanges));
    }

    /// Now and then by structure, so that the Lib. Search window also shows what such a search found.
    void SearchTheSpecList(std::optional<SearchKind> kind = std::nullopt) {
        if (const int count = app->SpecList()->GetCount(); count > 0) {
            const bool byStructure = kind ? *kind == SearchKind::Structure : Below(4) == 0;
            Note(byStructure ? "search by structure" : "search");
            app->SearchSpectra({app->SpecList()->GetAt(Below(count)).locator},
                               byStructure ? SearchKind::Structure : SearchKind::Spectrum);
        } else {
            Give(cmd::open);
        }
    }

    void RestartAndCompare() {
        Note("restart");
        const QStringList kept = LibrarySearch().Layout().specList.clearHistory ? QStringList() : SpecListNames();
        const std::vector<HistoryEntry> searches = LibrarySearch().Layout().hitList.clearHistory
                                                       ? std::vector<HistoryEntry>()
                                                       : LibrarySearch().History().Entries();
        if (Below(3) == 0)
            BreakOrRemoveALibrary();
        // The walk deletes it now and then; it comes back, as the user would copy it in again.
        const bool restored = !fs::exists(folder / evaluationLibrary);
        if (restored)
            BuildEvaluationLibrary();
        const QStringList libraries = LibraryNames();
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != &callerWindow && !qobject_cast<QTextBrowser*>(window))
                windows.emplace_back(window);
        }
        {
            // What another program hands over while the program starts would join the Spec List.
            const QScopedValueRollback starting(quiet, true);
            Restart();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget>& window : windows) {
            if (window)
                ADD_FAILURE() << "outlived the program: " << TypeName(*window).toStdString() << " \""
                              << window->windowTitle().toStdString() << '"';
        }
        if (restored)
            SearchEvaluationLibraryFirst();
        WatchCommands();
        EXPECT_EQ(SpecListNames(), kept);
        EXPECT_EQ(LibrarySearch().History().Entries(), searches);
        EXPECT_EQ(LibraryNames(), libraries);
    }

    /// Of the libraries that are whole.
    QStringList LibraryNames() {
        QStringList names;
        for (const LibraryEntry& library : app->Engine().Libraries().Entries())
            names.append(library.name);
        names.removeAll("broken");
        if (fs::exists(folder / evaluationLibrary) && !names.contains(evaluationLibrary))
            names.append(evaluationLibrary);
        names.sort();
        return names;
    }

    /// A library that has been damaged since the last start is reported at the next; one that was damaged goes away.
    void BreakOrRemoveALibrary() {
        const fs::path broken = folder / "broken";
        if (fs::exists(broken)) {
            Note("remove the broken library");
            fs::remove_all(broken);
            return;
        }
        Note("break a library");
        folder.Build("broken", engine::LibraryKind::User, userLibraryText);
        for (const auto& file : fs::directory_iterator(broken))
            folder.Write(file.path(), "damaged");
    }

    void RunAnErrand() {
        switch (Below(12)) {
            case 8: return EmptyTheSpecList();
            case 11: return LeaveNothingToSearchOrPutItBack();
            case 9: return SelectNothing();
            case 10: return SelectEverything();
            case 0: return CallFromAnotherProgram();
            case 1: return FollowHitListsInCompare();
            case 2: return ZoomTheChromatogramAndBack();
            case 3: return ChooseAResult();
            case 4: return ChooseAHit();
            case 5: return LinkToAKnownCompound();
            case 6: return ChooseCustomWeights();
            default: return AnalyzeTheOtherRun();
        }
    }

    /// The Spec List taken out whole, as a user starts afresh, so that the commands meet an empty one.
    void EmptyTheSpecList() {
        app->Activate(WindowId::Librarian);
        if (auto* list = app->ActiveDocument()->Frame().findChild<CSpecListTabsWnd*>(); list && list->isVisible()) {
            Note("empty the Spec List");
            app->ActiveDocument()->SetActiveView(list);
            Give(cmd::selectAll);
            Give(cmd::erase);
        }
    }

    /// Every library taken out of the lists of what each kind of search visits, as the user may do in the options;
    /// the next time they come back.
    void LeaveNothingToSearchOrPutItBack() {
        CLibraryList& libraries = app->Engine().Libraries();
        if (emptiedOrders.empty()) {
            Note("search no library");
            for (const SearchKind kind : allSearchKinds) {
                emptiedOrders[kind] = libraries.SearchOrderNames(kind);
                libraries.SetSearchOrder({}, kind);
            }
        } else {
            Note("search the libraries again");
            for (const auto& [kind, names] : std::exchange(emptiedOrders, {}))
                libraries.SetSearchOrder(names, kind);
        }
        app->Table().Update();
    }

    /// A list of the active window with no row chosen, as after a click below its last row.
    void SelectNothing() {
        if (QAbstractItemView* list = AShownList()) {
            Note(QString("select nothing in ") + list->metaObject()->className());
            list->clearSelection();
            list->setCurrentIndex({});
            app->ActiveDocument()->SetActiveView(list);
            app->Table().Update();
        }
    }

    /// Every row of a list of the active window.
    void SelectEverything() {
        if (QAbstractItemView* list = AShownList()) {
            Note(QString("select all of ") + list->metaObject()->className());
            list->setFocus();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            app->Table().Update();
        }
    }

    QAbstractItemView* AShownList() {
        PerhapsActivateAnother();
        QList<QAbstractItemView*> lists = app->ActiveDocument()->Frame().findChildren<QAbstractItemView*>();
        lists.removeIf([](const QAbstractItemView* list) {
            return !list->isVisible() || !list->model() || qobject_cast<const QHeaderView*>(list);
        });
        return lists.isEmpty() ? nullptr : OneOf(lists);
    }

    /// Another program, such as an instrument's, hands over a file of spectra with its window to return to.
    void CallFromAnotherProgram() {
        ThenPerhapsWhatBecamePossible([&] {
            if (const auto request = PostACall())
                ExpectTaken(*request);
        });
    }

    /// The path of the request's file, which the program deletes when it takes it; none while an earlier one waits.
    std::optional<fs::path> PostACall() {
        if (fs::exists(folder / "request.txt"))
            return std::nullopt;
        const int flags = OneOf(callerFlags);
        Note("another program asks, with flags " + QString::number(flags));
        const auto window = static_cast<std::uint32_t>(callerWindow.winId());
        const fs::path request =
            folder.Write("request.txt", unknownsFile.toStdString() + " APPEND\n" + std::to_string(window >> 16) + ' ' +
                                            std::to_string(window & 0xFFFF) + '\n');
        folder.Write("AUTOIMP.MSD", request.string());
        EXPECT_TRUE(app->PostRequest("FLAGS " + QByteArray::number(flags)));
        EXPECT_TRUE(app->PostRequest("ACTIVATE"));
        return request;
    }

    static void ExpectTaken(const fs::path& request) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fs::exists(request); }, requestPatienceMs))
            << "the request was never taken";
    }

    /// The user looks at a dialog for a while, in which timers run, a run in the background may end and another
    /// program may ask; what it asks waits for the dialog and is taken by the end of the step.
    void Linger() {
        if (Below(4) != 0)
            return;
        if (Below(3) == 0 && !waitingCall && !quiet)
            waitingCall = PostACall();
        const int ms = Below(200);
        Note("linger " + QString::number(ms) + " ms");
        QTest::qWait(ms);
    }

    /// The same while the program waits for a message to be read, in the modal box that it would show.
    void LingerOver(const QString& text) {
        if (Below(4) != 0)
            return;
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text);
        box.setObjectName(readingBox);
        const int ms = Below(200);
        QTimer::singleShot(ms, &box, &QDialog::accept);
        if (Below(3) == 0 && !waitingCall && !quiet)
            waitingCall = PostACall();
        Note("read for " + QString::number(ms) + " ms");
        box.exec();
    }

    /// The Compare window follows the hit lists, from the next search on.
    void FollowHitListsInCompare() {
        app->Activate(WindowId::Compare);
        if (!app->Table().IsEnabled(cmd::compareMode))
            return;
        user.Expect([](QDialog& dialog) {
            Click(dialog, "Hit List (Query/Compare/Hits)");
            Click(dialog, "OK");
        });
        Give(cmd::compareMode);
        ThenPerhapsWhatBecamePossible([this] {
            SearchTheSpecList();
            app->Activate(WindowId::Compare);
        });
    }

    /// A zoom into the chromatogram and back, after which it can be redone.
    void ZoomTheChromatogramAndBack() {
        if (!app->FindDocument(WindowId::Chromatogram))
            return;
        app->Activate(WindowId::Chromatogram);
        CDravoView& plot = app->Document<CDravoDoc>().Frame().Chromatogram();
        if (!plot.isVisible() || plot.width() < 4 || plot.height() < 4)
            return;
        const QPoint from{1 + Below(plot.width() / 2), 1 + Below(plot.height() / 2)};
        const QPoint to{from.x() + 2 + Below(plot.width() - from.x() - 2),
                        from.y() + 2 + Below(plot.height() - from.y() - 2)};
        Note("zoom the chromatogram");
        QTest::mousePress(&plot, Qt::LeftButton, {}, from);
        QTest::mouseMove(&plot, to);
        QTest::mouseRelease(&plot, Qt::LeftButton, {}, to);
        if (app->Table().IsEnabled(cmd::undoZoom))
            ThenPerhapsWhatBecamePossible([this] { Give(cmd::undoZoom); });
    }

    /// A row of the Chromatogram window's results, on which such commands as sending it to another program depend.
    void ChooseAResult() {
        if (!app->FindDocument(WindowId::Chromatogram))
            return;
        app->Activate(WindowId::Chromatogram);
        CDravoDoc& window = app->Document<CDravoDoc>();
        if (const int rows = window.Frame().List().RowCount(); rows > 0) {
            ThenPerhapsWhatBecamePossible([&] {
                const int row = Below(rows);
                Note("result " + QString::number(row));
                window.FocusRow(row);
            });
        }
    }

    /// A hit of the Lib. Search window, on which such commands as linking the search spectrum to the hit's compound
    /// depend.
    void ChooseAHit() {
        app->Activate(WindowId::LibrarySearch);
        CSeekerListsTabsWnd& hits = LibrarySearch().Frame().HitListPane();
        if (const int rows = hits.Names().model()->rowCount(); rows > 0) {
            ThenPerhapsWhatBecamePossible([&] {
                const int row = Below(rows);
                Note("hit " + QString::number(row));
                hits.SelectRow(row);
            });
        }
    }

    /// The unknown solvent is searched, and linked to the first hit that is of a known compound, if there is one.
    void LinkToAKnownCompound() {
        if (const int row = static_cast<int>(SpecListNames().indexOf("Unknown solvent")); row >= 0) {
            Note("search the unknown solvent");
            app->SearchSpectra({app->SpecList()->GetAt(row).locator}, SearchKind::Spectrum);
        }
        app->Activate(WindowId::LibrarySearch);
        CSeekerListsTabsWnd& hits = LibrarySearch().Frame().HitListPane();
        for (int row = 0; row < hits.Names().model()->rowCount(); ++row) {
            hits.SelectRow(row);
            if ((*LibrarySearch().GetSpectrum(Pane::Reference))->compoundId != 0) {
                Note("hit " + QString::number(row) + " of a known compound");
                if (app->Table().IsEnabled(cmd::linkCompoundId))
                    Give(cmd::linkCompoundId);
                return;
            }
        }
    }

    /// The search options offer custom weights for a structure search while another program has asked for the
    /// extended options; then a search by structure of a spectrum that has one lets the user weigh its groups.
    void ChooseCustomWeights() {
        if (!app->Table().IsEnabled(cmd::searchOptions))
            return;
        user.Expect([](QDialog& dialog) {
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                if (button->text() == "Custom" && button->isEnabled())
                    button->click();
            }
            Click(dialog, "OK");
        });
        Give(cmd::searchOptions);
        SearchTheSpecList(SearchKind::Structure);
    }

    /// The kind of run, GC-MS or LC-MS/MS, that is not shown, where the mode offers it, now and then a measured one.
    void AnalyzeTheOtherRun() {
        if (!app->FindDocument(WindowId::Chromatogram))
            return;
        const CDravoDoc& window = app->Document<CDravoDoc>();
        const bool tandem = !window.LoadedRun() || window.Table().IsEi();
        if (tandem ? OffersTandem(app->Options().mode) : OffersEi(app->Options().mode)) {
            // Half the time a measured one, where there are measured runs.
            const fs::path measured = folder / "measured" / (tandem ? "S30657.mzML" : "petrol.cdf");
            const QString file = fs::exists(measured) && Below(2) == 0 ? FromPath(measured) : QString();
            Note(QString(tandem ? "analyse the LC-MS/MS run " : "analyse the GC-MS run ") + file);
            AnalyzeRun(tandem, file);
        }
    }

    /// Its end would otherwise come at another step each time.
    void AwaitBackgroundRun() const {
        const FilterBar& bar = app->Document<CDravoDoc>().Frame().Bar();
        while (!bar.Task().isEmpty())
            Settle();
    }

    void Answer(QDialog& dialog) {
        if (dialog.objectName() == readingBox)
            return;
        const QScopedValueRollback deeper(depth, depth + 1);
        Note("dialog: " + dialog.windowTitle());
        ++answered;
        ++dialogs[TypeName(dialog) + " \"" + dialog.windowTitle() + '"'];
        if (auto* files = qobject_cast<QFileDialog*>(&dialog))
            return ChooseFile(*files);
        // The others are Qt's own, which could print.
        if ((!qobject_cast<Dialog*>(&dialog) && !TypeName(dialog).startsWith("zarnms::")) || depth > deepestDialog)
            return;
        ExpectInSight(dialog);
        Linger();
        for (int edits = Below(mostEditsOfADialog); edits > 0 && dialog.isVisible(); --edits) {
            WorkAControl(dialog);
            dialog.repaint();
        }
        for (const auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* button : buttons->buttons()) {
                if (dialog.isVisible() && buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                    Note(button->text());
                    const std::vector<std::pair<QPointer<QWidget>, QString>> typed = TypedTexts(dialog);
                    button->click();
                    if (dialog.isVisible())
                        ExpectKept(typed);
                }
            }
        }
    }

    /// A dialog opens whole on the screen, where all of it can be seen and moved.
    static void ExpectInSight(const QDialog& dialog) {
        const QRect screen = dialog.screen()->availableGeometry();
        const QRect shown = dialog.frameGeometry();
        EXPECT_TRUE(screen.contains(shown))
            << dialog.windowTitle().toStdString() << " at " << shown.x() << ',' << shown.y() << ' ' << shown.width()
            << 'x' << shown.height() << " on a screen of " << screen.width() << 'x' << screen.height();
    }

    /// On an X display a drag runs an event loop of its own until the pointer lets go, which no event of a test makes
    /// it do; the user ends it with Escape.
    void LetGoOfDrags() {
        // A drag that has been ended may linger until it is deleted.
        std::erase_if(endedDrags, [](const QPointer<QDrag>& drag) { return !drag; });
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* drag = widget->findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly);
                drag && std::ranges::count(endedDrags, QPointer(drag)) == 0) {
                endedDrags.emplace_back(drag);
                Note("Escape from a drag");
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(widget, &escape);
                return;
            }
        }
    }

    /// The text of a field or text box, or none.
    static std::optional<QString> TextOf(const QWidget& widget) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(&widget); edit && !edit->isReadOnly())
            return edit->text();
        if (const auto* box = qobject_cast<const QPlainTextEdit*>(&widget); box && !box->isReadOnly())
            return box->toPlainText();
        return std::nullopt;
    }

    static std::vector<std::pair<QPointer<QWidget>, QString>> TypedTexts(QDialog& dialog) {
        std::vector<std::pair<QPointer<QWidget>, QString>> typed;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            // A spin box writes its value anew in its own form.
            if (const auto text = TextOf(*widget);
                text && widget->isVisible() && !qobject_cast<QAbstractSpinBox*>(widget->parent()))
                typed.emplace_back(widget, *text);
        }
        return typed;
    }

    /// A dialog that refuses what was typed keeps it, so that the user can mend it. It may tidy the blanks.
    static void ExpectKept(const std::vector<std::pair<QPointer<QWidget>, QString>>& typed) {
        const auto withoutBlanks = [](QString text) { return text.remove(QRegularExpression("\\s")); };
        for (const auto& [widget, text] : typed) {
            if (widget && !text.isEmpty()) {
                EXPECT_EQ(withoutBlanks(TextOf(*widget).value_or("")), withoutBlanks(text))
                    << "lost in " << widget->window()->windowTitle().toStdString();
            }
        }
    }

    void ChooseFile(QFileDialog& dialog) {
        if (dialog.fileMode() == QFileDialog::Directory)
            return;
        if (dialog.acceptMode() == QFileDialog::AcceptSave)
            files += FromPath(folder / "saved") + QString::number(files.size()) +
                     OneOf(std::array{".msp", ".sdf", ".jdx", ".mol", ".ini", ".csv"});
        const QString path = dialog.acceptMode() == QFileDialog::AcceptSave ? files.back() : OneOf(files);
        if (dialog.acceptMode() == QFileDialog::AcceptOpen && !QFile::exists(path))
            return;
        Note(path);
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
        static_cast<QDialog&>(dialog).accept();
    }

    /// The dialog's own class, which the dialogs without a meta-object of their own do not tell.
    static QString TypeName(const QObject& object) {
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), &std::free);
        return status == 0 ? name.get() : typeid(object).name();
    }

    static bool IsControl(const QWidget& widget) {
        // OK and Cancel end the dialog when its edits are done; its other buttons, such as Help, Customize or Set
        // default values, are worked as any other.
        if (const auto* buttons = qobject_cast<const QDialogButtonBox*>(widget.parent())) {
            const auto* button = qobject_cast<const QAbstractButton*>(&widget);
            const QDialogButtonBox::ButtonRole role =
                button ? buttons->buttonRole(const_cast<QAbstractButton*>(button)) : QDialogButtonBox::InvalidRole;
            if (role == QDialogButtonBox::InvalidRole || role == QDialogButtonBox::AcceptRole ||
                role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::YesRole ||
                role == QDialogButtonBox::NoRole)
                return false;
        }
        if (widget.objectName().startsWith("qt_"))
            return false;
        return widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QHeaderView*>(&widget) ||
               qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QTabBar*>(&widget);
    }

    void WorkAControl(QWidget& window) {
        QWidgetList controls = window.findChildren<QWidget*>();
        controls.removeIf([&window](const QWidget* widget) {
            return !widget->isVisible() || !widget->isEnabled() || widget->window() != window.window() ||
                   widget->size().isEmpty() || !IsControl(*widget);
        });
        if (!controls.isEmpty())
            Work(*OneOf(controls));
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    void Work(QWidget& control) {
        const QString kind = control.metaObject()->className();
        if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
            Note(kind + ' ' + button->text());
            button->click();
        } else if (auto* box = qobject_cast<QComboBox*>(&control); box && box->count() > 0) {
            box->setCurrentIndex(Below(box->count()));
            Note(kind + ' ' + box->currentText());
            emit box->activated(box->currentIndex());
        } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
            edit->selectAll();
            // A path now and then lets a field that names a file, such as a run's, lead somewhere.
            const QString text = Below(5) == 0 ? OneOf(files) : QString(OneOf(texts));
            Note(kind + ' ' + text);
            if (!edit->isReadOnly())
                edit->insert(text);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(&control); box && !box->isReadOnly() && Below(2) == 0) {
            const QString text = OneOf(texts);
            Note(kind + ' ' + text);
            box->insertPlainText(text);
        } else if (auto* tabs = qobject_cast<QTabBar*>(&control)) {
            tabs->setCurrentIndex(Below(tabs->count()));
            Note(kind + ' ' + tabs->tabText(tabs->currentIndex()));
        } else if (Below(3) == 0) {
            const Qt::Key key = OneOf(keys);
            Note(kind + ' ' + QKeySequence(key).toString());
            control.setFocus();
            QTest::keyClick(&control, key, OneOf(modifiers));
        } else {
            Note(kind + " mouse");
            UseMouse(control);
        }
    }

    void UseMouse(QWidget& control) {
        auto* scrolling = qobject_cast<QAbstractScrollArea*>(&control);
        const QPointer surface = scrolling ? scrolling->viewport() : &control;
        if (surface->size().isEmpty())
            return;
        // Short lists have their rows at the top.
        const int height = scrolling ? Below(surface->height()) : surface->height();
        const auto somewhere = [&] { return QPoint{1 + Below(surface->width()), 1 + Below(height)}; };
        const QPoint start = somewhere();
        const QPoint end = Below(3) == 0 ? somewhere() : start;
        const Qt::KeyboardModifier held = OneOf(modifiers);
        QTest::mousePress(surface, Qt::LeftButton, held, start);
        if (surface && end != start)
            QTest::mouseMove(surface, end);
        if (surface)
            QTest::mouseRelease(surface, Qt::LeftButton, held, end);
        if (surface && Below(4) == 0) {
            QTest::mouseDClick(surface, Qt::LeftButton, {}, end);
            if (surface)
                QTest::mouseRelease(surface, Qt::LeftButton, {}, end);
        }
    }

    const bool tells = qEnvironmentVariableIsSet("ZARNMS_WALK_STEPS");
    std::mt19937 random{seedChosen ? static_cast<unsigned>(qEnvironmentVariableIntValue("ZARNMS_WALK_SEED"))
                                   : GetParam()};
    QStringList files{unknownsFile, runFile, tandemRunFile, FromPath(folder / "sources/mainlib.msp")};
    int depth = 0;
    std::set<Command> given;
    std::set<ProgramMode> modes;
    std::map<QString, int> dialogs;
    /// What each kind of search visited before the walk took every library out.
    std::map<SearchKind, QStringList> emptiedOrders;
    /// The request that another program made while a dialog or message was open.
    std::optional<fs::path> waitingCall;
    /// While other programs do not ask.
    bool quiet = false;
    HangWatch hangs;
    /// The dialogs and messages that the walk has answered.
    int answered = 0;
    /// By the window and the command given there, how often it did nothing that could be seen, and how often it was
    /// given.
    std::map<QString, std::pair<int, int>> outcomes;
    QObject watching;
    /// The window of the program that hands over spectra.
    QWidget callerWindow;
    QTimer dragWatch;
    std::vector<QPointer<QDrag>> endedDrags;
    ScopedMessageSink answering{*this};
    QtWarnings warnings;
};

TEST_P(RandomWalk, NothingCrashesOrHangsAndTheSpecListStaysWhole) {
    if (seedChosen && GetParam() != walkSeeds.front())
        GTEST_SKIP() << "the walk of the chosen seed is taken once";
    const int wanted = qEnvironmentVariableIntValue("ZARNMS_WALK_STEPS");
    FillWindows();
    // A spectrum of the evaluation library, so that replacing or editing it asks for a verdict.
    app->SpecList().AddToSpecList(std::array{FindSpectrumById(app->Engine().Libraries(), evaluationLibrary, 1).value()},
                                  false);
    WatchCommands();
    for (int step = 0; step < std::max(wanted, usualSteps) && !HasFailure(); ++step) {
        SCOPED_TRACE(step);
        Step();
        ExpectSpecListReadable();
    }
    ExpectNoLostButtons();
    TellReach();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, testing::ValuesIn(walkSeeds));

}  // namespace
}  // namespace zarnms::test

namespace zarnms::test {
namespace {

/// Every command of every shown view of every window, once each, in a state that the program reached with every
/// window showing something: after the library whose spectra they showed was deleted, or after the mode changed.
class EveryCommand : public SealedApp {
protected:
    void SetUp() override {
        folder.Build(evaluationLibrary, engine::LibraryKind::Evaluation,
                     std::string(userLibraryText) + '\n' + std::string(knownCompound));
        SealedApp::SetUp();
    }

    /// In the Spec List, the Compare window, the hits of the Lib. Search window and each window that offers to
    /// choose a library.
    void ShowEverywhere(const QString& library) {
        FillWindows();
        std::vector<SpectrumLocator> spectra;
        for (int id = 1; const auto found = FindSpectrumById(app->Engine().Libraries(), library, id); ++id)
            spectra.push_back(*found);
        ASSERT_FALSE(spectra.empty());
        app->SpecList().AddToSpecList(spectra, true);
        app->SendToCompare(spectra, nullptr);
        app->Engine().Libraries().SetSearchOrder({library}, SearchKind::Spectrum);
        app->SearchSpectra({spectra.front()}, SearchKind::Spectrum);
        for (const auto& document : app->Windows().Documents()) {
            for (QComboBox* box : document->Frame().findChildren<QComboBox*>()) {
                if (const int index = box->findText(library, Qt::MatchFixedString); index >= 0) {
                    app->Activate(document->Id());
                    box->setCurrentIndex(index);
                    emit box->activated(index);
                }
            }
        }
        Settle();
    }

    /// Once to each of its handlers in each window, with no active view or each shown view active. None may crash,
    /// warn or fail to read a spectrum, and the Spec List stays readable.
    void GiveEveryCommand() {
        messages.texts.clear();
        int given = 0;
        std::set<std::tuple<const void*, const void*, Command>> done;
        for (const auto& document : app->Windows().Documents()) {
            app->Activate(document->Id());
            if (beforeEachWindow)
                beforeEachWindow();
            std::vector<QWidget*> views = ShownViews();
            views.insert(views.begin(), nullptr);
            for (QWidget* view : views) {
                for (const CommandInfo& info : AllCommands()) {
                    if (app->ActiveDocument() != document.get())
                        app->Activate(document->Id());
                    document->SetActiveView(view);
                    app->Table().Update();
                    if (info.command == cmd::exit || !app->Table().IsEnabled(info.command) ||
                        !done.emplace(document.get(), HandlerOf(*document, info.command), info.command).second)
                        continue;
                    SCOPED_TRACE(document->Frame().SheetTitle().toStdString() + " > " + info.text);
                    app->Table().Trigger(info.command);
                    FinishStep();
                    ++given;
                }
            }
        }
        EXPECT_GT(given, 300);
        RecordProperty("commands", given);
        EXPECT_EQ(warnings.Take(), QStringList());
        // What the clipboard holds may be anything.
        const QRegularExpression unread("cannot (be )?read|could not (be )?read|unknown error",
                                        QRegularExpression::CaseInsensitiveOption);
        for (const QString& text : messages.texts)
            EXPECT_FALSE(text.contains(unread) && !text.contains("clipboard")) << text.toStdString();
        ExpectSpecListReadable();
    }

    /// The view or window that takes the command; null for the application.
    static const void* HandlerOf(CZarnmsDocument& document, Command command) {
        for (QWidget* widget = document.ActiveView(); widget; widget = widget->parentWidget()) {
            if (const auto* target = dynamic_cast<CommandTarget*>(widget); target && target->Commands().Find(command))
                return target;
        }
        return document.Commands().Find(command) ? &document : nullptr;
    }

    QtWarnings warnings;
    std::function<void()> beforeEachWindow;
};

class RemovedWhileShown : public EveryCommand, public testing::WithParamInterface<const char*> {};

TEST_P(RemovedWhileShown, EveryCommandStillWorks) {
    ShowEverywhere(GetParam());
    RemoveLibrary(*app, GetParam());
    ASSERT_LT(app->Engine().Libraries().FindByName(GetParam()), 0);
    GiveEveryCommand();
}

// A user library and an evaluation library, whose spectra carry verdicts.
INSTANTIATE_TEST_SUITE_P(Libraries, RemovedWhileShown, testing::Values("userlib", evaluationLibrary));

/// The Spec List emptied, the Compare window cleared and the histories of both search windows cleared, after each
/// had shown spectra.
TEST_F(EveryCommand, StillWorksOnceEveryListIsEmptied) {
    ShowEverywhere("userlib");
    app->Activate(WindowId::Librarian);
    auto* specList = app->ActiveDocument()->Frame().findChild<CSpecListTabsWnd*>();
    ASSERT_TRUE(specList);
    specList->Names().selectAll();
    app->ActiveDocument()->SetActiveView(specList);
    Trigger(cmd::erase);
    ASSERT_EQ(app->SpecList()->GetCount(), 0);
    app->Activate(WindowId::Compare);
    for (QWidget* view : ShownViews()) {
        app->ActiveDocument()->SetActiveView(view);
        app->Table().Update();
        if (app->Table().IsEnabled(cmd::clearAll))
            Trigger(cmd::clearAll);
    }
    ASSERT_TRUE(app->Document<CCompareDoc>().Spectra().empty());
    for (const WindowId window : {WindowId::LibrarySearch, WindowId::OtherSearch}) {
        app->Activate(window);
        messages.answers = {MessageRecorder::enter};
        Trigger(cmd::clearHistory);
        ASSERT_TRUE(dynamic_cast<const HitListDocument&>(*app->FindDocument(window)).History().Entries().empty());
    }
    GiveEveryCommand();
}

/// With the results of a measured run in the Chromatogram window, a GC-MS or an LC-MS/MS one.
class MeasuredRunShown : public EveryCommand, public testing::WithParamInterface<const char*> {};

TEST_P(MeasuredRunShown, EveryCommandWorks) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path run = folder / "measured" / fs::path(GetParam()).filename();
    fs::create_directories(run.parent_path());
    fs::copy_file(RealData(GetParam()), run);
    ShowEverywhere("userlib");
    AnalyzeRun(run.extension() == ".mzML", FromPath(run));
    const auto& shown = app->Document<CDravoDoc>().LoadedRun();
    ASSERT_TRUE(shown);
    ASSERT_EQ(ToPath(shown->inputPath), run) << messages.texts.join('\n').toStdString();
    GiveEveryCommand();
}

// The program writes its results beside the run, so each is a copy.
INSTANTIATE_TEST_SUITE_P(Runs, MeasuredRunShown, testing::Values("runs/petrol.cdf", "runs/S30657.mzML"));

/// While a measured GC-MS run is analysed in the background, started anew as each window's commands begin: its
/// results are opened when it ends, and the last one shows.
TEST_F(EveryCommand, WorksWhileARunIsAnalysedInTheBackground) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path run = folder / "measured/petrol.cdf";
    fs::create_directories(run.parent_path());
    fs::copy_file(RealData("runs/petrol.cdf"), run);
    ShowEverywhere("userlib");
    const FilterBar& bar = app->Document<CDravoDoc>().Frame().Bar();
    int started = 0;
    beforeEachWindow = [&] {
        if (!bar.Task().isEmpty())
            return;
        const WindowId active = app->ActiveDocument()->Id();
        app->Activate(WindowId::Chromatogram);
        user.Expect([&run](QDialog& dialog) {
            Enter(dialog, "Analysis", "Analyze NO RI");
            Enter(dialog, "Input File", FromPath(run));
            ButtonNamed(dialog, "Run in background").setChecked(true);
            Click(dialog, "OK");
        });
        Trigger(cmd::analyzeEi);
        EXPECT_FALSE(bar.Task().isEmpty());
        ++started;
        app->Activate(active);
    };
    user.otherwise = [](QDialog& dialog) {
        if (dialog.windowTitle() == "Process result")
            Click(dialog, "Open");
    };
    GiveEveryCommand();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.Task().isEmpty(); }, requestPatienceMs));
    EXPECT_GT(started, 3);
    const auto& shown = app->Document<CDravoDoc>().LoadedRun();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ToPath(shown->inputPath), run) << messages.texts.join('\n').toStdString();
}

/// With every spectrum of a measured file in the Spec List, and every row of it chosen.
TEST_F(EveryCommand, WorksOnEveryRowOfAFullSpecList) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path file = folder.Write("measured/queries.msp", ReadFile(RealData("library/ei-queries.msp")));
    ShowEverywhere("userlib");
    ASSERT_GT(ImportSpectraFile(*app, FromPath(file), {.withoutDialog = true, .automaticSearch = false}), 1000);
    app->Activate(WindowId::Librarian);
    auto* specList = app->ActiveDocument()->Frame().findChild<CSpecListTabsWnd*>();
    ASSERT_TRUE(specList);
    specList->Names().selectAll();
    GiveEveryCommand();
}

/// From one mode to another, with the run shown that the new mode does not offer, where there is one.
class ModeChangedWhileShown : public EveryCommand,
                              public testing::WithParamInterface<std::pair<ProgramMode, ProgramMode>> {
protected:
    void SetUp() override {
        folder.Write("zarnms.INI", "[MAIN]\nAllow Spectrum Type=1\nMode=" +
                                       std::to_string(static_cast<int>(GetParam().first)) + '\n');
        EveryCommand::SetUp();
    }
};

TEST_P(ModeChangedWhileShown, EveryCommandStillWorks) {
    const auto [from, to] = GetParam();
    ASSERT_EQ(app->Options().mode, from);
    if (OffersEi(from) && OffersTandem(from))
        AnalyzeRun(OffersEi(to));
    ShowEverywhere("userlib");
    user.Expect([to](QDialog& dialog) {
        Click(dialog, to == ProgramMode::Ei ? "EI" : to == ProgramMode::Tandem ? "Tandem" : "Any");
        Click(dialog, "OK");
    });
    Trigger(cmd::selectSpectrumType);
    ASSERT_EQ(app->Options().mode, to);
    GiveEveryCommand();
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeChangedWhileShown,
                         testing::Values(std::pair{ProgramMode::Any, ProgramMode::Ei},
                                         std::pair{ProgramMode::Any, ProgramMode::Tandem},
                                         std::pair{ProgramMode::Tandem, ProgramMode::Ei}));

}  // namespace
}  // namespace zarnms::test
