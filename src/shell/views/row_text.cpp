/*
 * Turns rows of cells into tab-separated or CSV text through one shared joining routine, so the
 * clipboard and file forms differ only in line end and encoding.
 */
#include "shell/views/row_text.h"

#include <QRegularExpression>
#include <QStringEncoder>

namespace zarnms {
namespace {

QString CsvCell(QString text) {
    static const QRegularExpression special("[,\"\r\n]");
    // The cell 2,4-D comes out as "2,4-D", so its comma does not split it; inner quotes are
    // doubled.
    return text.contains(special) ? '"' + text.replace('"', "\"\"") + '"' : text;
}

/// Text with tabs has no quotes to keep a cell whole.
QString TabsCell(QString text) {
    static const QRegularExpression special("[\t\r\n]");
    return text.replace(special, " ");
}

QString JoinRows(const std::vector<QStringList>& rows, RowFormat format, const char* lineEnd) {
    QString text;
    // Taken by copy, since the cells are rewritten in place.
    for (QStringList row : rows) {
        std::ranges::transform(row, row.begin(), format == RowFormat::Csv ? CsvCell : TabsCell);
        text += row.join(format == RowFormat::Csv ? ',' : '\t') + lineEnd;
    }
    return text;
}

}  // namespace

QString FormatRows(const std::vector<QStringList>& rows, RowFormat format) {
    return JoinRows(rows, format, "\n");
}

std::string EncodeRows(const std::vector<QStringList>& rows, RowFormat format) {
    QStringEncoder encode(format == RowFormat::Csv ? QStringEncoder::Utf8 : QStringEncoder::Utf16LE,
                          QStringEncoder::Flag::WriteBom);
    const QString text = JoinRows(rows, format, "\r\n");
    // The conversion to QByteArray runs the encoder, whose call returns only a lazy proxy.
    return QByteArray(encode(text)).toStdString();
}

}  // namespace zarnms
