// The program manager's conversations and its execute commands, carried out on the desktop's
// applications menu. Every command received is appended as a line to the file that
// $KIV1_PROGMAN_LOG names, when it is set, so that one can see what a program asked for.
#include "platform/progman.h"
#include "platform/core/ansi_text.h"
#include "platform/drives.h"
#include "platform/posix/desktop_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace progman {
namespace {

struct Conversation {
    uint32_t instance = 0;
    std::string group; // the group that the last CreateGroup or ShowGroup named
};

struct Exchange {
    std::set<uint32_t> instances;
    std::map<HCONV, Conversation> conversations;
    uint32_t next_instance = 1;
    HCONV next_conversation = 1;
};
Exchange& exchange() {
    static Exchange e;
    return e;
}

void log_command(const std::string& text) {
    const char* path = std::getenv("KIV1_PROGMAN_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", text.c_str());
        std::fclose(f);
    }
}

bool is_file(const std::string& path) {
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joined(const std::vector<std::string>& args, size_t first, size_t count) {
    std::string out;
    for (size_t i = first; i < first + count && i < args.size(); ++i) out += (i > first ? "," : "") + args[i];
    return out;
}

// AddItem(CmdLine,Name,IconPath,IconIndex,X,Y,DefDir,HotKey,Minimize). The command line is the
// program's path. A path that holds commas splits into more fields than there are: the program
// is then the shortest run of fields naming an existing file, and the working directory takes
// the commas left over.
void add_item(const Conversation& c, const std::vector<std::string>& args) {
    if (c.group.empty() || args.empty()) return;
    const size_t extra = args.size() > 9 ? args.size() - 9 : 0;
    size_t in_program = 0;
    for (size_t k = 0; k <= extra; ++k)
        if (is_file(kernel::to_unix_path(joined(args, 0, k + 1)))) {
            in_program = k;
            break;
        }
    const std::string program = kernel::to_unix_path(joined(args, 0, in_program + 1));
    if (!is_file(program)) return; // a bad path: nothing to start
    const size_t at = in_program + 1;
    std::string name = at < args.size() ? args[at] : std::string();
    const std::string dir_text = joined(args, at + 5, 1 + extra - in_program);
    const std::string dir = dir_text.empty() ? std::string() : kernel::to_unix_path(dir_text);
    if (name.empty()) name = program.substr(program.rfind('/') + 1);
    desktop_menu::add_item(ansi_to_utf8(c.group.c_str()), ansi_to_utf8(name.c_str()), program, dir);
}

void carry_out(Conversation& c, const std::string& text) {
    desktop_menu::Command command;
    if (!desktop_menu::parse_command(text, &command)) return;
    const std::string& verb = command.verb;
    const std::string first = command.args.empty() ? std::string() : command.args[0];
    if (strcasecmp(verb.c_str(), "CreateGroup") == 0 && !first.empty()) {
        c.group = first;
        desktop_menu::create_group(ansi_to_utf8(first.c_str()));
    } else if (strcasecmp(verb.c_str(), "ShowGroup") == 0 && !first.empty()) {
        c.group = first; // the menu shows its folders itself: nothing to open
    } else if (strcasecmp(verb.c_str(), "AddItem") == 0) {
        add_item(c, command.args);
    }
}

} // namespace

int initialize(uint32_t* instance, uint32_t flags) {
    if (!instance || !(flags & APPCMD_CLIENTONLY)) return DMLERR_INVALIDPARAMETER; // a client only
    Exchange& e = exchange();
    if (*instance == 0) *instance = e.next_instance++;
    e.instances.insert(*instance);
    return DMLERR_NO_ERROR;
}

HCONV connect(uint32_t instance, const char* service, const char* topic) {
    Exchange& e = exchange();
    if (!e.instances.count(instance) || !service || !topic) return 0;
    if (strcasecmp(service, "PROGMAN") != 0 || strcasecmp(topic, "PROGMAN") != 0) return 0;
    if (!desktop_menu::folders_writable()) return 0;
    const HCONV h = e.next_conversation++;
    e.conversations[h] = {instance, {}};
    return h;
}

bool execute(HCONV conversation, const void* data, size_t size, uint32_t) {
    Exchange& e = exchange();
    auto it = e.conversations.find(conversation);
    if (it == e.conversations.end() || !data || size == 0) return false;
    const char* text = static_cast<const char*>(data);
    const std::string command(text, strnlen(text, size));
    log_command(command);
    carry_out(it->second, command);
    return true;
}

void disconnect(HCONV conversation) { exchange().conversations.erase(conversation); }

void uninitialize(uint32_t instance) {
    Exchange& e = exchange();
    e.instances.erase(instance);
    std::erase_if(e.conversations, [instance](const auto& c) { return c.second.instance == instance; });
}

} // namespace progman
