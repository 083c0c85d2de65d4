#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/fixed_text.h"
#include "engine/api/engine_call.h"
#include "engine/api/request_block.h"
#include "engine/library/library_info.h"

namespace zarnms::test {

/// The engine, started on the libraries of a folder in the order of `GetLibraryInfo`, for as long as this lives.
class RunningEngine {
public:
    RunningEngine(const std::filesystem::path& libraryFolder, const std::filesystem::path& workFolder)
        : libraryFolder(libraryFolder), workFolder(workFolder) {
        EngineRequest request{};
        if (EngineCall(&request, EngineOp::Initialize) != engineResult::ok)
            throw Error("the engine does not start");
        Open();
    }
    RunningEngine(const RunningEngine&) = delete;

    ~RunningEngine() {
        EngineRequest request{};
        // The next test starts the engine again, and says so when it cannot.
        static_cast<void>(EngineCall(&request, EngineOp::Shutdown));
    }

    /// Returns the status byte of each library.
    std::vector<int> Open() const {
        EngineRequest request{};
        std::string folders;
        for (const auto& library : engine::GetLibraryInfo(libraryFolder)) {
            folders += library.folder.string() + '\r';
            request.selection.count += 1;
        }
        request.selection.folders = folders.c_str();
        request.selection.libraryFolder = libraryFolder.c_str();
        request.selection.workFolder = workFolder.c_str();
        if (EngineCall(&request, EngineOp::OpenLibraries) != engineResult::ok)
            throw Error("the libraries of {} do not open", libraryFolder.string());
        return {request.selection.kinds, request.selection.kinds + request.selection.count};
    }

private:
    std::filesystem::path libraryFolder;
    std::filesystem::path workFolder;
};

/// A request that selects one library.
inline EngineRequest RequestFor(int library, std::string_view text = {}) {
    EngineRequest request{};
    request.selection.indexes[0] = library;
    request.selection.count = 1;
    SetFieldText(request.text, text);
    return request;
}

}  // namespace zarnms::test
