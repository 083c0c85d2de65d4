#include <string>
#include <vector>

#include "fenwold/fenwold.h"

int main(int argc, char** argv) {
    return zarnms::RunFenwold(std::vector<std::string>(argv + 1, argv + argc));
}
