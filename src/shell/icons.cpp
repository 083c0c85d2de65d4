/*
 * Draws icons from SVG resources anew at each painting, so that they follow the current palette
 * and size. Icon gives a QIcon an engine that knows just the path; pixmap prepares a clear picture
 * and draws on it through paint.
 */
#include "shell/icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace zarnms {
namespace {

class ThemedIconEngine final : public QIconEngine {
public:
    explicit ThemedIconEngine(QString path) : path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        constexpr double disabledOpacity = 0.35;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        // The active colour serves in every mode; a disabled icon differs by its opacity alone.
        const QColor ink = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
        painter->save();
        painter->setOpacity(mode == QIcon::Disabled ? disabledOpacity : 1.0);
        QSvgRenderer(file.readAll().replace("currentColor", ink.name().toLatin1())).render(painter, rect);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Makes a square of the shorter side: 24 by 16 becomes 16 by 16, so the picture is not
        // stretched.
        QPixmap result(size.boundedTo(size.transposed()));
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, result.rect(), mode, state);
        return result;
    }

    QIconEngine* clone() const override { return new ThemedIconEngine(path); }

private:
    QString path;
};

}  // namespace

QIcon Icon(const QString& name) {
    return QIcon(new ThemedIconEngine(":/icons/" + name + ".svg"));
}

}  // namespace zarnms
