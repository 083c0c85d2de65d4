#pragma once

#include <QToolBar>

namespace zarnms {

/// A tool bar in the program's one look.
class CZarnmsToolBar : public QToolBar {
public:
    explicit CZarnmsToolBar(const QString& title, QWidget* parent = nullptr) : QToolBar(title, parent) {
        constexpr int iconEdge = 20;
        setObjectName(title);
        setIconSize({iconEdge, iconEdge});
    }
};

}  // namespace zarnms
