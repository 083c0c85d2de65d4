#include "shell/dialogs/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>

namespace zarnms {
namespace {

/// A folder never chosen, or one removed since, would leave Qt's dialog where the last file dialog of any kind was
/// left, or in the folder that the program was started from, which may be the program's own.
QString StartFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo::exists(folder) ? folder : QDir::homePath();
}

std::optional<ChosenFile> ChooseFile(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode) {
    QStringList filters;
    QStringList extensions;
    const QStringList parts = request.filters.split('|', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(';');
        filters += parts[i] + " (" + patterns.join(' ').replace("*.*", "*") + ')';
        extensions += patterns.front().section('.', -1).remove('*');
    }

    QFileDialog dialog(parent, request.title, StartFolder(request.folder));
    // Qt's own dialog matches patterns in any case and can hold a further control; the desktops' do neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // Qt's own first size and column widths clip long names, the type and the date.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(840, 500)));
    if (auto* details = dialog.findChild<QTreeView*>())
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    qsizetype filter = 0;
    const auto followFilter = [&] {
        filter = std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0);
        if (mode == QFileDialog::AcceptSave)
            dialog.setDefaultSuffix(extensions.value(filter));
    };
    dialog.selectNameFilter(filters.value(request.filter - 1, filters.value(0)));
    followFilter();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);

    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && request.extra)
        grid->addWidget(request.extra, grid->rowCount(), 1);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (request.extra)
        request.extra->setParent(nullptr);
    if (!accepted)
        return std::nullopt;
    return ChosenFile{dialog.selectedFiles().value(0), static_cast<int>(filter) + 1};
}

}  // namespace

std::optional<ChosenFile> ChooseFileToOpen(QWidget* parent, const FileRequest& request) {
    return ChooseFile(parent, request, QFileDialog::AcceptOpen);
}

std::optional<ChosenFile> ChooseFileToSave(QWidget* parent, const FileRequest& request) {
    return ChooseFile(parent, request, QFileDialog::AcceptSave);
}

std::optional<QString> SelectDir(QWidget* parent, const QString& title, const QString& start) {
    QFileDialog dialog(parent, title, StartFolder(start));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().value(0);
}

}  // namespace zarnms
