// The serial driver's receive hook as the window managers install it: a posted WM_COMMNOTIFY.
#pragma once

#include "platform/comm.h"
#include "platform/user.h"

namespace comm {

inline bool post_receive_notification(HWND hWnd, int id) {
    return user::post_message(hWnd, WM_COMMNOTIFY, WPARAM(id), MAKELPARAM(CN_RECEIVE, 0));
}

} // namespace comm
