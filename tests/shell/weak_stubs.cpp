// Temporary stand-ins for the link operations that are being written elsewhere; the real ones
// replace them.
#include "link/link.h"

__attribute__((weak)) int16_t StartCom(HWND) { return 1; }
__attribute__((weak)) void EndComm() {}
__attribute__((weak)) void BootIdle() {}
