// Program groups as folders of the applications menu and items as desktop entries, written as
// the freedesktop menu and desktop entry formats require.
#include "platform/posix/desktop_menu.h"
#include "platform/kernel.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop_menu {
namespace {

// Turns a program group into two files, a directory entry with its name and a menu fragment, and a
// program item into a desktop entry. Nothing links them by path: the fragment includes a category
// derived from the group's name, and an item joins the group by carrying that same category. Names
// pass through file_id for paths and through escape_value for contents. Both writers first make
// sure that all the target folders exist, then replace files whole through the kernel service. The
// command parser stands apart and touches no files.
std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

// The fallback starts with a slash because it is appended directly to the home directory.
std::string xdg(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return v; // relative values are to be ignored
    return home() + fallback;
}

// mkdir -p; true when path is a directory we may write into.
bool make_dirs(const std::string& path) {
    // Each prefix that ends before a slash or at the end of the path is created in turn: "/a/b"
    // makes "/a" at i = 2 and "/a/b" at i = 4. Starting at 1 skips the leading slash, which would
    // give an empty prefix.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports for a plain file, so the last component is checked to be a
    // directory. Creating entries in it takes both write and search permission.
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
}

std::string xml_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

bool write_text(const std::string& path, const std::string& text) {
    return kernel::replace_file(path, text.data(), text.size());
}

// Both the menu's Include rule and an item's Categories key take their value from here; if they
// differed, the item would not show in its group. file_id leaves no ";" that could split the key's
// list.
std::string category(const std::string& group) { return "X-KIV1-" + file_id(group); }

} // namespace

Folders folders() {
    const std::string data = xdg("XDG_DATA_HOME", "/.local/share");
    const std::string config = xdg("XDG_CONFIG_HOME", "/.config");
    return {data + "/applications", data + "/desktop-directories", config + "/menus/applications-merged"};
}

bool folders_writable() {
    const Folders f = folders();
    return make_dirs(f.applications) && make_dirs(f.directories) && make_dirs(f.merged);
}

std::string file_id(const std::string& name) {
    std::string id;
    // Works byte by byte: "My App-2" becomes "My_App-2", and a two-byte UTF-8 letter becomes "__".
    // The test against 0x80 keeps such bytes out even where the locale counts them as letters. No
    // slash or dot survives, so a name cannot lead out of its folder.
    for (char c : name) id += std::isalnum(uint8_t(c)) && uint8_t(c) < 0x80 ? c : c == '-' ? '-' : '_';
    return id.empty() ? "_" : id;
}

std::string escape_value(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a leading space needs "\s", since spaces after the "=" are dropped when the entry
        // is read; later ones stay as they are.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == ' ' && i == 0) out += "\\s";
        else out += c;
    }
    return out;
}

std::string quote_exec_argument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        // For example, a$b%c comes out as "a\$b%%c", quotes included. The doubled "%" keeps it
        // from being read as a field code such as %f.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// GLib looks up the line's first word as a program before it turns "%%" back into "%", and so finds
// no program in a path with a "%"; the shell's command string needs no "%".
std::string exec_line(const std::string& program) {
    if (program.find('%') == std::string::npos) return quote_exec_argument(program);
    // The shell takes the word after its command string as $0, so the path reaches exec as data
    // and is never parsed as shell text. exec lets the program take the shell's place instead of
    // running under it.
    return "sh -c " + quote_exec_argument("exec \"$0\"") + " " + quote_exec_argument(program);
}

std::string group_directory_path(const std::string& group) {
    return folders().directories + "/kiv1-" + file_id(group) + ".directory";
}

std::string group_menu_path(const std::string& group) { return folders().merged + "/kiv1-" + file_id(group) + ".menu"; }

std::string item_entry_path(const std::string& group, const std::string& name) {
    return folders().applications + "/kiv1-" + file_id(group) + "-" + file_id(name) + ".desktop";
}

bool create_group(const std::string& group) {
    if (!folders_writable()) return false;
    // The menu refers to the directory file by name alone, so this id plus ".directory" has to
    // match the last component of group_directory_path.
    const std::string id = "kiv1-" + file_id(group);
    const std::string directory = "[Desktop Entry]\n"
                                  "Type=Directory\n"
                                  "Name=" + escape_value(group) + "\n";
    // Our folder merged into the applications menu: the desktop's menu reader takes a <Menu>
    // root as it is and validates nothing against a document type.
    const std::string menu =
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + xml_text(id) + "</Name>\n"
        "    <Directory>" + xml_text(id) + ".directory</Directory>\n"
        "    <Include>\n"
        "      <Category>" + xml_text(category(group)) + "</Category>\n"
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    // The name file goes first, so the menu is not written when the folder's name could not be.
    return write_text(group_directory_path(group), directory) && write_text(group_menu_path(group), menu);
}

bool add_item(const std::string& group, const std::string& name, const std::string& program,
              const std::string& working_directory) {
    if (!folders_writable() || program.empty()) return false;
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" + escape_value(name) + "\n"
                        "Exec=" + escape_value(exec_line(program)) + "\n";
    if (!working_directory.empty()) entry += "Path=" + escape_value(working_directory) + "\n";
    entry += "Terminal=false\n"
             "Categories=" + category(group) + ";\n";
    return write_text(item_entry_path(group, name), entry);
}

bool parse_command(const std::string& text, Command* command) {
    if (!command || text.size() < 4 || text.front() != '[' || text.back() != ']') return false;
    const size_t open = text.find('(');
    // The closing parenthesis must be the last character before "]", so parentheses inside an
    // argument do no harm: the first "(" and the last ")" delimit the list.
    if (open == std::string::npos || text[text.size() - 2] != ')' || open > text.size() - 2) return false;
    Command c;
    c.verb = text.substr(1, open - 1);
    if (c.verb.empty()) return false;
    // For "[AddItem(a,b)]" the size is 14 and open is 8: the verb is the 7 characters from 1, the
    // body the 14 - 2 - 8 - 1 = 3 characters from 9, "a,b".
    const std::string body = text.substr(open + 1, text.size() - 2 - open - 1);
    std::string arg;
    for (char ch : body) {
        if (ch == ',') {
            c.args.push_back(arg);
            arg.clear();
        } else {
            arg += ch;
        }
    }
    // The text after the last comma is always pushed, so "()" gives one empty argument rather than
    // none, and "(a,)" gives "a" and an empty one.
    c.args.push_back(arg);
    *command = c;
    return true;
}

} // namespace desktop_menu
