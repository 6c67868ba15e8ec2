// The installer tests' temporary world.
#include "installer_fixture.h"
#include "platform/drives.h"
#include "resources/kivsetup_resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A seed gives the same bytes in every run, and different seeds keep the two files' contents
// apart. The product wraps at 32 bits; seed 1 starts with 0xC6, the low byte of 1103527590 >> 16.
std::string bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return s;
}

} // namespace

void InstallerTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "kivsetup-XXXXXX").string();
    // mkdtemp writes the chosen name into pattern itself, so root is taken only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    for (const char* dir : {"/home", "/disk", "/d", "/e"}) fs::create_directories(root + dir);
    // Home and the XDG folders lead into the temporary root, so that the menu files land there and
    // not in the user's own folders.
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_DATA_HOME", (home() + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home() + "/.config").c_str(), 1);
    setenv("KIV1_WINDIR", (home() + "/windows").c_str(), 1);
    setenv("KIV1_DRIVE_D", (root + "/d").c_str(), 1);
    setenv("KIV1_DRIVE_E", (root + "/e").c_str(), 1);
    setenv("KIV1_PROGMAN_LOG", (root + "/progman.log").c_str(), 1);
    // The progress window's test counts on these sizes: 105000 bytes together.
    program = bytes(100000, 1);
    help = bytes(5000, 2);
    write(disk() + "/KIV1APP.E__", program);
    write(disk() + "/KIV1.H__", help);
    write(disk() + "/kivsetup", "");
    kernel::set_module_file_name(disk() + "/kivsetup");
    headless::reset();
    headless::use_fake_clock(1000);
    reset_installer_state();
}

// Keeps the files, the environment and progman.log, so a test can install again over an earlier
// run.
void InstallerTest::start_over() {
    headless::reset();
    headless::use_fake_clock(0);
    reset_installer_state();
}

void InstallerTest::TearDown() {
    headless::reset();
    reset_installer_state();
    kernel::set_module_file_name("");
    for (const char* v : {"KIV1_WINDIR", "KIV1_DRIVE_D", "KIV1_DRIVE_E", "KIV1_PROGMAN_LOG"}) unsetenv(v);
    // Leaves the temporary tree before it is removed, in case the current directory lies inside
    // it.
    [[maybe_unused]] int ignored = chdir("/");
    std::error_code ec;
    fs::remove_all(root, ec);
}

void InstallerTest::run(std::vector<headless::DialogScript> dialogs) {
    // The scripts must be queued before WinMain, which returns only when the installation is over.
    // It gives 0 after a cancelled or failed one too, so the tests tell the outcomes apart by
    // boxes and files.
    for (auto& script : dialogs) headless::script_dialog("InstallDialog", std::move(script));
    EXPECT_EQ(WinMain(1, 0, "", SW_SHOWNORMAL), 0);
}

headless::DialogScript InstallerTest::type_and_ok(const std::string& text) {
    // The text is captured by value because the script runs later, inside WinMain.
    return [text](HWND d) {
        headless::type(d, IDC_INSTALL_DIR, text.c_str());
        headless::press(d, IDOK);
    };
}

std::vector<std::string> InstallerTest::progman_log() const {
    std::vector<std::string> lines;
    std::istringstream in(read(root + "/progman.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> InstallerTest::box_texts() const {
    std::vector<std::string> texts;
    for (const auto& b : headless::message_boxes()) texts.push_back(b.text);
    return texts;
}

// A file that cannot be opened reads as empty, so a missing log gives progman_log no lines.
std::string InstallerTest::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void InstallerTest::write(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// stat follows symbolic links, so a dangling one counts as absent.
bool InstallerTest::exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}
