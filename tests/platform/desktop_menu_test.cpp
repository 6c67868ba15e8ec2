// The program manager on the desktop menu: command parsing, the escapes of desktop entries, and
// a conversation that runs only while the menu folders can be written.
#include "platform/posix/desktop_menu.h"
#include "platform/progman.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Checks the program manager replacement from the text level up: splitting a command into verb and
// arguments, escaping strings for desktop entries, then a whole conversation. The conversation
// works in a temporary tree, so HOME and the XDG variables must point there before the first
// connect, which creates the menu folders. After that the order is initialize, connect, execute,
// disconnect and uninitialize.
TEST(DesktopMenu, ParseCommand) {
    struct Case {
        // Commas separate arguments and empty ones are kept, so the AddItem row with trailing
        // commas yields nine. Parentheses and quotes inside an argument stay part of it. Brackets,
        // parentheses and a verb are all required.
        const char* text;
        bool ok;
        const char* verb;
        std::vector<std::string> args;
    } cases[] = {
        {"[CreateGroup(OXA-EVAL)]", true, "CreateGroup", {"OXA-EVAL"}},
        {"[ShowGroup(OXA-EVAL,1)]", true, "ShowGroup", {"OXA-EVAL", "1"}},
        {"[AddItem(C:\\a\\B.EXE,N,,,,,C:\\a\\,,)]", true, "AddItem", {"C:\\a\\B.EXE", "N", "", "", "", "", "C:\\a\\", "", ""}},
        {"[AddItem(C:\\a (\"x\")\\B.EXE)]", true, "AddItem", {"C:\\a (\"x\")\\B.EXE"}},
        {"CreateGroup(X)", false, "", {}},
        {"[CreateGroup(X]", false, "", {}},
        {"[(X)]", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case& c : cases) {
        // A new object for each row, so arguments of an earlier command cannot remain in it.
        desktop_menu::Command cmd;
        EXPECT_EQ(desktop_menu::parse_command(c.text, &cmd), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(cmd.verb, c.verb);
        EXPECT_EQ(cmd.args, c.args) << c.text;
    }
}

TEST(DesktopMenu, Escapes) {
    // The value form escapes backslashes, tabs, newlines and a leading space, but not a space
    // further in. The exec form puts the argument in quotes, escapes quote, dollar, backquote and
    // backslash, and doubles the percent sign, which would otherwise start a field code. It leaves
    // tabs and newlines raw.
    struct Case {
        const char* text;
        const char* value;
        const char* exec;
    } cases[] = {
        {"/a/b", "/a/b", "\"/a/b\""},
        {"/a b/c", "/a b/c", "\"/a b/c\""},
        {" lead", "\\slead", "\" lead\""},
        {"/x\"y", "/x\"y", "\"/x\\\"y\""},
        {"/$HOME", "/$HOME", "\"/\\$HOME\""},
        {"/`id`", "/`id`", "\"/\\`id\\`\""},
        {"/100%", "/100%", "\"/100%%\""},
        {"/back\\slash", "/back\\\\slash", "\"/back\\\\slash\""},
        {"/t\ta\nb", "/t\\ta\\nb", "\"/t\ta\nb\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop_menu::escape_value(c.text), c.value) << c.text;
        EXPECT_EQ(desktop_menu::quote_exec_argument(c.text), c.exec) << c.text;
    }
    EXPECT_EQ(desktop_menu::file_id("OXA-EVAL"), "OXA-EVAL");
    // Space, slash, dot and the non-ASCII byte each become one underscore, so "/../" turns into
    // four and the result cannot lead into another folder.
    EXPECT_EQ(desktop_menu::file_id("a b/../c\xFC"), "a_b____c_");
}

TEST(DesktopMenu, RunsOnlyWhileItsFoldersCanBeWritten) {
    std::string pattern = (fs::temp_directory_path() / "kiv-menu-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    uint32_t inst = 0;
    EXPECT_NE(progman::initialize(&inst, 0), progman::DMLERR_NO_ERROR); // clients only
    ASSERT_EQ(progman::initialize(&inst, progman::APPCMD_CLIENTONLY), progman::DMLERR_NO_ERROR);
    EXPECT_EQ(progman::connect(inst, "OTHER", "PROGMAN"), 0u);
    // The lower-case service name connects too, while another service name is refused above.
    progman::HCONV conv = progman::connect(inst, "progman", "PROGMAN");
    ASSERT_NE(conv, 0u);
    EXPECT_TRUE(fs::is_directory(root + "/data/applications"));
    EXPECT_TRUE(fs::is_directory(root + "/config/menus/applications-merged"));
    const char cmd[] = "[CreateGroup(G)]";
    // The length includes the terminating zero, as does the 10 passed for the nine characters
    // below.
    EXPECT_TRUE(progman::execute(conv, cmd, sizeof cmd, progman::TIMEOUT_ASYNC));
    EXPECT_TRUE(fs::exists(desktop_menu::group_menu_path("G")));
    EXPECT_TRUE(progman::execute(conv, "[Nonsense", 10, progman::TIMEOUT_ASYNC)); // started, not carried out
    progman::disconnect(conv);
    EXPECT_FALSE(progman::execute(conv, cmd, sizeof cmd, progman::TIMEOUT_ASYNC));

    // A plain file takes the place of a folder the conversation needs. The folder must go first,
    // since a file cannot be created under its name.
    fs::remove_all(root + "/data/desktop-directories");
    std::ofstream(root + "/data/desktop-directories") << "in the way";
    EXPECT_EQ(progman::connect(inst, "PROGMAN", "PROGMAN"), 0u);
    progman::uninitialize(inst);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::remove_all(root, ec);
}
