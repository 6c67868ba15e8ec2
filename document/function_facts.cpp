// The running function's facts, as the shell answers them.
#include "document/function_facts.h"

namespace {
FunctionFacts (*g_answer)() = nullptr;
}

void Set_FactsAnswer(FunctionFacts (*answer)()) { g_answer = answer; }

FunctionFacts Current_Facts() { return g_answer ? g_answer() : FunctionFacts{}; }
