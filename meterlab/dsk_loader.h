// The DSK file loader: reads meterlab's DSP program from its DSK file and sends it to the unit.
#pragma once

#include <cstdint>
#include <string>

// The DSK file meterlab loads: "level16.dsk" in the current directory; without one there, the
// file installed with the program; without either, "level16.dsk" (whose opening then fails).
std::string level16_dsk_path();

// Resets the unit and sends the program of the file as a boot stream on the open port, which is set
// to the download mode. 0 when it was sent; 1 when the file cannot be opened (no reset then) or is
// not a valid DSK file (nothing sent), after a message owned by the main window.
int16_t load_DSK(const char* filename);
