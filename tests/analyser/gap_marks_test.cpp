// The gaps of a recording shown over the file viewer's page through the whole program: a file with
// gaps marks them and tells their total, the marks follow the view and go with the function, and a
// file without gaps sets no marks at all.
#include "analyser/analyser.h"
#include "analyser/analyser_layout.h"
#include "document/file_commands.h"
#include "resources/kiv1_ids.h"
#include "shell/switching.h"
#include "tests/shell/shell_fixture.h"

#include <string>

namespace {

using namespace std::string_literals;

// A recording of `steps` steps at -10 dBFS with the gaps [first, end) given.
std::string erl_file(int steps, std::initializer_list<std::pair<int, int>> gaps) {
    std::string bytes = "Gaps\\\\01.01.27, 3:30\\Line\\ 5\0"s;
    for (int s = 0; s < steps; ++s) {
        bool gap = false;
        for (auto [first, end] : gaps) gap = gap || (s >= first && s < end);
        bytes += gap ? "\xFF\xFF\xFF\xFF\x00"s : "\x01\x90\x01\xA4\x00"s;
    }
    return bytes;
}

class GapMarksShown : public ShellTest {
protected:
    void TearDown() override {
        Set_StartFile("");
        ShellTest::TearDown();
    }
    HWND start_with(const std::string& bytes) {
        const std::string file = windir.path() + "/rec.erl";
        std::ofstream(file, std::ios::binary) << bytes;
        Set_StartFile(file.c_str());
        HWND hWnd = start();
        EXPECT_EQ(program.functsel, FUNC_FILEVIEWER);
        return hWnd;
    }
    void browse_to(HWND hWnd, uint16_t step) {
        user::send_message(hWnd, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(step, analyser_controls.hStepBar));
    }
};

TEST_F(GapMarksShown, AFileWithGapsMarksThemAndTellsTheirTotal) {
    HWND hWnd = start_with(erl_file(280, {{40, 52}, {100, 101}, {200, 230}}));
    ASSERT_EQ(analyser.Term, 280);
    const AnalyserLayout& g = andisp;
    const GraphScale gs = graph_scale(g, 0, 300);
    user::OverlayMarks m = headless::overlay_marks(hWnd);
    ASSERT_EQ(m.bands.size(), 3u);
    EXPECT_EQ(m.bands[0].left, g.orgX + step_x(gs, 40));
    EXPECT_EQ(m.bands[0].right, g.orgX + step_x(gs, 52));
    EXPECT_GE(m.bands[1].right - m.bands[1].left, 3);
    EXPECT_EQ(m.bands[2].right, g.orgX + step_x(gs, 230));
    EXPECT_EQ(m.note, "No data\n0:00:43");
    EXPECT_GT(m.note_box.right, m.note_box.left);
    EXPECT_GT(m.note_box.left, g.orgX + axis_x(gs, 4));

    // A view past the recording has no bands; the total stays.
    browse_to(hWnd, 1000);
    ASSERT_EQ(analyser.ViewStart, 720);
    m = headless::overlay_marks(hWnd);
    EXPECT_TRUE(m.bands.empty());
    EXPECT_EQ(m.note, "No data\n0:00:43");
    browse_to(hWnd, 0);
    EXPECT_EQ(headless::overlay_marks(hWnd).bands.size(), 3u);

    // A repaint changes nothing; the marks go with the function.
    const int changes = headless::overlay_marks_changes(hWnd);
    user::invalidate_rect(hWnd, nullptr, true);
    headless::pump();
    EXPECT_EQ(headless::overlay_marks_changes(hWnd), changes);
    headless::command(hWnd, IDM_NOOP);
    ASSERT_EQ(program.functsel, FUNC_NONE);
    EXPECT_TRUE(headless::overlay_marks(hWnd).empty());
}

TEST_F(GapMarksShown, AnotherFileWithoutGapsTakesThemAway) {
    HWND hWnd = start_with(erl_file(100, {{10, 20}}));
    ASSERT_FALSE(headless::overlay_marks(hWnd).empty());
    const std::string file = windir.path() + "/clean.erl";
    std::ofstream(file, std::ios::binary) << erl_file(100, {});
    headless::choose_file(file);
    headless::command(hWnd, IDM_OPEN);
    ASSERT_EQ(analyser.Term, 100);
    EXPECT_TRUE(headless::overlay_marks(hWnd).empty());
}

// A recording without gaps looks as it always did: no marks are ever set.
TEST_F(GapMarksShown, AFileWithoutGapsSetsNoMarks) {
    HWND hWnd = start_with(erl_file(280, {}));
    browse_to(hWnd, 1000);
    browse_to(hWnd, 10);
    headless::command(hWnd, IDM_NOOP);
    EXPECT_EQ(headless::overlay_marks_changes(hWnd), 0);
}

} // namespace
