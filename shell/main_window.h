// Checks of the main window procedure that tests reach directly.
#pragma once

#include "platform/types.h"

// A serial notification is taken only when it is exactly the receive notification of the open
// port; any other passes on to the default handling.
bool accept_comm_notify(WPARAM wParam, LPARAM lParam);
