// Finds the installer's resources by name: one dialog, no menu, and no icon (the background
// window's class names "InstallMin", which is not supplied).
#include "resources/kivsetup_resources.h"

#include <cstring>

const res::MenuResource* res::find_menu(const char*) { return nullptr; }

const res::DialogResource* res::find_dialog(const char* name) {
    return name && std::strcmp(name, kivsetup_install_dialog.name) == 0 ? &kivsetup_install_dialog : nullptr;
}

const res::IconResource* res::find_icon(const char*) { return nullptr; }
