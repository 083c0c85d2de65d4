#pragma once

#include <QStringList>

#include <string>
#include <vector>

// The rows of a list as text for other programs.
namespace zarnms {

enum class RowFormat { Tabs, Csv };

/// Each row ends in a line feed.
QString FormatRows(const std::vector<QStringList>& rows, RowFormat format);

/// The bytes of an export file, with CR LF and a byte-order mark: UTF-16 for text with tabs, UTF-8 for CSV.
std::string EncodeRows(const std::vector<QStringList>& rows, RowFormat format);

}  // namespace zarnms
