/*
 * Makes two process-wide settings before the work starts, then passes on the arguments without the
 * program's name.
 */
#include <string>
#include <vector>

#include "base/files.h"
#include "cluster/cluster.h"

int main(int argc, char** argv) {
    zarnms::TakeFileSizeLimitAsFullDisk();
    zarnms::TakeClosedPipeAsUnwritable();
    return zarnms::RunCluster(std::vector<std::string>(argv + 1, argv + argc));
}
