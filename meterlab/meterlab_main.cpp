// Entry of the test program: prepare the platform, then the program's own entry.
#include "meterlab/meterlab.h"
#include "platform/user.h"

int main(int argc, char** argv) {
    user::init_application(argc, argv);
    reset_meterlab_state();
    return meterlab::WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
}
