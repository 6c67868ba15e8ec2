// kivtool's verbs for channel status blocks and ".cst" files.
#include "tools/verbs.h"

const KivtoolVerb kCstVerbs[] = {{nullptr, nullptr, nullptr, nullptr}};
