// What the file commands, the comment box and the hardcopy need to know of the running function:
// the kind of its document, its comment and whether a start file opens in it. The function
// table knows them; the shell installs its answer at start, so the layers below it can ask.
#pragma once

#include "base/program.h"
#include "document/document_kind.h"

#include <cstdint>

struct FunctionFacts {
    const DocumentKind* document = nullptr; // what Open and Save read and write; nullptr: no file
    uint16_t comment = kFunctionCount;      // the entry of Comments it has; kFunctionCount: none
    bool start_file = false;                // a file named at the program's start opens in it
};
// The facts of function value n; for a value outside 0 ... 6 (or without a shell) the defaults.
FunctionFacts Function_Facts(uint16_t n);
// The running function's (functsel) facts.
FunctionFacts Current_Facts();
// The shell's answer to Function_Facts; nullptr: the defaults.
void Set_FactsAnswer(FunctionFacts (*facts_of)(uint16_t n));
