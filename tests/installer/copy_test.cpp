// The copy and the program group: a full installation, names that need quoting, the progress
// window, and every failure with its message.
#include "installer_fixture.h"
#include "platform/drives.h"
#include "platform/kernel.h"
#include "platform/posix/desktop_menu.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The program that the Exec key starts, read back from the file as the desktop entry rules say:
// the value's escapes first, then the quoted arguments with their backslashes and "%%". A line
// that starts the shell with `exec "$0"` starts its next argument.
std::string exec_program(const std::string& entry) {
    const size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return "<no Exec>";
    const std::string value = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            unescaped += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> args;
    for (size_t i = 0; i < unescaped.size();) {
        if (unescaped[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        const bool quoted = unescaped[i] == '"';
        for (i += quoted; i < unescaped.size() && (quoted ? unescaped[i] != '"' : unescaped[i] != ' '); ++i) {
            if (quoted && unescaped[i] == '\\' && i + 1 < unescaped.size()) arg += unescaped[++i];
            else if (unescaped[i] == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') arg += unescaped[++i];
            else if (unescaped[i] == '%') return "<field code>";
            else arg += unescaped[i];
        }
        if (quoted && i++ >= unescaped.size()) return "<not closed>";
        args.push_back(arg);
    }
    if (args.size() == 4 && args[0] == "sh" && args[1] == "-c" && args[2] == "exec \"$0\"") return args[3];
    return args.size() == 1 ? args[0] : "<" + std::to_string(args.size()) + " arguments>";
}

// Gives the value raw, with its escapes still in it, unlike exec_program. The newline and the =
// around the name keep Name from matching inside a longer key.
std::string key(const std::string& entry, const std::string& name) {
    const size_t at = entry.find("\n" + name + "=");
    if (at == std::string::npos) return "<none>";
    const size_t from = at + name.size() + 2;
    return entry.substr(from, entry.find('\n', from) - from);
}

// desktop-file-validate where it is installed; true without it.
bool validates(const std::string& path) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return true;
    // The shell gets the path in single quotes, so the path must not contain one.
    return std::system(("desktop-file-validate '" + path + "' >/dev/null").c_str()) == 0;
}

} // namespace

TEST_F(InstallerTest, FullInstallation) {
    run({[](HWND d) { headless::press(d, IDOK); }});
    const std::string dir = home() + "/OXA_KIV";
    EXPECT_EQ(read(dir + "/KIV1APP.EXE"), program);
    EXPECT_EQ(read(dir + "/KIV1.HLP"), help);
    struct stat st{};
    ASSERT_EQ(stat((dir + "/KIV1APP.EXE").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);

    const std::vector<std::string> want = {
        "[CreateGroup(OXA-EVAL)]",
        "[ShowGroup(OXA-EVAL,1)]",
        "[AddItem(C:\\OXA_KIV\\KIV1APP.EXE,OXA-EVAL,,,,,C:\\OXA_KIV\\,,)]",
    };
    EXPECT_EQ(progman_log(), want);

    const std::string entry_path = desktop_menu::item_entry_path("OXA-EVAL", "OXA-EVAL");
    const std::string entry = read(entry_path);
    EXPECT_EQ(exec_program(entry), dir + "/KIV1APP.EXE");
    EXPECT_EQ(key(entry, "Path"), dir);
    EXPECT_EQ(key(entry, "Name"), "OXA-EVAL");
    EXPECT_TRUE(validates(entry_path));
    EXPECT_TRUE(validates(desktop_menu::group_directory_path("OXA-EVAL")));
    const std::string menu = read(desktop_menu::group_menu_path("OXA-EVAL"));
    EXPECT_NE(menu.find("<Name>Applications</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Category>X-KIV1-OXA-EVAL</Category>"), std::string::npos);
    EXPECT_NE(entry.find("Categories=X-KIV1-OXA-EVAL;"), std::string::npos);

    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0], kDone);
    EXPECT_EQ(headless::message_boxes()[0].caption, "KIV-1 Setup Programm");
    EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONINFORMATION);    EXPECT_FALSE(exists(home() + "/windows")) << "the installer writes nothing into the Windows directory";
}

// The progress window: frame, ends and title, then the bar after every block and every file.
TEST_F(InstallerTest, ProgressWindowShowsEveryBlock) {
    // The fixture's clock is a fake one, so the difference taken at the end can be compared
    // exactly.
    const uint32_t start = kernel::get_tick_count();
    run({[](HWND d) { headless::press(d, IDOK); }});
    // Handles are never reused: the progress window is the last window that drew.
    HWND copy = 0;
    for (HWND h = 1; h < 200; ++h)
        if (!headless::draw_ops(h).empty()) copy = h;
    ASSERT_NE(copy, headless::main_window());
    std::vector<std::string> texts = headless::texts(copy);
    EXPECT_EQ(texts, (std::vector<std::string>{"0%", "100%", "Now Copying Tonalyx Files"}));
    std::vector<int> widths;
    bool framed = false;
    for (const auto& op : headless::draw_ops(copy)) {
        // The frame reaches one pixel past a full bar, which ends at 450 on the right and 120 at
        // the bottom. The last rectangle drawn decides framed.
        if (op.kind == headless::DrawOp::Rectangle) framed = op.rect == RECT{50, 80, 451, 121} && op.color == RGB(255, 255, 255);
        if (op.kind == headless::DrawOp::FillRect && op.color == RGB(0, 0, 128)) {
            EXPECT_EQ(op.rect.left, 50);
            EXPECT_EQ(op.rect.bottom, 120);
            widths.push_back(op.rect.right - 50);
        }
    }
    EXPECT_TRUE(framed);
    // 105000 bytes in blocks of 4375: 23 blocks of the program, 2 of the help file, and once more
    // after each file.
    ASSERT_EQ(widths.size(), 23u + 1 + 2 + 1);
    // Whole-number division: 4375 * 400 / 105000 gives 16. Indices 0 to 22 are the program's
    // blocks, so 23 is the extra drawing after that file, 380 pixels wide.
    EXPECT_EQ(widths[0], 4375 * 400 / 105000);
    EXPECT_EQ(widths[23], 100000 * 400 / 105000);
    EXPECT_EQ(widths.back(), 400);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    // 23 + 2 blocks make 17500 ms; the extra drawing after each file adds no pause.
    EXPECT_EQ(kernel::get_tick_count() - start, 25u * 700); // a pause after every block
}

// The names hold characters with a meaning in the Exec key's quoting (quote, dollar, backtick,
// percent), in a shell, or, like the comma, in the program manager's command. In the first case
// the doubled backslash at the end vanishes, but the blank before it stays in the directory's
// name.
TEST_F(InstallerTest, DirectoryNamesThatNeedQuoting) {
    struct Case {
        const char* typed;
        const char* dir; // below the home
    } cases[] = {
        {"C:\\My \"KIV\" $HOME `x` 100% \\\\", "/My \"KIV\" $HOME `x` 100% "},
        {"\\a;b&c|d'e (1)", "/a;b&c|d'e (1)"},
        {"\\f\xFCr Messungen", "/f\xC3\xBCr Messungen"}, // the 8-bit set in, UTF-8 on the disk
        {"\\one,two", "/one,two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start_over();
        run({type_and_ok(c.typed)});
        const std::string dir = home() + c.dir;
        EXPECT_EQ(read(dir + "/KIV1APP.EXE"), program);
        // The entry's path is the same in every case, so each installation must replace the entry
        // of the one before; a stale one would give back the previous directory.
        const std::string entry_path = desktop_menu::item_entry_path("OXA-EVAL", "OXA-EVAL");
        const std::string entry = read(entry_path);
        EXPECT_EQ(exec_program(entry), dir + "/KIV1APP.EXE");
        EXPECT_TRUE(validates(entry_path)) << entry;
        ASSERT_FALSE(box_texts().empty());
        EXPECT_EQ(box_texts().back(), kDone);
    }
}

// The desktop's own reader starts the installed program from its entry, whatever the directory's
// name holds: GLib (gio launch), where it is installed, finds the program and runs it.
TEST_F(InstallerTest, TheEntryStartsTheProgramThroughGLib) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0) GTEST_SKIP() << "gio is not installed";
    const std::string mark = root + "/started";
    setenv("KIV_START_MARK", mark.c_str(), 1);
    // The mark appears whole: the test reads it as soon as it exists.
    program = "#!/bin/sh\nprintf '%s' \"$0\" > \"$KIV_START_MARK.part\" && mv \"$KIV_START_MARK.part\" \"$KIV_START_MARK\"\n";
    write(disk() + "/KIV1APP.E__", program);
    struct Case {
        const char* typed;
        const char* dir; // below the home
    } cases[] = {
        {"\\plain", "/plain"},
        {"\\100% sure", "/100% sure"},
        {"\\a=b 50%%", "/a=b 50%%"},
        {"\\My \"KIV\" $HOME `x` %u", "/My \"KIV\" $HOME `x` %u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        start_over();
        fs::remove(mark);
        run({type_and_ok(c.typed)});
        const std::string entry_path = desktop_menu::item_entry_path("OXA-EVAL", "OXA-EVAL");
        EXPECT_TRUE(validates(entry_path));
        ASSERT_EQ(std::system(("gio launch '" + entry_path + "'").c_str()), 0) << read(entry_path);
        for (int waited = 0; !exists(mark) && waited < 30000; waited += 10) usleep(10000);
        EXPECT_EQ(read(mark), home() + c.dir + "/KIV1APP.EXE");
    }
    unsetenv("KIV_START_MARK");
}

// start_over leaves the log and the installed files in place, so the second run meets the first
// one's files and its three commands follow the first three in the log.
TEST_F(InstallerTest, SecondInstallationSendsTheSameCommands) {
    run({[](HWND d) { headless::press(d, IDOK); }});
    start_over();
    run({[](HWND d) { headless::press(d, IDOK); }});
    const std::vector<std::string> log = progman_log();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), std::vector<std::string>(log.begin() + 3, log.end()));
    EXPECT_EQ(box_texts().back(), kDone);
}

// A source file missing, empty or no file at all (a FIFO would hold the installer until someone
// writes to it) is reported before the progress window and before any copy.
TEST_F(InstallerTest, UnreadableSourceStopsBeforeCopying) {
    enum class Source { Missing, Empty, Fifo, Directory };
    struct Case {
        const char* name;
        Source source;
    } cases[] = {{"KIV1APP.E__", Source::Missing}, {"KIV1.H__", Source::Missing}, {"KIV1.H__", Source::Empty},
                 {"KIV1APP.E__", Source::Fifo},    {"KIV1.H__", Source::Directory}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(int(c.source)));
        headless::reset();
        reset_installer_state();
        for (const char* name : {"KIV1APP.E__", "KIV1.H__"}) fs::remove_all(disk() + "/" + name);
        write(disk() + "/KIV1APP.E__", program);
        write(disk() + "/KIV1.H__", help);
        const std::string file = disk() + "/" + c.name;
        fs::remove(file);
        if (c.source == Source::Empty) write(file, "");
        if (c.source == Source::Fifo) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        if (c.source == Source::Directory) fs::create_directory(file);
        run({[](HWND d) { headless::press(d, IDOK); }});
        const std::string disk_dos = kernel::to_dos_path(disk());
        ASSERT_EQ(box_texts().size(), 1u);
        EXPECT_EQ(box_texts()[0], "Datei kann nicht gelesen werden: <" + disk_dos + "\\" + c.name + ">");
        EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONSTOP);
        EXPECT_TRUE(fs::is_empty(home() + "/OXA_KIV"));
        // Nothing but the background has drawn: no progress window.
        for (HWND h = 1; h < 200; ++h) {
            if (h != headless::main_window()) {
                EXPECT_TRUE(headless::draw_ops(h).empty()) << h;
            }
        }
        EXPECT_TRUE(progman_log().empty());
    }
}

// Menu folders that cannot be written: the program manager does not run. The files stay, the
// group message comes, the final message does not.
TEST_F(InstallerTest, UnwritableMenuFoldersGiveTheGroupMessage) {
    const char* folders[] = {"/.local/share/applications", "/.local/share/desktop-directories", "/.config/menus"};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        start_over();
        // Both trees go first, or the file left by the case before would still block its folder.
        // Only the parent is made again, so that a plain file can take the folder's name.
        fs::remove_all(home() + "/.local");
        fs::remove_all(home() + "/.config");
        fs::create_directories(fs::path(home() + folder).parent_path());
        write(home() + folder, "a file where the folder would be");
        run({[](HWND d) { headless::press(d, IDOK); }});
        EXPECT_EQ(read(home() + "/OXA_KIV/KIV1APP.EXE"), program);
        EXPECT_EQ(read(home() + "/OXA_KIV/KIV1.HLP"), help);
        ASSERT_EQ(box_texts().size(), 1u);
        EXPECT_EQ(box_texts()[0], "Programmgruppe kann nicht erzeugt werden.");
        EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_TRUE(progman_log().empty());
    }
}

TEST_F(InstallerTest, TargetFileThatCannotBeWritten) {
    // This makes OXA_KIV as well, so the target directory already exists and only the second file
    // fails to open.
    fs::create_directories(home() + "/OXA_KIV/KIV1.HLP"); // a directory in the file's place
    run({[](HWND d) { headless::press(d, IDOK); }});
    ASSERT_EQ(box_texts().size(), 1u);
    // The literal is split after \xF6 because the f that follows is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ(box_texts()[0], "Datei kann nicht ge\xF6" "ffnet werden: <C:\\OXA_KIV\\KIV1.HLP>");
    EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(read(home() + "/OXA_KIV/KIV1APP.EXE"), program); // the first file stays
    EXPECT_TRUE(progman_log().empty());
}

TEST_F(InstallerTest, FullDiskGivesTheWriteMessage) {
    fs::create_directories(home() + "/OXA_KIV");
    // Opening the link succeeds and only writing fails, which leads to the write message instead
    // of the open message.
    fs::create_symlink("/dev/full", home() + "/OXA_KIV/KIV1APP.EXE"); // every write: no space left
    run({[](HWND d) { headless::press(d, IDOK); }});
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0], "Datei kann nicht geschrieben werden: <C:\\OXA_KIV\\KIV1APP.EXE>");
    EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_FALSE(exists(home() + "/OXA_KIV/KIV1.HLP")); // the copy stopped there
    EXPECT_TRUE(progman_log().empty());
}
