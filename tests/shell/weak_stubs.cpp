// Temporary stand-ins for services that are being written elsewhere; the real ones replace them.
#include "link/link.h"
#include "platform/kernel.h"

#include <cstdio>
#include <cstdlib>

__attribute__((weak)) std::string kernel::windows_directory() {
    const char* dir = std::getenv("KIV1_WINDIR");
    return dir ? dir : "/nonexistent";
}

__attribute__((weak)) bool kernel::replace_file(const std::string& path, const void* data, size_t size) {
    std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

__attribute__((weak)) int16_t StartCom(HWND) { return 1; }
__attribute__((weak)) void EndComm() {}
__attribute__((weak)) void BootIdle() {}
