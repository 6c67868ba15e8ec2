// Statistics texts shared by the report and the dialog.
#include "analyser/statistics_text.h"

#include "analyser/analyser_state.h"
#include "analyser/file_state.h"

#include <cstdio>
#include <cstring>

std::string Statistics_FileText() {
    if (analyser.AcqState == 1) return "Data acquisition is still running!";
    if (files.ErlNotSaved) return "Data are still not saved!";
    return std::string(files.CurPathName, strnlen(files.CurPathName, sizeof files.CurPathName));
}

std::string Statistics_TermText(uint16_t term) {
    char text[16];
    std::snprintf(text, sizeof text, "%01d:%02d:%02d", term / 3600, term % 3600 / 60, term % 60);
    return text;
}

std::string Statistics_LevelText(uint16_t level) {
    if (level > 6000) return "UFL";
    float d = float(level) / -40.0f;
    if (d > -0.06f) d = 0.0f;
    char text[16];
    std::snprintf(text, sizeof text, "%.1fdB", double(d));
    return text;
}
