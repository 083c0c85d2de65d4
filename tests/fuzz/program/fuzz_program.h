#pragma once

#include <QCoreApplication>

#include "support/qt/started_engine.h"

// For the readers of files that only the program reads, which need Qt and some the started engine.

namespace zarnms::test {

/// Started on the sample libraries at the first call, so that targets without it stay quick.
inline StartedEngine& FuzzEngine() {
    static StartedEngine engine;
    return engine;
}

}  // namespace zarnms::test

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const QCoreApplication application(*argc, *argv);
    return 0;
}
