// Menu and dialog resources of the platform tests.
#pragma once

#include <cstdint>

namespace test_res {
// "TestMenu"
constexpr uint16_t CMD_OPEN = 100, CMD_SAVE = 101, CMD_OPTION = 102;
// "Fields"
constexpr uint16_t ID_EDIT = 200, ID_READONLY = 201, ID_SORTED = 202, ID_DROPDOWN = 203;
constexpr uint16_t ID_RADIO1 = 204, ID_RADIO2 = 205, ID_RADIO3 = 206, ID_CHECK = 207;
constexpr uint16_t ID_DISABLED = 208, ID_ARROWS = 209, ID_RADIO4 = 210;
} // namespace test_res
