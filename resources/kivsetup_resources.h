// The resource tables of the installer.
#pragma once

#include "platform/resource.h"

#include <cstdint>

// The install dialog's edit field for the target directory.
constexpr uint16_t IDC_INSTALL_DIR = 1000;

extern const res::DialogResource kivsetup_install_dialog;
