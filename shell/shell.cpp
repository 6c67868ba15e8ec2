// Shell state.
#include "shell/shell.h"

ShellState shell;

void reset_shell_state() { shell = ShellState{}; }
