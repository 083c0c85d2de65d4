#include <string>
#include <vector>

#include "mklibrary/mklibrary.h"

int main(int argc, char** argv) {
    return zarnms::RunMkLibrary(std::vector<std::string>(argv + 1, argv + argc));
}
