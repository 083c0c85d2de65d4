#include <string>
#include <vector>

#include "base/process.h"
#include "pelvorn/pelvorn.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::PelvornMain(std::vector<std::string>(argv + 1, argv + argc));
}
