#include <string>
#include <vector>

#include "base/process.h"
#include "cluster/cluster.h"

int main(int argc, char** argv) {
    zarnms::FailWritesBeyondTheFileSizeLimit();
    return zarnms::RunCluster(std::vector<std::string>(argv + 1, argv + argc));
}
