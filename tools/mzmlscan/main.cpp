#include <string>
#include <vector>

#include "base/process.h"
#include "mzmlscan/mzmlscan.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::MzmlscanMain(std::vector<std::string>(argv + 1, argv + argc));
}
