// The text of "KIV1.INI": reading a file's lines into the settings and formatting the settings
// into the file's bytes. Pure: no files are touched here.
#pragma once

#include "base/settings.h"

#include <cstddef>
#include <string>
#include <string_view>

// The longest line that is read, without its line end. A longer line is skipped as a whole, so a
// hand-edited file can neither overflow the line buffer nor have the tail of a line read as a
// line of its own.
constexpr size_t kSettingsLineMax = 255;

// The largest file that is read as "KIV1.INI" (the file as written is about 600 bytes); a larger
// file counts as no file.
constexpr size_t kSettingsFileMax = 64 * 1024;

// Collects the bytes of a file into lines (ending in LF or CR LF) and applies each line.
struct SettingsReader {
    char line[kSettingsLineMax + 1] = {};
    size_t length = 0;
    bool too_long = false; // the current line has passed kSettingsLineMax: skip it
};
void settings_feed(SettingsReader& reader, std::string_view bytes, Settings& s);
// Applies the last line when the file does not end with a line end.
void settings_finish(SettingsReader& reader, Settings& s);

// Applies a whole file's text.
void parse_settings(std::string_view text, Settings& s);
// Applies one line, given without its line end.
void parse_settings_line(std::string_view line, Settings& s);

// The file's bytes: "[Settings]" and the fifteen key lines, each ending in CR LF.
std::string format_settings(const Settings& s);
