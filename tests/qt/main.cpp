// Runs the Qt platform tests inside one application object: offscreen, at 96 dpi, without the
// leak check (Qt's font and platform caches are never freed).
#include "platform/user.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    qputenv("QT_FONT_DPI", QByteArray("96"));
    qputenv("QT_SCALE_FACTOR", QByteArray("1"));
    user::init_application(argc, argv);
    return RUN_ALL_TESTS();
}
