#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

// Choosing the files of a run. A `path` is where to start looking.
namespace zarnms {

struct CompanionPrograms;

/// A path that can be typed or browsed for.
class FileField final : public QWidget {
public:
    using Browse = std::function<std::optional<QString>(const QString& path)>;

    explicit FileField(Browse browse);

    QLineEdit& Edit() const { return *edit; }

private:
    QLineEdit* edit;
};

/// The types of data file that one kind of run takes. The settings know a type by its place here, from 1; the last
/// also stands for any other.
struct DataFileTypes {
    struct Type {
        QString extension;
        /// An instrument maker's format needs its reader.
        bool readable = true;
    };

    int CodeOf(const QString& path) const;
    bool Holds(const QString& path) const;
    bool LacksReaderFor(const QString& path) const;

    std::vector<Type> types;
};

/// The filters of the dialog that browses for a data file: the readable types, that of `code` first.
QString HiResInputFilters(const CompanionPrograms& programs, int code);
QString TandemInputFilters(const CompanionPrograms& programs, int code);

[[nodiscard]] std::optional<QString> ChooseDataFile(QWidget* parent, const QString& path, const QString& filters);

DataFileTypes HiResFileTypes(const CompanionPrograms& programs);
DataFileTypes TandemFileTypes(const CompanionPrograms& programs);

/// `instrument` keeps the format that the user was looking for.
[[nodiscard]] std::optional<QString> PickGcMsFile(QWidget* parent, const QString& path, int& instrument);

[[nodiscard]] std::optional<QString> ChooseExistingCalibration(QWidget* parent, const QString& path);

/// Where a calibration is to be written: at `path`, unless that exists and the user decides otherwise.
[[nodiscard]] std::optional<QString> ConfirmCalibrationFile(QWidget* parent, const QString& path);

}  // namespace zarnms
