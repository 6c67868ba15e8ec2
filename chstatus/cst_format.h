// The text rows of a channel status file body, written from and read into an output state.
#pragma once

#include "chstatus/chmodify.h"

#include <string>
#include <string_view>

// Appends the empty line, the format line and one line per row of `out`'s format.
void Cst_Write(const OutStateT& out, std::string& text);
// Loads body into `out`: the format line sets the format; each row line found by its label
// replaces the selections or fields it names. Returns false, changing nothing, when the format
// line names neither format.
bool Cst_Read(OutStateT& out, std::string_view body);
