// The DSK file loader on a pty: the bytes on the wire, the refusals that send nothing, the
// missing file that does not even reset the unit.
#include "link/boot_stream.h"
#include "link/link.h"
#include "link/word_stream.h"
#include "meterlab/dsk_file.h"
#include "meterlab/dsk_loader.h"
#include "meterlab/level16_program.h"
#include "meterlab/meterlab.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "tests/link/test_support.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace linktest;

namespace {

using Bytes = std::vector<uint8_t>;

// The buffer is made for the whole stream and then cut to what frame() wrote. Cases that use this
// compare the loader with boot::frame; the byte lists written out by hand pin down the format
// itself.
Bytes framed(const std::vector<uint16_t>& words) {
    Bytes out(boot::stream_size(words.size()));
    out.resize(boot::frame(words.data(), words.size(), out.data(), out.size()));
    return out;
}

// Runs the loader against a pty: COM2 is mapped to the slave side before it is opened, and the
// tests read at the master side what went out. load_DSK gets no port, it uses the one in
// serial_link.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        reset_meterlab_state();
        headless::use_fake_clock(1000);
        win.map_port(2, pty.slave());
        serial_link.idComDev = int16_t(comm::open_comm("COM2", 4096, 16));
        ASSERT_GT(serial_link.idComDev, 0);
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp failed, so there may be no port to close.
        if (serial_link.idComDev > 0) comm::close_comm(serial_link.idComDev);
        reset_system_state();
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = win.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // What went out, followed by a marker byte sent after the load: want and the marker when
    // exactly want went out.
    Bytes wire(const Bytes& want) {
        cxmit(kMarker);
        // Reads one byte more than wanted. An extra byte from the load would push the marker out
        // of the last place, and with nothing wanted the marker itself must be the first byte to
        // arrive.
        std::string got = pty.read_master(want.size() + 1, 10000);
        return Bytes(got.begin(), got.end());
    }
    static Bytes marked(Bytes b) {
        b.push_back(kMarker);
        return b;
    }
    static constexpr uint8_t kMarker = 0xA5;

    TempWindir win;
    PtyPair pty;
};

} // namespace

TEST_F(Loader, SendsTheWordsOfTheFileAsABootStream) {
    std::vector<uint16_t> words300(300);
    for (size_t i = 0; i < words300.size(); ++i) words300[i] = uint16_t(7 * i);
    const auto level16 = dsp::level16_program();
    // The stream is 0xFF, 8 plus the high bits of the word count less one, 0x80, its low byte, the
    // words low byte first, their 16-bit sum and 0xFF. Five words give count byte 4 and sum 15;
    // 0xFFFF + 2 wraps to 1. The gap between the records at FA00 and FB00 is not filled: their
    // words follow each other directly.
    struct Case {
        const char* what;
        std::string text;
        Bytes want;
    } cases[] = {
        {"two records of 3 and 2 words", "K 9FA00B0001B0002B00037F 9FB00B0004B00057F :",
         {0xFF, 0x08, 0x80, 0x04, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 15, 0, 0xFF}},
        {"FFFF adds 65535 to the sum", "K 9FA00BFFFFB00027F :", {0xFF, 0x08, 0x80, 0x01, 0xFF, 0xFF, 2, 0, 1, 0, 0xFF}},
        {"300 words", dsk::write_text("N", words300.data(), 300, 0xFA00, 0xFA00), framed(words300)},
        {"level16.dsk", dsk::write_text("LEVEL16", level16.data(), level16.size(), 0xFA00, 0xFA11),
         framed(std::vector<uint16_t>(level16.begin(), level16.end()))},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load_DSK(write("p.dsk", c.text).c_str()), 0) << c.what;
        EXPECT_EQ(wire(c.want), marked(c.want)) << c.what;
    }
    EXPECT_TRUE(headless::message_boxes().empty());
    // 300 words are sent as 299, which is 0x12B: the 1 goes into the second byte (8 + 1 = 9), 0x2B
    // is 43.
    EXPECT_EQ(Bytes(cases[2].want.begin(), cases[2].want.begin() + 4), (Bytes{255, 9, 128, 43}));
}

// The order is open, reset, examine: a file that cannot be opened costs no time on the clock,
// while one with broken contents is refused only after the full 112 ms of the reset.
TEST_F(Loader, ResetsTheUnitBeforeItExaminesTheFile) {
    const uint32_t before = kernel::get_tick_count();
    ASSERT_EQ(load_DSK(write("p.dsk", "K 9FA00B00017F :").c_str()), 0);
    EXPECT_GE(kernel::get_tick_count() - before, 112u); // DTR low 56 ms, then 56 ms to come up
}

TEST_F(Loader, RefusesABrokenFileAfterTheResetAndSendsNothing) {
    // Each text has one fault. The last has 2049 one-word records, one word more than a boot
    // stream can carry; they all name the same address, but every word still counts.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"lower-case k", "k 9FA00B00017F :"},
        {"another tag", "K 9FA00B00017F 2FA00 :"},
        {"no 7 field", "K 9FA00B0001"},
        {"no data word", "K 1FA11 :"},
        {"a token too long", "K 9FA00" + std::string(600, '0') + "7F :"},
        {"2049 words", std::string("K ") + [] {
             std::string s;
             for (int i = 0; i < 2049; ++i) s += "9FA00B00017F\n";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        // Drops the message box of the case before, so that the count of one below belongs to this
        // case alone; the fake clock is then set up again.
        headless::reset();
        headless::use_fake_clock(1000);
        const std::string path = write("bad.dsk", c.text);
        const uint32_t before = kernel::get_tick_count();
        EXPECT_EQ(load_DSK(path.c_str()), 1) << c.what;
        EXPECT_GE(kernel::get_tick_count() - before, 112u) << c.what;
        EXPECT_EQ(wire({}), marked({})) << c.what;
        ASSERT_EQ(headless::message_boxes().size(), 1u) << c.what;
        EXPECT_EQ(headless::message_boxes()[0].text, "Not a valid DSK file: " + path + "\n");
        EXPECT_EQ(headless::message_boxes()[0].caption, "OXA KIV 1 Testprogramm");
        EXPECT_EQ(headless::message_boxes()[0].flags, MB_OK);
    }
}

TEST_F(Loader, AMissingFileIsReportedWithoutAReset) {
    const std::string cwd = std::filesystem::current_path().string();
    // The file is given by a bare name, so the working directory decides. Until it is restored
    // only EXPECT is used, which does not leave the test early in the wrong directory.
    ASSERT_EQ(chdir(win.path().c_str()), 0); // a directory without level16.dsk
    const uint32_t before = kernel::get_tick_count();
    EXPECT_EQ(load_DSK("level16.dsk"), 1);
    EXPECT_EQ(kernel::get_tick_count(), before);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_EQ(wire({}), marked({}));
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "Could not open file: level16.dsk\n");
    EXPECT_EQ(headless::message_boxes()[0].caption, "OXA KIV 1 Testprogramm");
}

// A FIFO would hold the window until someone writes to it, a device would be read for ever, a
// directory cannot be read: each cannot be opened as a file, at once and without a reset.
TEST_F(Loader, ANameThatIsNoFileIsReportedWithoutAReset) {
    const std::string fifo = win.path() + "/fifo.dsk", zero = win.path() + "/zero.dsk", dir = win.path() + "/dir.dsk";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link to the device will do, since making a device node takes special rights.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    for (const std::string& path : {fifo, zero, dir}) {
        SCOPED_TRACE(path);
        headless::reset();
        headless::use_fake_clock(1000);
        const uint32_t before = kernel::get_tick_count();
        EXPECT_EQ(load_DSK(path.c_str()), 1);
        EXPECT_EQ(kernel::get_tick_count(), before);
        EXPECT_EQ(wire({}), marked({}));
        ASSERT_EQ(headless::message_boxes().size(), 1u);
        EXPECT_EQ(headless::message_boxes()[0].text, "Could not open file: " + path + "\n");
    }
}

TEST_F(Loader, TheWordStreamIsTheFramingOfItsWords) {
    // One word and 2048 words are the two ends of the allowed range; the middle case has a sum of
    // 0x20001, which must be cut to 1.
    struct Case {
        std::vector<uint16_t> words;
    } cases[] = {{{0x1234}}, {{0xFFFF, 0xFFFF, 0x0003}}, {std::vector<uint16_t>(2048, 0xABCD)}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SendWordStream(c.words.data(), c.words.size()));
        EXPECT_EQ(wire(framed(c.words)), marked(framed(c.words))) << c.words.size();
    }
    // The header holds the count less one in 11 bits, so 2048 words fill it with 0x7FF, and
    // neither 2049 nor 0 has a form. The one look at the wire below covers both refusals.
    std::vector<uint16_t> too_many(2049, 1);
    EXPECT_FALSE(SendWordStream(too_many.data(), too_many.size()));
    EXPECT_FALSE(SendWordStream(too_many.data(), 0));
    EXPECT_EQ(wire({}), marked({}));
}
