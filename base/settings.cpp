// The settings variables with their defaults, and reading and writing "KIV1.INI".
#include "base/settings.h"

#include "base/settings_file.h"
#include "platform/kernel.h"


Settings settings;

void reset_settings() { settings = Settings{}; }

std::string settings_path() { return kernel::windows_directory() + "/KIV1.INI"; }

// A missing or unreadable file leaves every variable as it is. So does anything that is not a
// regular file of a sensible size (a FIFO would block the start, /dev/zero would never end).
void ReadSettings() {
    std::string text;
    if (!kernel::read_regular_file(settings_path(), kSettingsFileMax, text)) return;
    parse_settings(text, settings);
}

// The file is replaced as a whole: a crash or a full disk leaves the previous file in place.
// A file that cannot be written costs only this run's settings; nothing is shown. A file its
// owner made read-only is kept as it is, and so is a Windows directory made read-only (the
// superuser could still replace the file in it).
void WriteSettings() {
    const std::string windir = kernel::windows_directory();
    if (kernel::file_is_read_only(settings_path()) || kernel::file_is_read_only(windir)) return;
    // The directory comes with the first file written into it.
    kernel::make_directories(windir);
    std::string bytes = format_settings(settings);
    kernel::replace_file(settings_path(), bytes.data(), bytes.size());
}
