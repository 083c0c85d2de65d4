#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("ZARNMS_TEST_PLATFORM").isEmpty() ? "offscreen" : qgetenv("ZARNMS_TEST_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
