#include <string>
#include <vector>

#include "cluster/cluster.h"

int main(int argc, char** argv) {
    return zarnms::RunCluster(std::vector<std::string>(argv + 1, argv + argc));
}
