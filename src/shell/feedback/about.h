#pragma once

class QWidget;

// The windows in which the program introduces itself.
namespace zarnms {

inline constexpr const char* programTitle = "ZARN Quassel 4.0";

void CreateSplash();

/// Does nothing when none is open.
void CloseSplash();

void ShowAbout(QWidget* parent);

}  // namespace zarnms
