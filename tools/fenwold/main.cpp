#include <string>
#include <vector>

#include "base/process.h"
#include "fenwold/fenwold.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::RunFenwold(std::vector<std::string>(argv + 1, argv + argc));
}
