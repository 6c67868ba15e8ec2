// Finds the measuring program's resources by name.
#include "resources/kiv1_resources.h"

#include <cstring>

namespace {

// Looks a resource up by name in one pointer array per kind; an object left out of its array
// cannot be found.
const res::MenuResource* const kMenus[] = {&kiv1_main_menu};
const res::DialogResource* const kDialogs[] = {
    &kiv1_about_box,
    &kiv1_hw_setup,
    &kiv1_lm_setup,
    &kiv1_win_setup,
    &kiv1_page_box,
    &kiv1_procon_box,
    &kiv1_modify_box,
    &kiv1_value_box,
    &kiv1_comment_box,
    &kiv1_statistics_box,
    &kiv1_serial_ports,
};
const res::IconResource* const kIcons[] = {&kiv1_dsp_icon};

// T and N are deduced from the array, so one linear search serves tables of different lengths.
// Names match exactly, case included, and the first match wins.
template <typename T, size_t N> const T* find(const T* const (&table)[N], const char* name) {
    // strcmp must not be given a null pointer.
    if (!name) return nullptr;
    for (const T* entry : table)
        if (std::strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}

} // namespace

const res::MenuResource* res::find_menu(const char* name) { return find(kMenus, name); }
const res::DialogResource* res::find_dialog(const char* name) { return find(kDialogs, name); }
const res::IconResource* res::find_icon(const char* name) { return find(kIcons, name); }
