#pragma once

#include <QColor>
#include <QListWidget>

namespace zarnms {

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
