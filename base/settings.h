// The settings and their file "KIV1.INI" in the Windows directory.
#pragma once

#include "platform/types.h"

#include <string>

struct Settings {
    uint16_t AlwaysTop = 0;
    uint16_t IgnErr = 0;
    LOGFONT lf;             // display font; the system font until the file is read
    int16_t LMyscmax = 0;   // dB, top of the meter scale
    int16_t LMyscmin = -80; // dB, bottom of the meter scale
    int16_t LMyswitch = -10; // dB, warning level
    uint16_t OverMax = 2;   // full-scale values for an overload
    uint16_t HoldCycles = 40; // peak hold in 1/20 s
    char COMPort[6] = "COM2";
    char COMBaud[6] = "19200";
    uint16_t SafeMode = 1;
    uint16_t ScrSave_deactive = 0;
    RECT Positions[7] = {}; // per function value; no positive width and height: Automatic
    LOGFONT Printfont;
    int16_t Printpage[4] = {10, 10, 10, 10}; // margins in mm: left, top, right, bottom
};
extern Settings settings;
void reset_settings();

// <Windows directory>/KIV1.INI
std::string settings_path();
void ReadSettings();
void WriteSettings();
