// The numbers of the shared resource ids: the templates, the procedures and the help file meet
// on them, so each is fixed here once.
#include "resources/kiv1_ids.h"

#include <gtest/gtest.h>

namespace {

// Compares resource id constants from the shared header with literal numbers, one table row for
// each. Dialog templates, the code that handles their controls and the help file refer to the same
// numbers, so a changed constant would make one side address a control or page the other does not
// have. The table covers control ids and help contexts alike.
TEST(ResourceIds, DialogControlsAndHelpContextsKeepTheirNumbers) {
    // The wanted number is written out as a literal; taking it from the header would compare a
    // constant with itself. When an id is changed on purpose, its row here has to change with it.
    struct Case {
        const char* name;
        uint32_t id, want;
    } cases[] = {
        {"Help button", IDC_HELP, 1063},
        {"COMMENTBOX function", IDC_FUNCTION, 1047},   {"COMMENTBOX notes", IDC_NOTES, 1020},
        {"STATISTICSBOX title", IDC_TITLE, 1053},      {"file name", IDC_FILENAME, 1088},
        {"date and time", IDC_DATETIME, 1051},         {"source", IDC_SOURCE, 1052},
        {"term", IDC_TERM, 1055},                      {"max left", IDC_MAXLEFT, 1056},
        {"max right", IDC_MAXRIGHT, 1067},             {"over text", IDC_OVERTEXT, 1066},
        {"comment button", IDC_COMMENT, 1076},         {"no lock", IDC_COUNT_NOLOCK, 1060},
        {"bi-phase", IDC_COUNT_BIPHASE, 1074},         {"parity", IDC_COUNT_PARITY, 1075},
        {"CRC", IDC_COUNT_CRC, 1058},                  {"validity", IDC_COUNT_VALIDITY, 1059},
        {"over left", IDC_COUNT_OVERLEFT, 1061},       {"over right", IDC_COUNT_OVERRIGHT, 1068},
        {"PAGEBOX font", IDC_PAGE_FONT, 1083},         {"left margin", IDC_PAGE_LEFT, 1081},
        {"right margin", IDC_PAGE_RIGHT, 1078},        {"top margin", IDC_PAGE_TOP, 1079},
        {"bottom margin", IDC_PAGE_BOTTOM, 1080},      {"modifier items", IDC_CM_ITEMS, 1029},
        {"modifier current", IDC_CM_CURRENT, 1030},    {"modifier title", IDC_CM_TITLE, 1032},
        {"modifier both", IDC_CM_BOTH, 1033},          {"consumer", IDC_CM_CONSUMER, 1034},
        {"professional", IDC_CM_PROFESSIONAL, 1035},   {"word length", IDC_CM_WORDLENGTH, 1036},
        {"value", IDC_CM_VALUE, 1040},                 {"format", IDC_CM_FORMAT, 1042},
        {"reliable", IDC_CM_RELIABLE, 1045},           {"help: statistics", HC_STATISTICS, 102},
        {"help: comment", HC_COMMENT, 103},            {"help: page setup", HC_PAGESETUP, 208},
        {"help: channel use", HC_CM_USE, 301},         {"help: first data row", HC_CM_DATA, 318},
        {"help: level meter setup", HC_LMSETUP, 221},  {"help: hardware setup", HC_HWSETUP, 222},
        {"help: window position setup", HC_WINSETUP, 223},
    };
    // EXPECT goes on after a mismatch, so one run names every id that moved.
    for (const Case& c : cases) EXPECT_EQ(c.id, c.want) << c.name;
}

} // namespace
