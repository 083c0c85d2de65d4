#include <string>
#include <vector>

#include "base/process.h"
#include "mklibrary/mklibrary.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::RunMkLibrary(std::vector<std::string>(argv + 1, argv + argc));
}
