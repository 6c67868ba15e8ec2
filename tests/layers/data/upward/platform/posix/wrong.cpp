// A POSIX service that calls the window manager directly: refused.
#include "platform/comm.h"
#include "platform/user.h"
