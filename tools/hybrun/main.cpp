#include <string>
#include <vector>

#include "hybrun/hybrun.h"

int main(int argc, char** argv) {
    return zarnms::HybrunMain(std::vector<std::string>(argv + 1, argv + argc));
}
