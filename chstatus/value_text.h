// A 32-bit value as four two-digit groups, in sample-number form ("12:34:56:78") or time-of-day
// form in hundredths of a second ("23h59m59s99"), and back.
#pragma once

#include <cstdint>

constexpr uint32_t TEXT_VALUE_BAD = 0xFFFFFFFF;

// text: at least 24 bytes. timeformat 0: sample-number form; 1: time form ("Error" from 24 hours).
void Value_Text(uint32_t value, char* text, uint16_t timeformat);
// Reads four decimal numbers, whatever separates them; TEXT_VALUE_BAD when there are fewer, one
// is above 99, or in time form the hours exceed 23 or the minutes or seconds 59.
uint32_t Text_Value(const char* text, uint16_t timeformat);
