#include <string>
#include <vector>

#include "base/process.h"
#include "hybrun/hybrun.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::HybrunMain(std::vector<std::string>(argv + 1, argv + argc));
}
