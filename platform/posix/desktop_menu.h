// The desktop's applications menu as program manager: groups become menu folders merged into the
// applications menu, items desktop entries; and the execute commands it understands.
#pragma once

#include <string>
#include <vector>

namespace desktop_menu {

struct Folders {
    std::string applications; // $XDG_DATA_HOME/applications: the desktop entries
    std::string directories;  // $XDG_DATA_HOME/desktop-directories: the folders' names
    std::string merged;       // $XDG_CONFIG_HOME/menus/applications-merged: the folders themselves
};
Folders folders();
// Creates the folders where missing; false when one of them cannot be written.
bool folders_writable();

// File names made of a group or item name: letters, digits and "-" stay, anything else is "_".
std::string file_id(const std::string& name);
// A string value of a desktop entry: backslash, newline, tab and return escaped, a leading space
// as "\s".
std::string escape_value(const std::string& text);
// One argument of an Exec key before the value's own escaping: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash and '%' doubled.
std::string quote_exec_argument(const std::string& argument);
// The Exec key's command line (before the value's escaping) that starts program: the quoted path,
// or for a path with a "%", which GLib would not find, the shell started with it as its argument.
std::string exec_line(const std::string& program);

// Writes the folder's name file and its menu file.
bool create_group(const std::string& group);
// Writes the desktop entry of an item in the group: program and working directory are Linux paths.
bool add_item(const std::string& group, const std::string& name, const std::string& program,
              const std::string& working_directory);
std::string item_entry_path(const std::string& group, const std::string& name);
std::string group_directory_path(const std::string& group);
std::string group_menu_path(const std::string& group);

// "[Verb(arg,arg,...)]": the verb and the text between its parentheses split at every comma
// (paths may hold quotes and parentheses, so neither is special). false for anything else.
struct Command {
    std::string verb;
    std::vector<std::string> args;
};
bool parse_command(const std::string& text, Command* command);

} // namespace desktop_menu
