#pragma once

#include <QString>

class QWidget;

namespace zarnms {

/// Shows resources/help/TOPIC.html in a window that can be used beside `parent`, also when that is a modal dialog.
/// Without a topic, shows the contents.
void ShowHelp(QWidget* parent, const QString& topic = {});

}  // namespace zarnms
