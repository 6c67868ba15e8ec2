// The comment and statistics dialog templates: caption, size, and every control with its number,
// kind, text and place in dialog units.
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using K = res::ControlKind;

// One control the dialog must hold. Controls are looked up by content, so the order of these
// entries need not follow the order in the template.
struct Want {
    uint16_t id;
    K kind;
    const char* text; // nullptr: any
    int16_t x, y, cx, cy; // cx < 0: any size (labels)
};

// One dialog with its full list of controls. The length of the list is compared with the
// template's count, so a control added to the template needs an entry here too.
struct DialogCase {
    const char* name;
    const char* caption;
    int16_t cx, cy;
    std::vector<Want> controls;
};

TEST(FileDialogTemplates, EveryControlInItsPlace) {
    // The labels all carry this same number, so a label is told from its neighbours by its text
    // and position.
    constexpr uint16_t S = 0xFFFF;
    const DialogCase cases[] = {
        {"COMMENTBOX", "Comment", 212, 84,
         {{1, K::DefPushButton, "OK", 155, 10, 50, 14},
          {2, K::PushButton, "Cancel", 155, 30, 50, 14},
          {1063, K::PushButton, "Help", 155, 50, 50, 14},
          {S, K::LText, "Function:", 10, 5, -1, -1},
          {1047, K::ReadOnlyEdit, nullptr, 10, 15, 95, 13},
          {S, K::LText, "Notes:", 10, 35, -1, -1},
          {1020, K::MultiLineEdit, nullptr, 10, 45, 130, 30}}},
        {"STATISTICSBOX", "Statistics", 219, 214,
         {{1, K::DefPushButton, "OK", 160, 10, 50, 14},
          {2, K::PushButton, "Cancel", 160, 30, 50, 14},
          {1063, K::PushButton, "Help", 160, 50, 50, 14},
          {1076, K::PushButton, "Comment...", 160, 85, 50, 14},
          {S, K::LText, "Title:", 10, 5, -1, -1},
          {1053, K::MultiLineEdit, nullptr, 10, 15, 135, 23},
          {S, K::LText, "Filename:", 10, 40, -1, -1},
          {1088, K::ReadOnlyEdit, nullptr, 10, 50, 135, 12},
          {S, K::LText, "Date and Time:", 10, 65, -1, -1},
          {1051, K::ReadOnlyEdit, nullptr, 10, 75, 135, 12},
          {S, K::LText, "Source:", 10, 90, -1, -1},
          {1052, K::Edit, nullptr, 10, 100, 135, 12},
          {S, K::LText, "Term:", 10, 120, -1, -1},
          {1055, K::ReadOnlyEdit, nullptr, 10, 130, 35, 12},
          {S, K::LText, "Maximum Level Left / Right:", 60, 120, -1, -1},
          {1056, K::ReadOnlyEdit, nullptr, 60, 130, 35, 12},
          {1067, K::ReadOnlyEdit, nullptr, 110, 130, 35, 12},
          {S, K::LText, "Number of incorrect timesteps ", 10, 150, -1, -1},
          {S, K::LText, "No Lock:", 10, 160, -1, -1},
          {1060, K::ReadOnlyEdit, nullptr, 10, 170, 35, 12},
          {S, K::LText, "Biph. Error:", 60, 160, -1, -1},
          {1074, K::Edit, nullptr, 60, 170, 35, 12}, // not read-only; never read back
          {S, K::LText, "Parity Error:", 110, 160, -1, -1},
          {1075, K::Edit, nullptr, 110, 170, 35, 12},
          {S, K::LText, "CRC-Error:", 160, 160, -1, -1},
          {1058, K::ReadOnlyEdit, nullptr, 160, 170, 35, 12},
          {S, K::LText, "Not Valid:", 10, 185, -1, -1},
          {1059, K::ReadOnlyEdit, nullptr, 10, 195, 35, 12},
          {S, K::LText, "Over Left / Right:", 60, 185, -1, -1},
          {1061, K::ReadOnlyEdit, nullptr, 60, 195, 25, 12},
          {1068, K::ReadOnlyEdit, nullptr, 90, 195, 25, 12},
          {S, K::LText, "Number of Fullscale samples for over:", 125, 190, -1, -1},
          {1066, K::ReadOnlyEdit, nullptr, 190, 195, 10, 12}}},
    };
    for (const DialogCase& dc : cases) {
        // The lookup result is dereferenced below, hence an ASSERT. If a dialog is missing, the
        // test ends here and the dialogs after it are not checked.
        const res::DialogResource* d = res::find_dialog(dc.name);
        ASSERT_NE(d, nullptr) << dc.name;
        EXPECT_STREQ(d->caption, dc.caption);
        EXPECT_EQ(d->cx, dc.cx);
        EXPECT_EQ(d->cy, dc.cy);
        // Dialog units are scaled from the dialog's font, so the same numbers would give another
        // size on screen if the face or the points changed.
        EXPECT_STREQ(d->font_face, "MS Sans Serif");
        EXPECT_EQ(d->font_points, 8);
        // The search below proves that no wanted control is missing; the equal count proves that
        // there is no extra one. Neither is enough alone. COMMENTBOX, for example, must have
        // exactly 7.
        EXPECT_EQ(d->count, dc.controls.size()) << dc.name << ": no control more";
        for (const Want& w : dc.controls) {
            bool found = false;
            for (size_t i = 0; i < d->count && !found; ++i) {
                const res::DialogControl& c = d->controls[i];
                // Number and kind are compared first, so strcmp runs just for a control that
                // already agrees in both. A negative cx skips cy as well, but x and y still count:
                // the label "Function:" must stand at 10, 5 whatever its size.
                found = c.id == w.id && c.kind == w.kind && (!w.text || std::strcmp(c.text, w.text) == 0) &&
                        c.x == w.x && c.y == w.y && (w.cx < 0 || (c.cx == w.cx && c.cy == w.cy));
            }
            // The number is printed along with the text because a label shows up as 65535, which
            // says nothing by itself.
            EXPECT_TRUE(found) << dc.name << " " << w.id << " " << (w.text ? w.text : "");
        }
    }
}

} // namespace
