// The measuring program's resource ids: menu commands, dialog controls and help contexts. The
// resource templates, the window and dialog procedures and the tests all take them from here.
#pragma once

#include <cstdint>

// Menu commands of "MainMenu"
constexpr uint16_t IDM_EXIT = 40001, IDM_RMS = 40002, IDM_CHSTATUS = 40003, IDM_MODIFIER = 40004;
constexpr uint16_t IDM_LMSETUP = 40005, IDM_HWSETUP = 40006, IDM_ABOUT = 40007, IDM_ALWAYSTOP = 40008;
constexpr uint16_t IDM_NOOP = 40009, IDM_IGNERR = 40010, IDM_ANALYSER = 40011, IDM_OPEN = 40012;
constexpr uint16_t IDM_SAVE = 40013, IDM_FONTS = 40014, IDM_COMMENT = 40015, IDM_SAVEAS = 40016;
constexpr uint16_t IDM_SAFEMODE = 40017, IDM_SCRSAVE = 40018, IDM_PEAK = 40019, IDM_WINSETUP = 40020;
constexpr uint16_t IDM_STATISTICS = 40021, IDM_HELPCONTENTS = 40022, IDM_PAGESETUP = 40023;
constexpr uint16_t IDM_PRINT = 40024, IDM_HELPFUNCTION = 40025, IDM_FILEVIEWER = 40026;
constexpr uint16_t IDM_OPENSTARTFILE = 40100; // posted to the main window after the start, not in the menu
// The "&Tools" menu, beside the menus above: its commands are numbered from 40200 on.
constexpr uint16_t IDM_CSBITS = 40200; // "Channel Status &Bits..."
constexpr uint16_t IDM_SERIALPORTS = 40201; // "&Serial Ports..."

// Controls shared by the dialogs: IDOK (1) and IDCANCEL (2) come from the platform.
constexpr uint16_t IDC_STATIC = 0xFFFF; // labels and icons that no procedure addresses
constexpr uint16_t IDC_HELP = 1063;     // the "Help" button of every setup and editing dialog

// "HWSetup"
constexpr uint16_t IDC_PORT = 1006, IDC_BAUD = 1007, IDC_TEST = 1046;

// "LMSetup": each value's edit and, right of it, the small scroll bar used as its arrows.
constexpr uint16_t IDC_LMMAX = 1000, IDC_LMMIN = 1001, IDC_LMWARN = 1002, IDC_LMHOLD = 1006, IDC_LMCOUNT = 1024;
constexpr uint16_t IDC_LMMAX_ARROWS = 1003, IDC_LMMIN_ARROWS = 1004, IDC_LMWARN_ARROWS = 1005;
constexpr uint16_t IDC_LMHOLD_ARROWS = 1007, IDC_LMCOUNT_ARROWS = 1025;

// "WINSETUP"
constexpr uint16_t IDC_FUNCTION = 1047, IDC_AUTOMATIC = 1048, IDC_LOCKED = 1049, IDC_LOCKNOW = 1050;

// "COMMENTBOX": the function's name (as in "WINSETUP") and the notes
constexpr uint16_t IDC_NOTES = 1020;

// "STATISTICSBOX"
constexpr uint16_t IDC_TITLE = 1053, IDC_FILENAME = 1088, IDC_DATETIME = 1051, IDC_SOURCE = 1052;
constexpr uint16_t IDC_TERM = 1055, IDC_MAXLEFT = 1056, IDC_MAXRIGHT = 1067, IDC_OVERTEXT = 1066;
constexpr uint16_t IDC_COMMENT = 1076;
// the counts of incorrect steps per error bit
constexpr uint16_t IDC_COUNT_NOLOCK = 1060, IDC_COUNT_BIPHASE = 1074, IDC_COUNT_PARITY = 1075, IDC_COUNT_CRC = 1058,
                   IDC_COUNT_VALIDITY = 1059, IDC_COUNT_OVERLEFT = 1061, IDC_COUNT_OVERRIGHT = 1068;

// "PAGEBOX"
constexpr uint16_t IDC_PAGE_HELP = IDC_HELP, IDC_PAGE_FONT = 1083;
constexpr uint16_t IDC_PAGE_LEFT = 1081, IDC_PAGE_RIGHT = 1078, IDC_PAGE_TOP = 1079, IDC_PAGE_BOTTOM = 1080;
constexpr uint16_t IDC_PAGE_LEFT_TEXT = 1084, IDC_PAGE_RIGHT_TEXT = 1085, IDC_PAGE_TOP_TEXT = 1086,
                   IDC_PAGE_BOTTOM_TEXT = 1087; // the margins' labels

// "ProConBox", "ModifyBox" and "ValueBox" of the modifier
constexpr uint16_t IDC_CM_ITEMS = 1029, IDC_CM_CURRENT = 1030, IDC_CM_TITLE = 1032, IDC_CM_BOTH = 1033,
                   IDC_CM_CONSUMER = 1034, IDC_CM_PROFESSIONAL = 1035, IDC_CM_WORDLENGTH = 1036,
                   IDC_CM_VALUE = 1040, IDC_CM_FORMAT = 1042, IDC_CM_RELIABLE = 1045, IDC_CM_HELP = IDC_HELP;
// The buttons of the "Channel Status Bits" window.
constexpr uint16_t IDC_CB_COPY = 1301, IDC_CB_SAVE = 1302, IDC_CB_AUTOCRCC = 1303;
// The "Serial Ports" dialog (SERIALPORTS).
constexpr uint16_t IDC_SP_PORT = 1320, IDC_SP_NOW = 1321, IDC_SP_NOWSTATE = 1322, IDC_SP_LIST = 1323,
                   IDC_SP_WHY = 1324, IDC_SP_NET = 1325, IDC_SP_REFRESH = 1326;

// Help contexts of "KIV1.HLP". Each function has one page; No Operation has one for the F1 key
// and another for "Current Function...".
constexpr uint32_t HC_NOOP_KEY = 201, HC_NOOP_MENU = 216;
constexpr uint32_t HC_RMS = 210, HC_PEAK = 211, HC_ANALYSER = 212, HC_FILEVIEWER = 213, HC_CHSTATUS = 214,
                   HC_MODIFIER = 215;
constexpr uint32_t HC_LMSETUP = 221, HC_HWSETUP = 222, HC_WINSETUP = 223;
constexpr uint32_t HC_STATISTICS = 102, HC_COMMENT = 103, HC_PAGESETUP = 208;
// The modifier's dialogs: "ProConBox"; "ModifyBox" by row (see ChModify_StateHelp); "ValueBox"
// rows 10 ... 13 from HC_CM_DATA on.
constexpr uint32_t HC_CM_USE = 301, HC_CM_DATA = 318;
// The names the printing and the modifier use.
constexpr uint32_t kHelpPageSetup = HC_PAGESETUP, HELP_CM_USE = HC_CM_USE;
