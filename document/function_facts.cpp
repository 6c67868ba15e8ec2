// The functions' facts, as the shell answers them.
#include "document/function_facts.h"

namespace {
FunctionFacts (*g_facts_of)(uint16_t) = nullptr;
}

void Set_FactsAnswer(FunctionFacts (*facts_of)(uint16_t n)) { g_facts_of = facts_of; }

FunctionFacts Function_Facts(uint16_t n) { return g_facts_of ? g_facts_of(n) : FunctionFacts{}; }

FunctionFacts Current_Facts() { return Function_Facts(program.functsel); }
