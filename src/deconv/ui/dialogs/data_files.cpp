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
    QPushButton* button = Button("Browse...", [this, browse = std::move(browse)] {
        if (const auto path = browse(edit->text()))
            edit->setText(*path);
    });
    setLayout(Row({edit, button}));
    layout()->setContentsMargins({});
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int DataFileTypes::CodeOf(const QString& path) const {
    const Type* type = FindType(types, path);
    return static_cast<int>(type ? type - types.data() + 1 : std::ssize(types));
}

bool DataFileTypes::Holds(const QString& path) const {
    const Type* type = FindType(types, path);
    return type && type->readable;
}

bool DataFileTypes::LacksReaderFor(const QString& path) const {
    return FindType(types, path) && !Holds(path);
}

std::optional<QString> DataFileTypes::Choose(QWidget* parent, const QString& path, int code) const {
    QStringList filters;
    for (int index = 0; index < std::ssize(types); ++index) {
        if (const Type& type = types[index]; type.readable) {
            filters.insert(index + 1 == code ? 0 : filters.size(),
                           QString("%1 Files(*.%2)|*.%2").arg(type.name, type.extension));
        }
    }
    return PathOf(
        ChooseFileToOpen(parent, {.title = "Select Input File", .filters = filters.join('|'), .folder = path}));
}

DataFileTypes HiResFileTypes(const CompanionPrograms& programs) {
    return {{{"Raw", "raw", programs.rawFileReadersPresent}, {"mzData", "mzData"}, {"mzML", "mzML"}, {"CDF", "CDF"}}};
}

DataFileTypes TandemFileTypes(const CompanionPrograms& programs) {
    return {{{"Raw", "RAW", programs.rawFileReadersPresent},
             {"mzML", "mzML"},
             {"tdf", "tdf", programs.ionMobilityReaderPresent}}};
}

std::optional<QString> PickGcMsFile(QWidget* parent, const QString& path, int& instrument) {
    const auto file = ChooseFileToOpen(
        parent, {.title = "Select Input File",
                 .filters = "GC-MS Runs(*.CDF, *.mzML, *.mzXML, *.mzData)|*.CDF;*.mzML;*.mzXML;*.mzData|"
                            "CDF Files(*.CDF)|*.CDF|mzML Files(*.mzML)|*.mzML|mzXML Files(*.mzXML)|*.mzXML|"
                            "mzData Files(*.mzData)|*.mzData|All Files|*.*",
                 .folder = path,
                 .filter = instrument});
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
    enum { Overwrite, Cancel, Rename };
    switch (Ask({.text = QString("Calibration file\n%1\nexists").arg(path),
                 .answers = {"Overwrite", "Cancel", "Rename"},
                 .declinedAnswer = Cancel})) {
        case Overwrite: return path;
        case Rename:
            return PathOf(ChooseFileToSave(
                parent,
                {.title = "Save Calibration File", .filters = "Calibration File(*.CAL)|*.CAL", .folder = path}));
        default: return std::nullopt;
    }
}

}  // namespace zarnms
