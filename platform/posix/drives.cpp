// The drive map and the installer's file services on DOS paths, over POSIX files.
#include "platform/drives.h"
#include "platform/core/ansi_text.h"
#include "platform/kernel.h"
#include "platform/posix/regular_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kernel {
namespace {

// Translates between DOS paths and Unix paths and runs simple file operations on the result. C is
// the home directory, Z the file system root, and other letters come from environment variables,
// looked up anew on each call. Functions that take a DOS path go through to_unix_path, where an
// empty string means no such drive or no absolute path and becomes their own failure value. The
// read, write, seek and close functions work directly on the descriptors that opening returned.
// This mutex guards the module name override, the one piece of state kept here.
std::mutex g_module_mutex;
std::string g_module_override;

// Drives made for directories whose names the 8-bit set cannot carry, as a substituted drive
// names a directory: letter -> directory.
std::mutex g_subst_mutex;
std::map<char, std::string> g_subst;

bool is_directory(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Without HOME the user database is asked; if that has nothing either, the empty result means
// there is no drive C.
std::string home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// A lone "/" is kept, and an empty path stays empty.
std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The directory the map names for a letter, whether it exists or not.
std::string mapped_directory(char letter) {
    letter = char(std::toupper(uint8_t(letter)));
    if (letter < 'A' || letter > 'Z') return {};
    if (letter == 'C') return without_trailing_slashes(home());
    if (letter == 'Z') return "/";
    const std::string name = std::string("KIV1_DRIVE_") + letter;
    const char* dir = std::getenv(name.c_str());
    if (!dir) {
        std::lock_guard lock(g_subst_mutex);
        auto it = g_subst.find(letter);
        return it == g_subst.end() ? std::string() : it->second;
    }
    if (dir[0] != '/') return {}; // only absolute directories make a drive
    return without_trailing_slashes(dir);
}

// Whether a Linux name reads back from the 8-bit set byte for byte and is one name there: no
// backslash (a separator), no wildcard (which no DOS name holds).
bool carried(const std::string& name) {
    if (name.find_first_of("\\?*") != std::string::npos) return false;
    const std::string ansi = utf8_to_ansi(name);
    return ansi_to_utf8(ansi.c_str(), int(ansi.size())) == name;
}

// The drive for a directory the 8-bit set cannot name: the one it already has, else the last free
// letter (no mapping of its own) from Y down; 0 when every letter is taken.
char subst_drive(const std::string& dir) {
    std::lock_guard lock(g_subst_mutex);
    for (const auto& [letter, d] : g_subst)
        if (d == dir) return letter;
    for (char letter = 'Y'; letter > 'C'; --letter) {
        const std::string name = std::string("KIV1_DRIVE_") + letter;
        if (g_subst.count(letter) || std::getenv(name.c_str())) continue;
        g_subst[letter] = dir;
        return letter;
    }
    return 0;
}

bool has_wildcard(const std::string& dos_name) { return dos_name.find_first_of("?*") != std::string::npos; }

// "C:" and "C:NAME" are refused, as they depend on a current directory per drive, which is not
// kept here.
bool dos_absolute(const std::string& p) {
    return p.size() >= 3 && std::isalpha(uint8_t(p[0])) && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

} // namespace

// A mapped letter whose directory is missing counts as no drive.
std::string drive_root(char letter) {
    std::string dir = mapped_directory(letter);
    return is_directory(dir) ? dir : std::string();
}

std::string to_unix_path(const std::string& dos_path) {
    if (!dos_absolute(dos_path)) return {};
    const std::string root = drive_root(dos_path[0]);
    if (root.empty()) return {};
    // Components between separators; "." stays, ".." leaves one, never above the root.
    std::vector<std::string> parts;
    std::string part;
    bool wildcard = false;
    auto flush = [&] {
        wildcard = wildcard || has_wildcard(part);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(ansi_to_utf8(part.c_str(), int(part.size())));
        }
        part.clear();
    };
    for (size_t i = 3; i < dos_path.size(); ++i) {
        const char c = dos_path[i];
        if (c == '\\' || c == '/') flush();
        else part += c;
    }
    flush();
    // "?" stands in for a character the 8-bit set lacks: such a name is not the one meant.
    if (wildcard) return {};
    std::string path = root == "/" ? std::string() : root;
    for (const std::string& p : parts) path += "/" + p;
    return path.empty() ? "/" : path;
}

std::string to_dos_path(const std::string& unix_path) {
    const std::string path = without_trailing_slashes(unix_path);
    char best = 'Z';
    size_t best_len = 1;
    for (char letter = 'A'; letter <= 'Y'; ++letter) {
        const std::string root = drive_root(letter);
        if (root.empty() || root == "/" || root.size() <= best_len) continue;
        const bool inside = path.compare(0, root.size(), root) == 0 &&
                            (path.size() == root.size() || path[root.size()] == '/');
        if (inside) {
            best = letter;
            best_len = root.size();
        }
    }
    std::string rest = best == 'Z' ? path.substr(path.empty() ? 0 : 1) : path.substr(std::min(best_len + 1, path.size()));
    // A directory whose name the 8-bit set cannot carry (or that holds a backslash) gets a drive
    // of its own, so that the DOS path names it exactly: the deepest such directory of the path.
    std::vector<std::string> names;
    for (size_t from = 0; from <= rest.size() && !rest.empty();) {
        const size_t slash = std::min(rest.find('/', from), rest.size());
        names.push_back(rest.substr(from, slash - from));
        from = slash + 1;
    }
    // A file's own name that the set cannot carry stays as it is shown ("?"): only directories
    // take drives.
    const size_t dirs = !names.empty() && !is_directory(path) ? names.size() - 1 : names.size();
    size_t below = 0; // the names below the substituted directory begin here
    for (size_t i = dirs; i-- > 0;)
        if (!carried(names[i])) {
            below = i + 1;
            break;
        }
    std::string root = best == 'Z' ? std::string() : drive_root(best);
    for (size_t i = 0; i < below; ++i) root += "/" + names[i];
    if (below > 0)
        if (const char letter = subst_drive(root)) {
            best = letter;
            rest.clear();
            for (size_t i = below; i < names.size(); ++i) rest += (rest.empty() ? "" : "/") + names[i];
        }
    for (char& c : rest)
        if (c == '/') c = '\\';
    return std::string(1, best) + ":\\" + utf8_to_ansi(rest);
}

std::string get_windows_directory() { return to_dos_path(windows_directory()); }

std::string get_module_file_name() {
    std::string path;
    {
        std::lock_guard lock(g_module_mutex);
        // Copied under the lock, so the path conversion below runs without holding it.
        path = g_module_override;
    }
    return to_dos_path(path.empty() ? module_file_name() : path);
}

// An empty string removes the override, and get_module_file_name falls back to module_file_name().
void set_module_file_name(const std::string& unix_path) {
    std::lock_guard lock(g_module_mutex);
    g_module_override = unix_path;
}

// Goes to the root of the drive and changes the working directory of the whole process.
bool set_current_drive(char letter) {
    const std::string root = drive_root(letter);
    return !root.empty() && chdir(root.c_str()) == 0;
}

bool change_directory(const char* dos_path) {
    const std::string path = dos_path ? to_unix_path(dos_path) : std::string();
    return !path.empty() && chdir(path.c_str()) == 0;
}

// Creates only the last component; a missing parent or an existing directory gives false.
bool make_directory(const char* dos_path) {
    const std::string path = dos_path ? to_unix_path(dos_path) : std::string();
    return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

HFILE lopen_read(const char* dos_path) {
    const std::string path = dos_path ? to_unix_path(dos_path) : std::string();
    if (path.empty()) return HFILE_ERROR;
    std::string why;
    const int fd = regular_file::open_for_reading(path, why); // a FIFO or a directory is no file to read
    return fd < 0 ? HFILE_ERROR : fd;
}

HFILE lcreat(const char* dos_path) {
    const std::string path = dos_path ? to_unix_path(dos_path) : std::string();
    if (path.empty()) return HFILE_ERROR;
    // Only the path is put in upper case, so the extension passed in must already be.
    auto ends_with = [&](const char* ext) {
        const std::string e = ext;
        if (path.size() < e.size()) return false;
        for (size_t i = 0; i < e.size(); ++i)
            if (std::toupper(uint8_t(path[path.size() - e.size() + i])) != e[i]) return false;
        return true;
    };
    // Programs get execute permission as far as the umask allows. The mode counts only for a new
    // file; an existing one is emptied and keeps its own.
    const mode_t mode = ends_with(".EXE") || ends_with(".COM") ? 0777 : 0666;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    return fd < 0 ? HFILE_ERROR : fd;
}

// Repeats because one read may deliver less than asked. Fewer bytes than count mean the end of the
// file or an error after some data; -1 is returned only when nothing was read.
int32_t lread(HFILE file, void* buffer, int32_t count) {
    if (file < 0 || count < 0 || (!buffer && count > 0)) return -1;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = read(file, static_cast<char*>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += int32_t(n);
    }
    return done;
}

// A failing write gives the bytes written so far, possibly 0, and -1 is kept for bad arguments.
// Callers detect a short write by comparing with count.
int32_t lwrite(HFILE file, const void* buffer, int32_t count) {
    if (file < 0 || count < 0 || (!buffer && count > 0)) return -1;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = write(file, static_cast<const char*>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a full disk: what was written counts
        done += int32_t(n);
    }
    return done;
}

int32_t llseek(HFILE file, int32_t offset, int origin) {
    if (file < 0) return -1;
    // An origin that is neither start nor end counts from the current position.
    off_t at = lseek(file, offset, origin == SEEK_FROM_END ? SEEK_END : origin == SEEK_FROM_START ? SEEK_SET : SEEK_CUR);
    // The result must fit int32_t, so 2147483647 is the last position reported.
    return at < 0 || at > 0x7FFFFFFF ? -1 : int32_t(at);
}

void lclose(HFILE file) {
    if (file >= 0) close(file);
}

} // namespace kernel
