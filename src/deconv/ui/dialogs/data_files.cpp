/*
 * Lets the user find the data file of a run or its calibration file. The lists of file types turn
 * a path's extension into a code, and the code selects the dialog filters that begin with that
 * type. Which companion programs are present decides which formats count as readable and are
 * offered. The choosing functions return a path, or nothing when the user chose none.
 */
#include "deconv/ui/dialogs/data_files.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/engine_client/companion_programs.h"
#include "platform/messages.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/layout.h"

namespace zarnms {
namespace {

std::optional<QString> PathOf(const std::optional<ChosenFile>& file) {
    return file ? std::optional(file->path) : std::nullopt;
}

// The extension is what follows the last dot, compared without regard to case. The pointer leads
// into `types`, and `CodeOf` uses it to work out the position, so the vector must not be copied or
// changed in between.
const DataFileTypes::Type* FindType(const std::vector<DataFileTypes::Type>& types, const QString& path) {
    const auto found = std::ranges::find_if(types, [extension = QFileInfo(path).suffix()](const auto& type) {
        return type.extension.compare(extension, Qt::CaseInsensitive) == 0;
    });
    return found == types.end() ? nullptr : &*found;
}

}  // namespace

FileField::FileField(Browse browse) : edit(new QLineEdit) {
    constexpr int pathCharacters = 56;
    edit->setMinimumWidth(pathCharacters * edit->fontMetrics().averageCharWidth());
    // Browsing starts from the text typed so far; when nothing is chosen, that text stays.
    QPushButton* button = Button("Browse...", [this, browse = std::move(browse)] {
        if (const auto path = browse(edit->text()))
            edit->setText(*path);
    });
    // The layout makes the edit and the button children of this widget, which deletes them along
    // with itself.
    setLayout(Row({edit, button}));
    layout()->setContentsMargins({});
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the field as a whole goes to the edit, so the field can be used like a plain
    // one.
    setFocusProxy(edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int DataFileTypes::CodeOf(const QString& path) const {
    const Type* type = FindType(types, path);
    // The distance from the first type, plus 1, is the code. With the tandem types, a path ending
    // in ".mzml" gives 2, and an unknown extension gives 3, the number of types.
    return static_cast<int>(type ? type - types.data() + 1 : std::ssize(types));
}

bool DataFileTypes::Holds(const QString& path) const {
    const Type* type = FindType(types, path);
    return type && type->readable;
}

// True only for a type that is listed but not readable. For an unknown extension both this and
// `Holds` are false.
bool DataFileTypes::LacksReaderFor(const QString& path) const {
    return FindType(types, path) && !Holds(path);
}

// The codes follow the order in `HiResFileTypes`, with CDF as the default, so the two have to be
// changed together. Each filter is a label and a pattern, separated by bars.
QString HiResInputFilters(const CompanionPrograms& programs, int code) {
    if (programs.rawFileReadersPresent) {
        switch (code) {
            case 1:
                return "Raw Files(*.raw)|*.raw|mzData Files(*.mzData)|*.mzData|mzML Files(*.mzML)|*.mzML|"
                       "CDF Files(*.CDF)|*.CDF";
            case 2:
                return "mzData Files(*.mzData)|*.mzData|Raw Files(*.raw)|*.raw|mzML Files(*.mzML)|*.mzML|"
                       "CDF Files(*.CDF)|*.CDF";
            case 3:
                return "mzML Files(*.mzML)|*.mzML|Raw Files(*.raw)|*.raw|mzData Files(*.mzData)|*.mzData|"
                       "CDF Files(*.CDF)|*.CDF";
            default:
                return "CDF Files(*.CDF)|*.CDF|Raw Files(*.raw)|*.raw|mzData Files(*.mzData)|*.mzData|"
                       "mzML Files(*.mzML)|*.mzML";
        }
    }
    // Without the readers, raw files are not offered, and code 1 gets the default list with CDF
    // first.
    switch (code) {
        case 2: return "mzData Files(*.mzData)|*.mzData|mzML Files(*.mzML)|*.mzML|CDF Files(*.CDF)|*.CDF";
        case 3: return "mzML Files(*.mzML)|*.mzML|mzData Files(*.mzData)|*.mzData|CDF Files(*.CDF)|*.CDF";
        default: return "CDF Files(*.CDF)|*.CDF|mzML Files(*.mzML)|*.mzML|mzData Files(*.mzData)|*.mzData";
    }
}

// The codes follow `TandemFileTypes`: 1 is RAW, 2 is mzML and the rest is tdf. mzML is offered in
// any case, the other two only with their readers.
QString TandemInputFilters(const CompanionPrograms& programs, int code) {
    const bool raw = programs.rawFileReadersPresent;
    const bool tdf = programs.ionMobilityReaderPresent;
    if (raw && tdf) {
        switch (code) {
            case 1: return "Raw Files(*.RAW)|*.RAW|mzML Files(*.mzML)|*.mzML|tdf Files(*.tdf)|*.tdf";
            case 2: return "mzML Files (*.mzML)|*.mzML|Raw Files(*.RAW)|*.RAW|tdf Files(*.tdf)|*.tdf";
            default: return "tdf FRiles(*.tdf)|*.tdf|Raw Files(*.RAW)|*.RAW|mzML Files (*.mzML)|*.mzML";
        }
    }
    // With one reader missing, only code 2 puts mzML first. A code for the format that cannot be
    // read falls back to the one that can: here 3 gives RAW first, and below 1 gives tdf first.
    if (raw)
        return code == 2 ? "mzML Files(*.mzML)|*.mzML|Raw Files(*.RAW)|*.RAW"
                         : "Raw Files(*.RAW)|*.RAW|mzML Files(*.mzML)|*.mzML";
    if (tdf)
        return code == 2 ? "mzML Files(*.mzML)|*.mzML|tdf Files(*.tdf)|*.tdf"
                         : "tdf Files (*.tdf)|*.tdf|mzML Files(*.mzML)|*.mzML";
    return "mzML Files(*.mzML)|*.mzML";
}

std::optional<QString> ChooseDataFile(QWidget* parent, const QString& path, const QString& filters) {
    return PathOf(ChooseFileToOpen(parent, {.title = "Select Input File", .filters = filters, .folder = path}));
}

DataFileTypes HiResFileTypes(const CompanionPrograms& programs) {
    // The order defines the codes, so moving an entry changes what a stored code means. CDF is
    // last and thus also gets the unknown extensions.
    return {{{"raw", programs.rawFileReadersPresent}, {"mzData"}, {"mzML"}, {"CDF"}}};
}

DataFileTypes TandemFileTypes(const CompanionPrograms& programs) {
    return {{{"RAW", programs.rawFileReadersPresent}, {"mzML"}, {"tdf", programs.ionMobilityReaderPresent}}};
}

std::optional<QString> PickGcMsFile(QWidget* parent, const QString& path, int& instrument) {
    // `instrument` is passed as the filter to start with, so its meaning depends on the order of
    // the filters in this list.
    const auto file = ChooseFileToOpen(
        parent, {.title = "Select Input File",
                 .filters = "GC-MS Runs(*.CDF, *.mzML, *.mzXML, *.mzData)|*.CDF;*.mzML;*.mzXML;*.mzData|"
                            "CDF Files(*.CDF)|*.CDF|mzML Files(*.mzML)|*.mzML|mzXML Files(*.mzXML)|*.mzXML|"
                            "mzData Files(*.mzData)|*.mzData|All Files|*.*",
                 .folder = path,
                 .filter = instrument});
    // Without a chosen file `instrument` keeps its value.
    if (file)
        instrument = file->filter;
    return PathOf(file);
}

std::optional<QString> ChooseExistingCalibration(QWidget* parent, const QString& path) {
    return PathOf(ChooseFileToOpen(
        parent, {.title = "Select Calibration File", .filters = "Calibration file|*.CAL", .folder = path}));
}

std::optional<QString> ConfirmCalibrationFile(QWidget* parent, const QString& path) {
    if (!QFileInfo::exists(path))
        return path;
    // In the order of the answers below, since the result of `Ask` is compared with these values.
    enum { Overwrite, Cancel, Rename };
    switch (Ask({.text = QString("Calibration file\n%1\nexists").arg(path),
                 .answers = {"Overwrite", "Cancel", "Rename"},
                 .declinedAnswer = Cancel})) {
        case Overwrite: return path;
        // Leaving the save dialog without a file gives nothing, just as Cancel does.
        case Rename:
            return PathOf(ChooseFileToSave(
                parent,
                {.title = "Save Calibration File", .filters = "Calibration File(*.CAL)|*.CAL", .folder = path}));
        default: return std::nullopt;
    }
}

}  // namespace zarnms
