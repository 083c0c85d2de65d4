#include <string>
#include <vector>

#include "runkelpa/runkelpa.h"

int main(int argc, char** argv) {
    return zarnms::RunKelpaMain(std::vector<std::string>(argv + 1, argv + argc));
}
