#include <string>
#include <vector>

#include "base/process.h"
#include "runkelpa/runkelpa.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::RunKelpaMain(std::vector<std::string>(argv + 1, argv + argc));
}
