// kivtool on error and level files: the figures of the statistics, the steps, and the check.
#include "tests/analyser/file_fixture.h"

#include "tests/tool_run.h"

#include <cstdlib>

namespace {

// Adds nothing to FileTest; the separate name only groups these tests, which take their paths and
// fixture bytes from the base class.
class Kivtool : public FileTest {};

TEST_F(Kivtool, InfoPrintsTheStatisticsDialogsFigures) {
    ToolRun r = kivtool(std::string(KIV_TEST_DATA) + "/recording.erl");
    EXPECT_EQ(r.status, 2) << "a file without a verb is no command";
    r = kivtool("info " + std::string(KIV_TEST_DATA) + "/recording.erl");
    EXPECT_EQ(r.status, 0);
    // The figures can be traced to the steps in the CSV test below: step 0 gives No Lock, step 4
    // the Biph., Parity, CRC and Not Valid counts, step 2 both overs. Step 2 also holds the
    // maxima, 0.000 and -0.075, shown here with one decimal as 0.0 and -0.1.
    EXPECT_EQ(r.out, "Title:                                 Line check\n"
                     "                                       Studio 2\n"
                     "Comment:                               Left feed noisy\n"
                     "                                       recheck cable\n"
                     "Date and Time:                         05.03.96, 9:07\n"
                     "Source:                                CD player\n"
                     "Number of Fullscale samples for over:   2\n"
                     "Term:                                  0:00:05\n"
                     "Maximum Level Left / Right:            0.0dB / -0.1dB\n"
                     "Number of incorrect timesteps\n"
                     "  No Lock:                             1\n"
                     "  Biph. Error:                         1\n"
                     "  Parity Error:                        1\n"
                     "  CRC-Error:                           1\n"
                     "  Not Valid:                           1\n"
                     "  Over Left:                           1\n"
                     "  Over Right:                          1\n");
}

TEST_F(Kivtool, CsvHasOneLinePerStepWithEmptyLevelsForNoData) {
    // The clock time comes from the date and time text, the local time of the recording's start.
    const char* tz = std::getenv("TZ");
    // Copied before setenv, which may overwrite or move the text getenv points to. After that tz
    // serves only to tell whether the variable was set.
    const std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    ToolRun r = kivtool("csv " + std::string(KIV_TEST_DATA) + "/recording.erl");
    // An unset TZ is removed again, not left as an empty string, so later tests in this process
    // see the environment as it was.
    if (tz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    EXPECT_EQ(r.status, 0);
    // With TZ at UTC, 05.03.96, 9:07 becomes 1996-03-05T09:07:00Z and each step adds one second.
    // Steps 1 and 3 have no levels but keep their row, flags and time.
    EXPECT_EQ(r.out, "time,left_dbfs,right_dbfs,no_lock,biphase,parity,crc,validity,over_left,over_right,utc\n"
                     "0:00:00,-10.000,-10.500,1,0,0,0,0,0,0,1996-03-05T09:07:00Z\n"
                     "0:00:01,,,0,0,0,0,0,0,0,1996-03-05T09:07:01Z\n"
                     "0:00:02,0.000,-0.075,0,0,0,0,0,1,1,1996-03-05T09:07:02Z\n"
                     "0:00:03,,,0,0,0,0,0,0,0,1996-03-05T09:07:03Z\n"
                     "0:00:04,-30.000,-29.500,0,1,1,1,1,0,0,1996-03-05T09:07:04Z\n");
}

TEST_F(Kivtool, JsonCarriesTextsStatisticsAndSteps) {
    ToolRun r = kivtool("json " + std::string(KIV_TEST_DATA) + "/recording.erl");
    EXPECT_EQ(r.status, 0);
    // Each fragment is searched for on its own, so their order and the other fields are left open.
    // The maximum keeps its three decimals, and missing levels are null.
    for (const char* want : {"\"title\": \"Line check\\r\\nStudio 2\"", "\"term\": 5,", "\"max_level_right\": -0.075,",
                             "\"error_counts\": {\"no_lock\": 1,", "{\"time\": 1, \"left\": null, \"right\": null, \"errors\": []}",
                             "\"errors\": [\"over_left\", \"over_right\"]"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want;
}

TEST_F(Kivtool, CheckTellsWhatIsWrong) {
    using namespace std::string_literals;
    const std::string ok = fixture("recording.erl");
    struct Case {
        std::string bytes;
        int status;
        const char* says;
    };
    // The s suffix keeps the 0 byte that ends the header; four backslashes before it separate five
    // empty texts. The sizes sit just past the limits: 25 + 3 = 28 body bytes, 256 title
    // characters, and 30405 = 5 * 6081 bytes, one entry above 6080.
    const Case cases[] = {
        {ok, 0, "well formed, 5 entries (0:00:05)"},
        {"\\\\\\\\\0"s, 0, "well formed, 0 entries"},
        {ok + "abc", 1, "the body is 28 bytes long, not a multiple of 5"},
        {"T\\C", 1, "the file ends inside its header (after 2 of 5 texts)"},
        {"T\0"s + std::string(10, 'x'), 1, "the header ends after 1 of 5 texts"},
        {"A\\B\\C\\D\\E\\F\0"s, 1, "the header has more than 5 texts"},
        {std::string(256, 't') + "\\\\\\\\\0"s, 1, "the title is longer than 255 characters"},
        {"\\\\\\\\ 12x\0"s, 1, "the over count is longer than 3 characters"},
        {"\\\\\\\\\0"s + std::string(30405, '\1'), 1, "more than 6080 entries"},
    };
    for (const Case& c : cases) {
        write(path("c.erl"), c.bytes);
        ToolRun r = kivtool("check " + path("c.erl"));
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    // An unreadable file gives status 1 just as a malformed one does, so only the message tells
    // them apart.
    ToolRun r = kivtool("check " + path("missing.erl"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("cannot read " + path("missing.erl") + ": No such file or directory"), std::string::npos);
}

} // namespace
