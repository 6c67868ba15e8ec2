// The program group: the program manager is asked to create the group "OXA-EVAL" with an item
// that starts the installed program in its directory.
#include "installer/installer.h"

#include <cstring>
#include <string>

progman::HCONV Connect(HWND, const char* service, const char* topic) {
    if (installer.idInst == 0 &&
        progman::initialize(&installer.idInst, progman::APPCMD_CLIENTONLY) != progman::DMLERR_NO_ERROR) {
        installer.idInst = 0;
        return 0;
    }
    return progman::connect(installer.idInst, service, topic);
}

bool Execute(progman::HCONV conversation, const char* command) {
    // The command goes with its terminating zero; its outcome is not awaited.
    return progman::execute(conversation, command, std::strlen(command) + 1, progman::TIMEOUT_ASYNC);
}

void Close(progman::HCONV conversation) {
    if (conversation) {
        progman::disconnect(conversation);
    } else if (installer.idInst) {
        progman::uninitialize(installer.idInst);
        installer.idInst = 0;
    }
}

int CreateProgmanGroup(HWND hwnd) {
    const std::string group = kGroupName;
    const std::string commands[] = {
        "[CreateGroup(" + group + ")]",
        "[ShowGroup(" + group + ",1)]",
        "[AddItem(" + installer.target + "KIV1APP.EXE," + group + ",,,,," + installer.target + ",,)]",
    };
    progman::HCONV conversation = Connect(hwnd, "PROGMAN", "PROGMAN");
    bool started = conversation != 0;
    for (const std::string& command : commands)
        if (started) started = Execute(conversation, command.c_str());
    if (!started)
        user::message_box(hwnd, "Programmgruppe kann nicht erzeugt werden.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (conversation) Close(conversation);
    user::bring_to_top(hwnd);
    user::update_window(hwnd);
    return started ? 1 : 0;
}
