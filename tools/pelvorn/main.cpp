#include <string>
#include <vector>

#include "pelvorn/pelvorn.h"

int main(int argc, char** argv) {
    return zarnms::PelvornMain(std::vector<std::string>(argv + 1, argv + argc));
}
