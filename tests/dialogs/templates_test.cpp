// The setup dialog templates: captions, controls with their kinds and texts, and a tidy layout.
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using K = res::ControlKind;

// One table of expected dialogs drives the test of captions and controls and the test of the
// layout; the two tests between them look at single dialogs by control id. Each test fetches its
// template by name and stops if there is none, since what follows reads through the pointer. A new
// or changed control in a template must be entered in the table too.
struct Want {
    uint16_t id;
    K kind;
    const char* text;
};

// Returns the first control that matches, or null. Labels share the id 0xFFFF, so only their text
// tells them apart; a null text accepts whatever the control holds. The pointer leads into the
// template's own array.
const res::DialogControl* find_control(const res::DialogResource& d, uint16_t id, K kind, const char* text) {
    for (size_t i = 0; i < d.count; ++i) {
        const res::DialogControl& c = d.controls[i];
        if (c.id == id && c.kind == kind && (!text || std::strcmp(c.text, text) == 0)) return &c;
    }
    return nullptr;
}

struct DialogCase {
    const char* name;
    const char* caption;
    std::vector<Want> controls;
};

const std::vector<DialogCase>& dialog_cases() {
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<DialogCase> cases = {
        {"HWSetup", "Hardware Setup",
         {{0xFFFF, K::LText, "COM Port"}, {1006, K::DropDownList, nullptr}, {0xFFFF, K::LText, "Baud Rate"},
          {1007, K::DropDownList, nullptr}, {1046, K::PushButton, "Test selected configuration"},
          {1, K::DefPushButton, "OK"}, {2, K::PushButton, "Cancel"}, {1063, K::PushButton, "Help"}}},
        {"LMSetup", "Level Meter Setup",
         {{0xFFFF, K::LText, "Maximum Level [dB]"}, {1000, K::Edit, nullptr}, {1003, K::VScrollBar, nullptr},
          {0xFFFF, K::LText, "Minimum Level [dB]"}, {1001, K::Edit, nullptr}, {1004, K::VScrollBar, nullptr},
          {0xFFFF, K::LText, "Warning Level [dB]"}, {1002, K::Edit, nullptr}, {1005, K::VScrollBar, nullptr},
          {0xFFFF, K::LText, "Peak Hold Time [s]"}, {1006, K::Edit, nullptr}, {1007, K::VScrollBar, nullptr},
          {0xFFFF, K::LText, "Count of full scale values "}, {0xFFFF, K::LText, "for overflow detection"},
          {1024, K::Edit, nullptr}, {1025, K::VScrollBar, nullptr}, {1, K::DefPushButton, "OK"},
          {2, K::PushButton, "Cancel"}, {1063, K::PushButton, "Help"}}},
        {"WINSETUP", "Default Window Position Setup",
         {{0xFFFF, K::LText, "Function:"}, {1047, K::ReadOnlyEdit, nullptr}, {1048, K::RadioButton, "Automatic"},
          {1049, K::RadioButton, "Locked"}, {1050, K::PushButton, "Lock to current position"},
          {1, K::DefPushButton, "OK"}, {2, K::PushButton, "Cancel"}, {1063, K::PushButton, "Help"}}},
    };
    return cases;
}

TEST(SetupTemplates, CaptionsAndControls) {
    for (const DialogCase& dc : dialog_cases()) {
        const res::DialogResource* d = res::find_dialog(dc.name);
        ASSERT_NE(d, nullptr) << dc.name;
        EXPECT_STREQ(d->caption, dc.caption);
        // The lookups below only prove that each wanted control exists. As the wanted entries are
        // all different, an equal count also rules out extra controls.
        EXPECT_EQ(d->count, dc.controls.size()) << dc.name;
        for (const Want& w : dc.controls)
            EXPECT_NE(find_control(*d, w.id, w.kind, w.text), nullptr)
                << dc.name << " control " << w.id << " " << (w.text ? w.text : "");
    }
}

TEST(SetupTemplates, PortListIsSortedAndRateListIsNot) {
    const res::DialogResource* d = res::find_dialog("HWSetup");
    ASSERT_NE(d, nullptr);
    // A sorted list orders its entries as text, which would put 19200 before 9600; that is why the
    // rate list must not have the style.
    EXPECT_TRUE(find_control(*d, 1006, K::DropDownList, nullptr)->style & res::CS_SORT);
    EXPECT_FALSE(find_control(*d, 1007, K::DropDownList, nullptr)->style & res::CS_SORT);
}

TEST(SetupTemplates, ArrowsSitRightBesideTheirEdits) {
    const res::DialogResource* d = res::find_dialog("LMSetup");
    ASSERT_NE(d, nullptr);
    struct Pair { uint16_t edit, arrows; };
    // Each edit goes with the scroll bar that steps it.
    for (Pair p : {Pair{1000, 1003}, Pair{1001, 1004}, Pair{1002, 1005}, Pair{1006, 1007}, Pair{1024, 1025}}) {
        const res::DialogControl* e = find_control(*d, p.edit, K::Edit, nullptr);
        const res::DialogControl* a = find_control(*d, p.arrows, K::VScrollBar, nullptr);
        ASSERT_TRUE(e && a) << p.edit;
        // No gap and no overlap: an edit at x 80 with width 30 needs its arrows at x 110.
        EXPECT_EQ(a->x, e->x + e->cx) << p.arrows;
        EXPECT_EQ(a->y, e->y) << p.arrows;
        EXPECT_EQ(a->cy, e->cy) << p.arrows;
        EXPECT_LT(a->cx, e->cx) << p.arrows;
    }
}

// Inside the dialog, with a margin, and no two controls on top of each other (a drop-down list
// counts with its closed height).
TEST(SetupTemplates, ControlsFitAndDoNotOverlap) {
    for (const DialogCase& dc : dialog_cases()) {
        const res::DialogResource* d = res::find_dialog(dc.name);
        ASSERT_NE(d, nullptr);
        // Turns position and size into corners. A drop-down list's cy includes the opened list, so
        // 12 stands in for its closed height. The casts are needed because the sums are int, which
        // braces will not narrow to the RECT's fields.
        auto box = [](const res::DialogControl& c) {
            RECT r{c.x, c.y, int16_t(c.x + c.cx), int16_t(c.y + (c.kind == K::DropDownList ? 12 : c.cy))};
            return r;
        };
        for (size_t i = 0; i < d->count; ++i) {
            RECT a = box(d->controls[i]);
            std::string what = std::string(dc.name) + " #" + std::to_string(i);
            EXPECT_GE(a.left, 4) << what;
            EXPECT_GE(a.top, 4) << what;
            EXPECT_LE(a.right, d->cx - 4) << what;
            EXPECT_LE(a.bottom, d->cy - 4) << what;
            // Starting at i + 1 compares each pair once and no control with itself.
            for (size_t j = i + 1; j < d->count; ++j) {
                RECT b = box(d->controls[j]);
                // Right and bottom lie just outside the box, so boxes that touch are apart: an
                // edit ending at 110 and arrows starting at 110 pass, as the arrows test demands.
                bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
                EXPECT_TRUE(apart) << what << " overlaps #" << j;
            }
        }
    }
}

} // namespace
