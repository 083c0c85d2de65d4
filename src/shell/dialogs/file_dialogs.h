#pragma once

#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace zarnms {

struct FileRequest {
    QString title;
    /// Names and patterns in turn: "Text File(*.txt)|*.txt|csv File(*.csv)|*.csv". Patterns match in any case.
    QString filters;
    /// A folder, or a file to choose again; the user's home folder when empty or gone.
    QString folder;
    /// Counting from 1.
    int filter = 1;
    /// False for a caller that has its own question about an existing file.
    bool confirmOverwrite = true;
    /// A control to show below the usual ones. The dialog only borrows it.
    QWidget* extra = nullptr;
};

struct ChosenFile {
    QString path;
    int filter = 1;
};

[[nodiscard]] std::optional<ChosenFile> ChooseFileToOpen(QWidget* parent, const FileRequest& request);

/// A name without an extension gets the first of the chosen filter.
[[nodiscard]] std::optional<ChosenFile> ChooseFileToSave(QWidget* parent, const FileRequest& request);

[[nodiscard]] std::optional<QString> SelectDir(QWidget* parent, const QString& title, const QString& start);

}  // namespace zarnms
