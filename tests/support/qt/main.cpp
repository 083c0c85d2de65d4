#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The windows under test are as large as on a laptop, 1366 pixels wide, and come back whole on the screen, so the
    // screen is a desktop's rather than the platform's own of 800 by 600, which would shrink them.
    qputenv("QT_QPA_PLATFORM", qgetenv("ZARNMS_TEST_PLATFORM").isEmpty()
                                   ? QByteArray("offscreen:configfile=") + ZARNMS_TEST_SCREEN
                                   : qgetenv("ZARNMS_TEST_PLATFORM"));
    // The tests compare the reasons that the system gives with their own texts in English, so its messages are in
    // English, here and in the programs started; the numbers, case rules and encoding of the locale chosen still hold.
    if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0') {
        setenv("LANG", all, 1);
        unsetenv("LC_ALL");
    }
    setenv("LC_MESSAGES", "C", 1);
    testing::InitGoogleTest(&argc, argv);
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
