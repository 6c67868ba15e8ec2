// The statistics dialog ("STATISTICSBOX"); its Comment button opens the comment dialog.
#pragma once

#include "platform/types.h"

// Shows the statistics of the recording and edits its title and source.
int STATISTICS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
