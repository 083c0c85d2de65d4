#pragma once

#include <QString>

#include <string>
#include <vector>

namespace zarnms {
class CPrintJob;
}

namespace zarnms::test {

/// Prints a job to an A4 PDF file and reads the text of each page back. With a name, the file is kept in the folder
/// that ZARNMS_SCREENSHOTS names, if it names one.
std::vector<std::string> PrintedPages(CPrintJob& job, const QString& name = {});

}  // namespace zarnms::test
