#include <string>
#include <vector>

#include "rundravo/rundravo.h"

int main(int argc, char** argv) {
    return zarnms::RunDravoMain(std::vector<std::string>(argv + 1, argv + argc));
}
