#include <QFileInfo>

#include <cstdlib>
#include <string>

#include "common/requests/request_file.h"
#include "fuzz_files.h"
#include "fuzz_program.h"

/// The request file that another program names in "AUTOIMP.MSD", read in a work folder that holds a spectrum file
/// and a folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarnms;
    static const std::filesystem::path folder = [] {
        test::FuzzFolder().Write("run 17.msp", "Name: A\nNum Peaks: 1\n41 999\n");
        test::FuzzFolder().Write("sub/kept.msp", "");
        return test::FuzzFolder().Path();
    }();
    const std::string_view text = test::AsText(data, size);
    if (static_cast<qint64>(text.size()) > LongestRequestFile())
        return 0;
    const auto request = ParseAutomationRequest(folder, text);
    if (!request)
        return 0;
    // Only a file that can be read is named, and by a path that does not depend on the program's own folder.
    const QFileInfo named(request->spectrumFile);
    if (!request->spectrumFile.isEmpty() && (!named.isAbsolute() || !named.isFile()))
        std::abort();
    // What names a file reads back the same from the form that the callers write.
    if (request->spectrumFile.isEmpty())
        return 0;
    std::string again = request->spectrumFile.toStdString();
    if (request->mode != SpecListMode::Ask)
        again += request->mode == SpecListMode::Overwrite ? " OVERWRITE" : " APPEND";
    again +=
        "\r\n" + std::to_string(request->callerWindow >> 16) + ' ' + std::to_string(request->callerWindow & 0xFFFF);
    if (ParseAutomationRequest(folder, again) != request)
        std::abort();
    return 0;
}
