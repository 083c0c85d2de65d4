#include "librarian/exchange/import_selection_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTreeView>

#include "base/error.h"
#include "chem/molecule.h"
#include "common/engine_client/spectrum_files.h"
#include "common/engine_client/structure_files.h"
#include "common/text/names.h"
#include "display/structure/structure_dialogs.h"
#include "drawing/plot/spectrum_drawing.h"
#include "engine/api/structure_block.h"
#include "formats/spectrum_file.h"
#include "formats/structure_file.h"
#include "librarian/exchange/import_options_dialog.h"
#include "options/sheet/search_options_sheet.h"
#include "platform/strings.h"
#include "shell/dialogs/dialog.h"
#include "shell/dialogs/layout.h"
#include "shell/shared_state.h"
#include "shell/views/selected_rows.h"

namespace zarnms {
namespace {

class ItemModel final : public QAbstractTableModel {
public:
    enum Column { Number, Name, ColumnCount };

    /// `lossOf` tells what an entry is read without, such as a retention time that is no number.
    ItemModel(QObject* parent, const std::vector<ImportItem>& items, QString namesTitle,
              std::function<QString(const ImportItem&)> lossOf)
        : QAbstractTableModel(parent), items(items), namesTitle(std::move(namesTitle)), lossOf(std::move(lossOf)) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : std::ssize(items); }
    int columnCount(const QModelIndex&) const override { return ColumnCount; }

    /// A name too long for the list, or the reason why an entry cannot be read, is whole in the tool tip of its row,
    /// and so is what an entry is read without, which a warning sign beside its name points to.
    QVariant data(const QModelIndex& index, int role) const override {
        const bool isName = index.column() == Name;
        const ImportItem& item = items[index.row()];
        if (role == Qt::ToolTipRole) {
            const QString loss = lossOf(item);
            const QString name = DecodeGreekLetters(item.name);
            return Qt::convertFromPlainText(loss.isEmpty() ? name : name + "\n\n" + loss);
        }
        if (role == Qt::DecorationRole && isName && !lossOf(item).isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        if (role != Qt::DisplayRole)
            return {};
        return isName ? DecodeGreekLetters(items[index.row()].name) : QString::number(index.row() + 1);
    }

    QVariant headerData(int section, Qt::Orientation, int role) const override {
        return role != Qt::DisplayRole ? QVariant() : section == Name ? namesTitle : QString("  #  ");
    }

private:
    const std::vector<ImportItem>& items;
    QString namesTitle;
    std::function<QString(const ImportItem&)> lossOf;
};

/// The plot of a spectrum that has peaks, else its structure.
class PreviewBox final : public StructureBox {
public:
    /// Nothing while no entry is selected. `emptyText` says why a spectrum has nothing to show.
    void Show(std::optional<CSpectrum> shown, QString emptyText = {}) {
        spectrum = std::move(shown);
        whyEmpty = emptyText.isEmpty() ? "Nothing to show." : std::move(emptyText);
        SetMolecule(spectrum && !(*spectrum)->HasPeaks() ? (*spectrum)->molecule : CMolecule());
        // What the placeholder says, for a screen reader.
        setAccessibleDescription(!spectrum                ? "Click an entry to see it."
                                 : (*spectrum)->IsEmpty() ? whyEmpty
                                                          : QString());
    }

private:
    void paintEvent(QPaintEvent* event) override {
        constexpr int margin = 10;
        constexpr int labelThreshold = 20;
        constexpr int points = 9;
        StructureBox::paintEvent(event);
        QPainter painter(this);
        if (!spectrum || (*spectrum)->IsEmpty()) {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(rect().adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap,
                             spectrum ? whyEmpty : "Click an entry to see it.");
        } else if ((*spectrum)->HasPeaks()) {
            PlotStyle style = MakePlotStyle(CSpectPlotViewProp(), {}, ColorMode::Color);
            style.showStructure = false;
            painter.setFont(SansFont(points));
            DrawSpectrum(painter, rect().adjusted(margin, margin, -margin, -margin), *spectrum,
                         GetPlotRange(*spectrum, labelThreshold), style);
        }
    }

    std::optional<CSpectrum> spectrum;
    QString whyEmpty;
};

/// How the list of a spectrum file names an entry that cannot be read, before the line and the reason.
const QString unreadableEntry = "(unreadable, ";

const QString noPeakAboveThreshold = "No peak reaches the intensity threshold of the import options.";

QString ThresholdText(const FileReadOptions& options) {
    QString values;
    if (options.thresholdAbsolute > 0)
        values += Sprintf("  %g(absolute)", options.thresholdAbsolute);
    if (options.thresholdPercent > 0)
        values += Sprintf("  %g(%% of max.)", options.thresholdPercent);
    return values.isEmpty() ? values : "Intensity threshold =" + values;
}

class CDlgImportSelectItems final : public Dialog {
public:
    /// What differs between a file of spectra and one of structures.
    struct Contents {
        const char* titleFormat;
        QString namesTitle;
        /// Empty for an entry that cannot be read.
        std::function<CSpectrum(const ImportItem&)> read;
        bool usesImportOptions = false;
        /// Why an entry read without peaks has none to show, or nothing.
        std::function<QString(const ImportItem&)> whyEmpty = [](const ImportItem&) { return QString(); };
        /// What an entry is read without, or nothing.
        std::function<QString(const ImportItem&)> lossOf = [](const ImportItem&) { return QString(); };
    };

    CDlgImportSelectItems(SharedState& workbench, std::vector<ImportItem>& items, Contents described)
        : Dialog(workbench.MainWindow(), Sprintf(described.titleFormat, items.size()), "import"),
          options(workbench.Options().spectrumImport),
          items(items),
          contents(std::move(described)) {
        MakeList();
        QPushButton* importOptions = Button("Import &Options", [this] {
            if (EditImportOptions(this, options))
                Refresh();
        });
        importOptions->setEnabled(contents.usesImportOptions);
        QPushButton* searchOptions =
            Button("&Search Options", [&workbench] { EditSearchOptions(workbench, SearchKind::Spectrum); });
        // The sentences wrap within the preview's width, which they would otherwise widen at the list's expense.
        loss->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        loss->setVisible(false);
        SetContent(
            Column({Row({list, Column({preview, loss})}), Row({importOptions, searchOptions, threshold, Stretch()})}));

        importSelected = Button("&Import Selected", [this] { KeepSelected(); });
        Buttons().addButton(importSelected, QDialogButtonBox::ActionRole);
        Buttons().button(QDialogButtonBox::Ok)->setText("Import &All");
        resize(820, 440);
        Refresh();
    }

private:
    void MakeList() {
        list->setModel(new ItemModel(list, items, contents.namesTitle, contents.lossOf));
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setColumnWidth(ItemModel::Number, fontMetrics().horizontalAdvance(Sprintf("00%d", items.size())));
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Refresh(); });
    }

    void Refresh() {
        const std::vector<int> rows = SelectedRowsOf(*list->selectionModel());
        importSelected->setEnabled(!rows.empty());
        if (rows.empty()) {
            preview->Show(std::nullopt);
        } else {
            const ImportItem& item = items[rows.front()];
            CSpectrum spectrum = contents.read(item);
            const bool empty = spectrum->IsEmpty();
            preview->Show(std::move(spectrum), empty ? contents.whyEmpty(item) : QString());
        }
        const QString lost = rows.empty() ? QString() : contents.lossOf(items[rows.front()]);
        loss->setText(lost);
        loss->setVisible(!lost.isEmpty());
        threshold->setText(contents.usesImportOptions ? ThresholdText(options.ReadOptions()) : QString());
    }

    void KeepSelected() {
        std::vector<ImportItem> chosen;
        for (const int row : SelectedRowsOf(*list->selectionModel()))
            chosen.push_back(items[row]);
        accept();
        items = std::move(chosen);
    }

    CImpExpSpect& options;
    std::vector<ImportItem>& items;
    Contents contents;
    QTreeView* list = new QTreeView;
    PreviewBox* preview = new PreviewBox;
    /// What the entry shown is read without.
    QLabel* loss = Note({});
    QLabel* threshold = new QLabel;
    QPushButton* importSelected = nullptr;
};

}  // namespace

bool ThresholdTakesEveryPeak(const QString& path, int number, const FileReadOptions& options) {
    if (options.thresholdPercent <= 0 && options.thresholdAbsolute <= 0)
        return false;
    FileReadOptions whole = options;
    whole.thresholdPercent = whole.thresholdAbsolute = 0;
    const auto spectrum = ReadFileSpectrum(path, number, whole);
    return spectrum && (*spectrum)->HasPeaks();
}

bool SelectSpectraToImport(SharedState& workbench, const QString& path, std::vector<ImportItem>& items) {
    const auto read = [&](const ImportItem& item) {
        const FileReadOptions options = workbench.Options().spectrumImport.ReadOptions();
        return ReadFileSpectrum(path, item.id.recordNumber, options).value_or(CSpectrum());
    };
    const auto whyEmpty = [&](const ImportItem& item) {
        const FileReadOptions options = workbench.Options().spectrumImport.ReadOptions();
        // An entry that the file cannot give is listed with the reason, which the preview shows whole.
        if (!ReadFileSpectrum(path, item.id.recordNumber, options))
            return item.name.startsWith(unreadableEntry) ? item.name
                                                         : QString("The entry cannot be read from the file.");
        return ThresholdTakesEveryPeak(path, item.id.recordNumber, options) ? noPeakAboveThreshold : QString();
    };
    // The list of a spectrum file gives what each entry is read without in its comment.
    const auto lossOf = [](const ImportItem& item) { return item.comment; };
    CDlgImportSelectItems dialog(
        workbench, items,
        {"Number of Spectra found: %d", "The names of spectra retrieved", read, true, whyEmpty, lossOf});
    return dialog.Run();
}

StructureFailures::StructureFailures(QString path) : path(std::move(path)) {}
StructureFailures::StructureFailures(StructureFailures&&) noexcept = default;
StructureFailures::~StructureFailures() = default;

// A reader counts the lines of a record from its first.
QString StructureFailures::WhyNot(int number) {
    const auto index = static_cast<std::size_t>(number - 1);
    try {
        if (!file)
            file = std::make_unique<formats::StructureFile>(ToPath(path));
        const chem::Molecule molecule = file->Read(index);
        if (molecule.Empty())
            return "its structure has no atoms";
        if (const auto bonds = std::ssize(molecule.bonds); bonds > EngineStructureBlock::maxBonds)
            return Sprintf("its structure has %d bonds, more than the %d that a record holds", bonds,
                           EngineStructureBlock::maxBonds);
    } catch (const Error& error) {
        const std::size_t line = file && index < file->Count() ? file->LineOf(index) : 0;
        return (line > 0 ? Sprintf("its structure, in the record from line %d, cannot be read: ", line)
                         : QString("its structure cannot be read: ")) +
               FromUtf8(error.what());
    }
    return unreadableStructure;
}

QString StructureFailures::WhyPeaksNot(int number) {
    const auto index = static_cast<std::size_t>(number - 1);
    try {
        if (!file)
            file = std::make_unique<formats::StructureFile>(ToPath(path));
        if (!file->CarriesPeaks(index))
            return {};
        if (!spectra)
            spectra = std::make_unique<formats::SpectrumFile>(ToPath(path));
        static_cast<void>(spectra->Read(index));
    } catch (const Error& error) {
        return FromUtf8(error.what());
    }
    return {};
}

QString StructureFailures::LossOf(int number) {
    const auto [known, isNew] = losses.try_emplace(number);
    if (!isNew)
        return known->second;
    QStringList sentences;
    try {
        if (!spectra)
            spectra = std::make_unique<formats::SpectrumFile>(ToPath(path));
        const formats::Spectrum spectrum = spectra->Read(static_cast<std::size_t>(number - 1));
        for (const std::string& sentence : formats::UnreadSentences(spectrum.unreadValues))
            sentences += FromUtf8(sentence);
    } catch (const Error&) {
        // A record whose peaks cannot be read is told of as such.
    }
    return known->second = sentences.join('\n');
}

bool SelectStructuresToImport(SharedState& workbench, const OpenedStructureFile& file, const QString& path,
                              StructureFailures& failures, std::vector<ImportItem>& items) {
    const auto read = [&](const ImportItem& item) {
        const FileReadOptions options = workbench.Options().spectrumImport.ReadOptions();
        CSpectrum spectrum =
            path.isEmpty() ? CSpectrum() : ReadFileSpectrum(path, item.id.recordNumber, options).value_or(CSpectrum());
        spectrum.MakeUnique().molecule = file.ReadListedStructure(item.id.recordNumber).value_or(CMolecule());
        return spectrum;
    };
    // Only an entry without peaks or structure shows nothing, and the import leaves it out for this reason.
    const auto whyEmpty = [&failures](const ImportItem& item) {
        QString why = failures.WhyNot(item.id.recordNumber);
        why[0] = why[0].toUpper();
        return why + '.';
    };
    // The records of an SD file may carry spectra, which may lose values as those of a spectrum file do.
    const auto lossOf = [&failures, &path](const ImportItem& item) {
        return path.isEmpty() ? QString() : failures.LossOf(item.id.recordNumber);
    };
    CDlgImportSelectItems dialog(workbench, items,
                                 {"Number of structures found: %d", "The names of structures retrieved", read,
                                  !path.isEmpty(), whyEmpty, lossOf});
    return dialog.Run();
}

}  // namespace zarnms
