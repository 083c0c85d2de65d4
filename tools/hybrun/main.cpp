#include <string>
#include <vector>

#include "base/files.h"
#include "hybrun/hybrun.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    return zarnms::HybrunMain(std::vector<std::string>(argv + 1, argv + argc));
}
