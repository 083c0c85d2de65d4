#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace zarnms {

/// A tinted strip with a sentence on what to change, and the button that leads to the search options.
class AdviceBar final : public QWidget {
public:
    explicit AdviceBar(std::function<void()> editOptions);

    /// The bar is hidden while the text is empty.
    void SetText(const QString& text);
    QString Text() const;

private:
    void paintEvent(QPaintEvent* event) override;

    QLabel* label;
};

}  // namespace zarnms
