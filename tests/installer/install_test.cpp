// The install dialog and the target directory: the default on the Windows directory's drive,
// refused and accepted directories, the levels created, cancelling, and the background window.
#include "installer_fixture.h"
#include "platform/drives.h"
#include "resources/kivsetup_resources.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string field(HWND d) {
    char text[144] = {};
    user::get_dlg_item_text(d, IDC_INSTALL_DIR, text, sizeof text);
    return text;
}

} // namespace

TEST_F(InstallerTest, DefaultTargetIsOnTheWindowsDirectorysDrive) {
    setenv("KIV1_WINDIR", (root + "/d/WINDOWS").c_str(), 1); // D:, while the disk is on Z:
    std::string shown;
    run({[&](HWND d) {
        shown = field(d);
        headless::press(d, IDOK);
    }});
    EXPECT_EQ(shown, "D:\\OXA_KIV");
    EXPECT_EQ(read(root + "/d/OXA_KIV/KIV1APP.EXE"), program);
    ASSERT_EQ(progman_log().size(), 3u);
    EXPECT_EQ(progman_log()[2], "[AddItem(D:\\OXA_KIV\\KIV1APP.EXE,OXA-EVAL,,,,,D:\\OXA_KIV\\,,)]");
}

TEST_F(InstallerTest, DialogIsCentredOnTheScreen) {
    run({});
    ASSERT_EQ(headless::dialogs().size(), 1u);
    const RECT r = headless::dialogs()[0].rect_at_init;
    const RECT screen = user::get_desktop_rect();
    EXPECT_LE(std::abs((r.left + r.right) - (screen.left + screen.right)), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - (screen.top + screen.bottom)), 1);
}

TEST_F(InstallerTest, CancelEndsWithItsMessage) {
    unsetenv("KIV1_WINDIR"); // the user's own: $XDG_CONFIG_HOME/kiv1
    run({[](HWND d) { headless::press(d, IDCANCEL); }});
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    const auto& box = headless::message_boxes()[0];
    EXPECT_EQ(box.text, "Das Installationsprogramm wurde abgebrochen.");
    EXPECT_EQ(box.caption, "KIV-1 Setup Programm");
    EXPECT_EQ(box.flags, MB_OK);
    EXPECT_FALSE(exists(home() + "/OXA_KIV"));
    EXPECT_TRUE(progman_log().empty());
    EXPECT_FALSE(exists(home() + "/.config/kiv1")) << "nothing is written there";
}

// A refused directory brings the dialog back with the default text, not the text typed.
TEST_F(InstallerTest, RefusedDirectoryShowsTheDefaultAgain) {
    struct Case {
        const char* typed;
        const char* completed;
    } cases[] = {
        {"OXA", "C:OXA\\"},           // a bare name: no backslash after the colon
        {"Q:\\OXA", "Q:\\OXA\\"},     // a drive that the map does not know
        {"1:\\OXA", "C:1:\\OXA\\"},
        // "C:\Ωmega" as the dialog hands it over: a character its 8-bit text lacks is a "?", a
        // name no directory may have; nothing is made in its place.
        {"C:\\?mega", "C:\\?mega\\"},
        {"C:\\OXA*", "C:\\OXA*\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        headless::reset();
        reset_installer_state();
        std::string second;
        run({type_and_ok(c.typed), [&](HWND d) {
                 second = field(d);
                 headless::press(d, IDCANCEL);
             }});
        EXPECT_EQ(second, "C:\\OXA_KIV");
        ASSERT_EQ(box_texts().size(), 2u);
        EXPECT_EQ(box_texts()[0], std::string("Das Verzeichnis ") + c.completed + " kann nicht angelegt werden.");
        EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(headless::message_boxes()[0].caption, "Error");
        EXPECT_EQ(box_texts()[1], "Das Installationsprogramm wurde abgebrochen.");
    }
    EXPECT_FALSE(exists(home() + "/OXA"));
    EXPECT_FALSE(exists(home() + "/?mega"));
}

// The field takes no more than the installer reads from it, so what is typed is what is installed.
TEST_F(InstallerTest, TheFieldTakesWhatIsInstalledAndNoMore) {
    const std::string typed = "C:\\" + std::string(3997, 'x'); // 4000 characters
    const std::string kept = typed.substr(0, 143);
    std::string shown;
    run({[&](HWND d) {
        headless::type(d, IDC_INSTALL_DIR, typed.c_str());
        shown = field(d);
        headless::press(d, IDOK);
    }});
    EXPECT_EQ(shown, kept);
    EXPECT_EQ(installer.target, kept + "\\");
    EXPECT_EQ(read(home() + "/" + kept.substr(3) + "/KIV1APP.EXE"), program);
    ASSERT_FALSE(box_texts().empty());
    EXPECT_EQ(box_texts().back(), kDone);
    ASSERT_EQ(progman_log().size(), 3u);
    EXPECT_EQ(progman_log()[2], "[AddItem(" + kept + "\\KIV1APP.EXE,OXA-EVAL,,,,," + kept + "\\,,)]");
}

// A disk in a directory whose name the 8-bit text cannot carry, or that holds a backslash, is read
// all the same: its directory is a drive of its own.
TEST_F(InstallerTest, ADiskInAnyDirectoryIsRead) {
    for (const char* name : {"/\xCE\xA9mega", "/a\\b", "/what?"}) {
        SCOPED_TRACE(name);
        start_over();
        const std::string dir = root + name + "/disk";
        fs::create_directories(dir);
        write(dir + "/KIV1APP.E__", program);
        write(dir + "/KIV1.H__", help);
        write(dir + "/kivsetup", "");
        kernel::set_module_file_name(dir + "/kivsetup");
        run({[](HWND d) { headless::press(d, IDOK); }});
        EXPECT_EQ(kernel::to_unix_path(installer.source), dir);
        EXPECT_EQ(read(home() + "/OXA_KIV/KIV1APP.EXE"), program);
        EXPECT_EQ(read(home() + "/OXA_KIV/KIV1.HLP"), help);
        ASSERT_FALSE(box_texts().empty());
        EXPECT_EQ(box_texts().back(), kDone);
    }
}

// Accepted targets: the directory created (and the levels above it), the files inside it.
TEST_F(InstallerTest, AcceptedDirectoriesAreCreatedLevelByLevel) {
    struct Case {
        const char* typed;
        const char* made; // below the temporary root
    } cases[] = {
        {"\\Leading", "/home/Leading"},
        {"D:\\A\\B\\C", "/d/A/B/C"},
        {"d:\\A\\B\\C\\", "/d/A/B/C"}, // again: the levels that exist stay
        {"E:\\", "/e"},                // a root: nothing created
        {"C:\\x\\..\\y", "/home/y"},   // ".." within the drive
    };
    fs::create_directories(root + "/d/A");
    write(root + "/d/A/keep.txt", "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start_over();
        run({type_and_ok(c.typed)});
        EXPECT_EQ(read(root + c.made + "/KIV1APP.EXE"), program);
        EXPECT_EQ(read(root + c.made + "/KIV1.HLP"), help);
        ASSERT_FALSE(box_texts().empty());
        EXPECT_EQ(box_texts().back(), kDone);
    }
    EXPECT_EQ(read(root + "/d/A/keep.txt"), "kept");
    EXPECT_FALSE(exists(root + "/e/OXA_KIV"));
}

TEST_F(InstallerTest, BackgroundIsBlueBandsWithTheTitle) {
    run({});
    const HWND bg = headless::main_window();
    const auto& ops = headless::draw_ops(bg);
    std::vector<const headless::DrawOp*> bands, texts;
    for (const auto& op : ops) {
        if (op.kind == headless::DrawOp::FillRect && op.rect.bottom - op.rect.top == 5) bands.push_back(&op);
        if (op.kind == headless::DrawOp::Text) texts.push_back(&op);
    }
    const int h = user::get_desktop_rect().bottom; // 768: bands of 5 pixels
    ASSERT_EQ(bands.size(), size_t((h + 4) / 5));
    EXPECT_EQ(bands[0]->color, RGB(0, 0, 95));
    EXPECT_EQ(bands[1]->color, RGB(0, 0, 95 + 160 * 25 / h / h));
    EXPECT_EQ(bands[100]->color, RGB(0, 0, 95 + 160 * 500 * 500 / h / h));
    EXPECT_EQ(bands.back()->color, RGB(0, 0, 95 + 160 * 765 * 765 / h / h));
    EXPECT_EQ(bands[1]->rect, (RECT{0, 5, 1024, 10}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "Tonalyx");
    EXPECT_EQ(texts[1]->text, "Setup");
    EXPECT_EQ((POINT{texts[0]->x, texts[0]->y}), (POINT{25, 25}));
    EXPECT_EQ((POINT{texts[1]->x, texts[1]->y}), (POINT{80, 75}));
    EXPECT_EQ(texts[0]->color, RGB(255, 255, 255));
    EXPECT_STREQ(texts[0]->font.lfFaceName, "Helv");
    EXPECT_EQ(texts[0]->font.lfHeight, 45);
    EXPECT_EQ(texts[0]->font.lfWidth, 45);
    EXPECT_EQ(texts[0]->font.lfWeight, 900);
    EXPECT_EQ(texts[0]->font.lfItalic, 1);
}
