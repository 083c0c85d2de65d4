#pragma once

class QWidget;

namespace zarnms {

class SharedState;

/// The open menu or modal dialog, or null.
QWidget* BlockingWindow();

/// Whether no command, dialog, menu or drag is under way, so that a timer may start work of its own.
bool IsIdle(const SharedState& workbench);

}  // namespace zarnms
