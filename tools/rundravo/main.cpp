#include <string>
#include <vector>

#include "base/process.h"
#include "rundravo/rundravo.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::RunDravoMain(std::vector<std::string>(argv + 1, argv + argc));
}
