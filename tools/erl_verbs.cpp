// kivtool's verbs for error and level files (".erl").
#include "tools/verbs.h"

const KivtoolVerb kErlVerbs[] = {{nullptr, nullptr, nullptr, nullptr}};
