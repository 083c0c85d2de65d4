#include <string>
#include <vector>

#include "mzmlscan/mzmlscan.h"

int main(int argc, char** argv) {
    return zarnms::MzmlscanMain(std::vector<std::string>(argv + 1, argv + argc));
}
