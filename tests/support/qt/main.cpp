#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The windows under test are as large as on a laptop, 1366 pixels wide, and come back whole on the screen, so the
    // screen is a desktop's rather than the platform's own of 800 by 600, which would shrink them.
    qputenv("QT_QPA_PLATFORM", qgetenv("ZARNMS_TEST_PLATFORM").isEmpty()
                                   ? QByteArray("offscreen:configfile=") + ZARNMS_TEST_SCREEN
                                   : qgetenv("ZARNMS_TEST_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
