#include <string>
#include <vector>

#include "base/files.h"
#include "formats/run_end.h"
#include "hybrun/hybrun.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    zarnms::LoadUnwinderNow();
    // Asked for by the program that started this one, which may have gone before this one ends.
    const auto endRecord = zarnms::formats::TakeEndRecordRequest();
    return zarnms::formats::RecordEnd(endRecord, zarnms::HybrunMain(std::vector<std::string>(argv + 1, argv + argc)));
}
