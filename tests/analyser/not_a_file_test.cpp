// Opening something that is not a file as an analyser or channel status file: a FIFO without a
// writer and a device that never ends are refused at once with a message, and nothing changes.
#include "analyser/recording_document.h"
#include "chstatus/cst_document.h"
#include "document/file_commands.h"
#include "tests/analyser/file_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(FileTest, AFifoOrADeviceIsNoFile) {
    struct Case {
        const char* name;
        uint16_t function;
        const DocumentKind* kind;
    } cases[] = {
        {"x.erl", FUNC_FILEVIEWER, &kRecordingDocument},
        {"x.cst", FUNC_MODIFIER, &kChannelStatusDocument},
    };
    for (const Case& c : cases) {
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fifo ? " as a FIFO" : " as /dev/zero"));
            const std::string file = path(c.name);
            unlink(file.c_str());
            if (fifo) ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            else ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0);
            program.functsel = c.function;
            std::strcpy(files.CurFileName, "keep.erl");
            const size_t boxes = headless::message_boxes().size();
            EXPECT_FALSE(Open_Path(window(), *c.kind, file, c.name));
            ASSERT_EQ(headless::message_boxes().size(), boxes + 1);
            EXPECT_EQ(headless::message_boxes().back().text, "Could not read " + file + ": Not a regular file");
            EXPECT_STREQ(files.CurFileName, "keep.erl");
        }
    }
}

} // namespace
