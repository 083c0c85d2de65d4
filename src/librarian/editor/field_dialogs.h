#pragma once

#include <QStringList>

class QWidget;

// The editor's dialogs for tagged fields. Each is true after OK, and changes nothing otherwise.
namespace zarnms {

/// `field` is the whole tagged line.
bool RunRetentionIndexDialog(QWidget* parent, QString& field);

/// Edits the fields that have a name; one whose value is cleared is removed.
bool RunSpectrumInfoDialog(QWidget* parent, QStringList& taggedFields);

}  // namespace zarnms
