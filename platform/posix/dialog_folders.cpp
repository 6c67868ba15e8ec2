// The file dialogs' folder per kind of file, in "folders.ini" beside KIV1.INI.
#include "platform/posix/dialog_folders.h"

#include "platform/kernel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

namespace dialog_folders {
namespace {

// Keeps a small map from file extension to folder in a text file that is read afresh on each call,
// so nothing is cached between dialogs. A dialog's filter pattern is first reduced to a kind,
// which then serves as the key for looking up or storing a folder. Storing rereads the map,
// changes one entry and replaces the whole file.
constexpr size_t kMaxFileSize = 64 * 1024;

std::string file_path() { return kernel::windows_directory() + "/" + kFileName; }

std::map<std::string, std::string> read_all() {
    std::map<std::string, std::string> folders;
    std::string text;
    if (!kernel::read_regular_file(file_path(), kMaxFileSize, text)) return folders;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        // Skips lines without a key or without an absolute folder. The first "=" splits the line,
        // so a folder may itself contain one.
        if (eq == 0 || eq == std::string::npos || eq + 1 >= line.size() || line[eq + 1] != '/') continue;
        folders[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return folders;
}

bool is_directory(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string kind_of(const char* pattern) {
    if (!pattern || std::strncmp(pattern, "*.", 2) != 0) return {};
    std::string ext = pattern + 2;
    // Refuses "=" and newline, which would break the file's lines, and patterns such as "*.tar.gz"
    // or "*.a;*.b".
    if (ext.empty() || ext.find_first_of("*?.;=/ \n") != std::string::npos) return {};
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::string start_folder(const std::string& kind) {
    if (kind.empty()) return {};
    const auto folders = read_all();
    auto it = folders.find(kind);
    return it != folders.end() && is_directory(it->second) ? it->second : std::string();
}

void remember(const std::string& kind, const std::string& chosen_file) {
    size_t slash = chosen_file.rfind('/');
    if (kind.empty() || chosen_file.empty() || chosen_file[0] != '/' || slash == std::string::npos) return;
    std::string folder = slash == 0 ? "/" : chosen_file.substr(0, slash);
    if (folder.find_first_of("\r\n") != std::string::npos) return; // one line per kind
    auto folders = read_all();
    // For a new kind the lookup inserts an empty string, which never equals a folder, so only an
    // unchanged folder skips the write.
    if (folders[kind] == folder) return;
    folders[kind] = folder;
    std::string text;
    for (const auto& [k, f] : folders) text += k + "=" + f + "\n";
    kernel::replace_file(file_path(), text.data(), text.size());
}

} // namespace dialog_folders
