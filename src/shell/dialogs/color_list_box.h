#pragma once

#include <QColor>
#include <QListWidget>

namespace zarnms {

/// Where the well of common colours opens for an item, all in screen coordinates: below it, or above it where the
/// screen has no room below, and never past an edge of the screen. No window manager places a pop-up, and one that
/// reached past the screen would hide the colours that the user came for.
QPoint WellPosition(const QRect& item, const QSize& well, const QRect& screen);

/// Named colours. A double click or the space bar opens a well of common colours for the current one.
class CColorListBoxEx : public QListWidget {
    Q_OBJECT

public:
    CColorListBoxEx();

    void AddColor(const QString& name, const QColor& color);
    QColor Color(int row) const;
    void SetColor(int row, const QColor& color);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenWell();
};

}  // namespace zarnms
