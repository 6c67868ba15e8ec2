// The choice of port and download rate in a Hardware Setup dialog: the drop-down lists of the
// ports and rates, and what is selected in them.
#pragma once

#include "base/settings.h"
#include "platform/types.h"

// Fills the port list (COM1 to COM4) and the rate list (9600, 19200) and selects the entries that
// begin with COMPort and COMBaud (none when there is no such entry).
void Port_FillChoice(HWND hDlg);
// The entries selected in both lists; false after the warning "Wrong data selection!" when a list
// has none.
bool Port_Selection(HWND hDlg, char (&port)[sizeof Settings::COMPort], char (&baud)[sizeof Settings::COMBaud]);
// OK of the dialog: the selection becomes COMPort and COMBaud; false, nothing changed, without one.
bool Port_TakeChoice(HWND hDlg);
