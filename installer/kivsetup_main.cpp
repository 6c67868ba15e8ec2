// Entry of the installer: prepare the platform, then the program's own entry.
#include "installer/installer.h"
#include "platform/user.h"

int main(int argc, char** argv) {
    user::init_application(argc, argv);
    return WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
}
