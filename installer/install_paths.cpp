// The installer's pure work: directory completion, the disk's directory, the bar and the block.
#include "installer/installer.h"

#include <algorithm>
#include <cctype>

std::string complete_directory(const std::string& text, char windrive) {
    std::string dir = text;
    if (!(dir.size() >= 2 && std::isalpha(uint8_t(dir[0])) && dir[1] == ':')) dir = std::string(1, windrive) + ":" + dir;
    if (dir.back() != ':' && dir.back() != '\\') dir += '\\';
    return dir;
}

std::string source_directory(const std::string& module_name, char windrive) {
    std::string dir;
    if (size_t slash = module_name.rfind('\\'); slash != std::string::npos) dir = module_name.substr(0, slash);
    else if (size_t colon = module_name.rfind(':'); colon != std::string::npos) dir = module_name.substr(0, colon + 1);
    if (!dir.empty() && dir.back() == ':') dir += '\\';
    return complete_directory(dir, windrive);
}

int bar_width(uint32_t copied, uint32_t total) {
    if (total == 0 || total < copied) return 400;
    // 64 bits: copied × 400 leaves 32 bits from 10.7 MB on.
    return int(uint64_t(copied) * 400u / total);
}

// A pause of 700 ms after every block keeps the bar moving in visible steps; about 24 blocks
// for the whole disk keep the installation well under half a minute.
uint32_t copy_block_size(uint32_t total) { return std::max<uint32_t>(4096, total / 24); }
