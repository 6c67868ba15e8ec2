// kivtool on files that are no recordings and on names that are no files: a clear answer, never a
// hang, never the whole of a device or a huge file in memory.
#include "tests/analyser/file_fixture.h"

#include "tests/tool_run.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class KivtoolFiles : public FileTest {};

// Every verb that shows a recording checks it as `check` does: a file that is none is refused.
TEST_F(KivtoolFiles, ShowingVerbsRefuseAFileThatIsNoRecording) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a text file", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n",
         "the file ends inside its header"},
        {"an empty file", "", "the file ends inside its header"},
        {"a cut body", "\\\\\\\\\0"s + "abcdefg", "the body is 7 bytes long, not a multiple of 5"},
    };
    for (const Case& c : cases) {
        write(path("x.erl"), c.bytes);
        for (const char* verb : {"info", "csv", "json"}) {
            SCOPED_TRACE(std::string(verb) + " on " + c.what);
            ToolRun r = kivtool(std::string(verb) + " " + path("x.erl"));
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out.rfind("kivtool: " + path("x.erl") + " is not a recording: " + c.reason, 0), 0u) << r.out;
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "nothing but the reason: " << r.out;
        }
        EXPECT_EQ(kivtool("check " + path("x.erl")).status, 1) << c.what;
    }
}

// A FIFO, a device, a directory or a file far larger than any recording: every verb that reads a
// file says why it cannot, at once.
TEST_F(KivtoolFiles, EveryVerbTakesOnlyARegularFileOfSensibleSize) {
    const std::string fifo = path("fifo.erl"), zero = path("zero.erl"), sub = path("sub.erl"), big = path("big.erl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    write(big, "");
    ASSERT_EQ(truncate(big.c_str(), 2 << 20), 0); // sparse: 2 MiB of 0 bytes
    struct Case {
        std::string file;
        const char* reason;     // for the verbs of recordings
        const char* cst_reason; // for cst
    } cases[] = {
        {fifo, "Not a regular file", "Not a regular file"},
        {zero, "Not a regular file", "Not a regular file"},
        {sub, "Is a directory", "Is a directory"},
        // A channel status file is read as the program reads it: the comment, then a bounded body.
        {big, "File too large", nullptr},
    };
    for (const Case& c : cases) {
        for (const char* verb : {"info", "csv", "json", "check", "cst"}) {
            SCOPED_TRACE(std::string(verb) + " on " + c.file);
            const bool is_cst = std::string(verb) == "cst";
            const char* reason = is_cst ? c.cst_reason : c.reason;
            ToolRun r = kivtool(std::string(verb) + " " + c.file, 60);
            EXPECT_EQ(r.status, 1);
            if (reason) EXPECT_EQ(r.out, "kivtool: cannot read " + c.file + ": " + reason + "\n");
            else EXPECT_EQ(r.out, "kivtool: " + c.file + ": the format line names neither Consumer nor Professional\n");
        }
    }
}

} // namespace
