#pragma once

#include <QLabel>

namespace zarnms {

/// One line of plain text that never widens its window: it is cut short, with the whole in a tool tip.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString fullText;
};

}  // namespace zarnms
