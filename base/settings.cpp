// The settings variables with their defaults, and reading and writing "KIV1.INI".
#include "base/settings.h"

#include "base/settings_file.h"
#include "platform/kernel.h"

#include <cstdio>

Settings settings;

void reset_settings() { settings = Settings{}; }

std::string settings_path() { return kernel::windows_directory() + "/KIV1.INI"; }

// A missing or unreadable file leaves every variable as it is.
void ReadSettings() {
    std::FILE* file = std::fopen(settings_path().c_str(), "rb");
    if (!file) return;
    SettingsReader reader;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) settings_feed(reader, std::string_view(chunk, n), settings);
    settings_finish(reader, settings);
    std::fclose(file);
}

// The file is replaced as a whole: a crash or a full disk leaves the previous file in place.
// A file that cannot be written costs only this run's settings; nothing is shown.
void WriteSettings() {
    std::string bytes = format_settings(settings);
    kernel::replace_file(settings_path(), bytes.data(), bytes.size());
}
