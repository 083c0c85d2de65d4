#include <string>
#include <vector>

#include "base/process.h"
#include "highdpi/highdpi.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    zarnms::highdpi::LinuxSystem system;
    return zarnms::HighDpiMain(std::vector<std::string>(argv + 1, argv + argc), system);
}
