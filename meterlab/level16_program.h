// meterlab's DSP program, the 16-bit peak level meter, in the layout of our DSP programs. The build
// writes these words into "level16.dsk"; kivunit recognises the program by its number.
#pragma once

#include "link/dsp_programs.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dsp {

// Above the numbers of the programs the measuring program carries.
constexpr uint16_t kLevel16 = 0x100;
constexpr size_t kLevel16Words = 256;

constexpr std::array<uint16_t, kLevel16Words> level16_program() {
    return program<kLevel16Words>(kLevel16);
}

} // namespace dsp
