// Link state.
#include "link/link.h"

LinkState com;

void reset_link_state() { com = LinkState{}; }
