// Program groups: a client's conversation with the program manager, which takes execute commands
// as text ("[CreateGroup(OXA-EVAL)]") and carries them out on its own time. Here the program
// manager is the desktop's applications menu (freedesktop menus and desktop entries).
#pragma once

#include <cstddef>
#include <cstdint>

namespace progman {

using HCONV = uint32_t; // 0: no conversation

constexpr uint32_t APPCMD_CLIENTONLY = 0x00000010;
constexpr uint32_t TIMEOUT_ASYNC = 0xFFFFFFFF;
constexpr int DMLERR_NO_ERROR = 0, DMLERR_INVALIDPARAMETER = 0x4006;

// Registers the program as a client of the exchange; *instance gets its identifier.
int initialize(uint32_t* instance, uint32_t flags);
// A conversation with the server of that service and topic, or 0 when none answers: the program
// manager ("PROGMAN"/"PROGMAN") does not run when it cannot write the menu folders.
HCONV connect(uint32_t instance, const char* service, const char* topic);
// Starts an execute transaction with data (the command text and its terminating zero). With
// TIMEOUT_ASYNC the call returns once the command is handed over, and its outcome is not
// reported. false when the transaction could not be started.
bool execute(HCONV conversation, const void* data, size_t size, uint32_t timeout);
void disconnect(HCONV conversation);
void uninitialize(uint32_t instance);

} // namespace progman
