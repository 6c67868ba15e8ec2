// Settings variables and their defaults.
#include "shell/settings.h"

Settings settings;

void reset_settings() { settings = Settings{}; }
