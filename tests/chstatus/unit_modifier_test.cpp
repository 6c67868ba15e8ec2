// kivunit's modifier program against the system's own code: its input records through the
// modifier's parser, the system's output records through its checks, the timeline and the loop.
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_record.h"
#include "link/images.h"
#include "tests/link/test_support.h"
#include "tests/system_state.h"
#include "unit/modifier_program.h"
#include "unit/options.h"
#include "unit/timeline.h"
#include "unit/unit.h"
#include "tests/chstatus/block_hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

class UnitModifier : public testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        ASSERT_TRUE(timeline.open(win.path() + "/unit.jsonl"));
        report = std::tmpfile();
        ASSERT_NE(report, nullptr);
        gen.attach(&timeline, report);
    }
    void TearDown() override { std::fclose(report); }

    // The unit's next record through the system's parser.
    ChModifyRecord receive() {
        const std::vector<uint8_t> r = gen.next_record(0, unit::Signal{});
        EXPECT_EQ(r.size(), size_t(CMREC_LENGTH));
        ChModifyRecord rec{};
        int accepted = 0;
        for (uint8_t b : r) accepted += ChModify_RecByte(parser, b, &rec);
        EXPECT_EQ(accepted, 1);
        return rec;
    }
    // The system's output record for state `out`, sent to the unit.
    void send(const OutStateT& out, bool spoil_sum = false) {
        uint8_t b[2][CH_BLOCK], rec[CM_OUT_RECORD];
        for (int sf = 0; sf < 2; ++sf) ChModify_Block(out, sf, b[sf]);
        ChModify_OutRecord(b[0], b[1], rec);
        if (spoil_sum) rec[48] ^= 0x40;
        gen.received(rec, sizeof rec, 1.0);
    }
    std::vector<linktest::Event> outcs() {
        std::vector<linktest::Event> v;
        std::ifstream in(win.path() + "/unit.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            linktest::Event e = linktest::parse_event(line);
            if (e["ev"] == "outcs") v.push_back(e);
        }
        return v;
    }
    std::string reported() {
        std::fflush(report);
        std::rewind(report);
        std::string s;
        char buf[512];
        while (std::fgets(buf, sizeof buf, report)) s += buf;
        return s;
    }

    TempWindir win;
    unit::Options opt;
    unit::ModifierRecords gen{opt};
    unit::Timeline timeline;
    std::FILE* report = nullptr;
    ChModifyParser parser;
};

using cstest::hex;

TEST_F(UnitModifier, InputRecordsCarryBothSubframesAndTheStatus) {
    std::string error;
    ASSERT_TRUE(unit::apply_cs_option("--cs2", "pro48", opt.chstatus, error));
    opt.chstatus.status = 7;
    ChModifyRecord rec = receive();
    EXPECT_EQ(0, std::memcmp(rec.blocks[0], opt.chstatus.cs[0], CH_BLOCK));
    EXPECT_EQ(0, std::memcmp(rec.blocks[1], opt.chstatus.cs[1], CH_BLOCK));
    EXPECT_EQ(rec.Error, 0); // one error record is not yet shown
    rec = receive();
    EXPECT_EQ(rec.Error, 7);
}

TEST_F(UnitModifier, OutputRecordsAreCheckedAndLogged) {
    // The four zero bytes before the first record are no output record.
    const uint8_t zeros[4] = {};
    gen.received(zeros, 4, 0.5);
    receive();
    OutStateT out;
    ChModify_DefaultOut(out);
    send(out);
    out.professional = 1;
    send(out);
    send(out);                   // unchanged: logged, not reported again
    send(out, /*spoil_sum=*/true);

    std::vector<linktest::Event> ev = outcs();
    ASSERT_EQ(ev.size(), 4u);
    uint8_t b[CH_BLOCK];
    ChModify_Block(out, 0, b);
    EXPECT_EQ(ev[0]["sf1"], "0080" + std::string(44, '0'));
    EXPECT_EQ(ev[0]["sum_ok"], "true");
    EXPECT_EQ(ev[0].count("crc1_ok"), 0u); // consumer blocks have no CRCC
    EXPECT_EQ(ev[1]["sf1"], hex(b));
    EXPECT_EQ(ev[1]["sf2"], hex(b));
    EXPECT_EQ(ev[1]["crc1_ok"], "true");
    EXPECT_EQ(ev[1]["crc2_ok"], "true");
    EXPECT_EQ(ev[3]["sum_ok"], "false");

    const std::string r = reported();
    EXPECT_EQ(std::count(r.begin(), r.end(), '\n'), 2) << r;
    EXPECT_NE(r.find("outcs sf1 0080"), std::string::npos) << r;
}

TEST_F(UnitModifier, CrcOfAProfessionalBlockWithAWrongCrcc) {
    receive();
    OutStateT out;
    ChModify_DefaultOut(out);
    out.professional = 1;
    uint8_t b[2][CH_BLOCK], rec[CM_OUT_RECORD];
    for (int sf = 0; sf < 2; ++sf) ChModify_Block(out, sf, b[sf]);
    b[1][23] ^= 0x01;
    ChModify_OutRecord(b[0], b[1], rec);
    gen.received(rec, 20, 1.0); // in two reads
    gen.received(rec + 20, sizeof rec - 20, 1.0);
    std::vector<linktest::Event> ev = outcs();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["crc1_ok"], "true");
    EXPECT_EQ(ev[0]["crc2_ok"], "false");
}

TEST_F(UnitModifier, LoopFeedsTheLastGoodOutputBackToTheInput) {
    receive();
    OutStateT out;
    ChModify_DefaultOut(out);
    out.sf[1].con[5] = 26; // DAT
    send(out);
    ChModifyRecord rec = receive();
    EXPECT_EQ(0, std::memcmp(rec.blocks[0], opt.chstatus.cs[0], CH_BLOCK)); // loop off: the given input

    opt.loop = true;
    rec = receive();
    uint8_t want[CH_BLOCK];
    ChModify_Block(out, 1, want);
    EXPECT_EQ(0, std::memcmp(rec.blocks[1], want, CH_BLOCK));
    out.sf[1].con[5] = 8;
    send(out, /*spoil_sum=*/true); // a bad record changes nothing
    rec = receive();
    EXPECT_EQ(0, std::memcmp(rec.blocks[1], want, CH_BLOCK));
}

TEST_F(UnitModifier, LoopOptionAndCommand) {
    unit::Options o;
    std::string error, reply;
    const char* argv[] = {"kivunit", "--loop"};
    ASSERT_TRUE(unit::parse_args(2, const_cast<char**>(argv), o, error)) << error;
    EXPECT_TRUE(o.loop);
    EXPECT_EQ(unit::apply_command("loop off", o, reply), unit::Command::Done);
    EXPECT_FALSE(o.loop);
    EXPECT_EQ(unit::apply_command("loop maybe", o, reply), unit::Command::Error);
    EXPECT_EQ(unit::apply_command("status", o, reply), unit::Command::Done);
    EXPECT_NE(reply.find("loop off"), std::string::npos);
}

} // namespace

// Every event of the timeline counts from kivunit's start: an output record is logged at the time
// it came, however long after the start the program booted.
TEST_F(UnitModifier, OutputRecordsCarryTheTimelinesTime) {
    constexpr unit::LineMode kDownload{19200, 8, 2, 'n'}, kRecords{4800, 8, 1, 'n'}, kReset{0, 8, 2, 'n'};
    unit::Unit u(opt, timeline);
    u.line(kDownload, 2.0);
    u.line(kReset, 2.0);
    u.line(kDownload, 2.056);
    u.received(ModifierImage.bytes, ModifierImage.length, 2.112);
    u.line(kRecords, 2.168);
    const uint8_t zeros[4] = {};
    u.received(zeros, 4, 2.2);
    for (double t = 2.2; t < 3.0; t += 0.0005) u.tick(t); // the answer and the first records
    OutStateT out;
    ChModify_DefaultOut(out);
    uint8_t b[2][CH_BLOCK], rec[CM_OUT_RECORD];
    for (int sf = 0; sf < 2; ++sf) ChModify_Block(out, sf, b[sf]);
    ChModify_OutRecord(b[0], b[1], rec);
    u.received(rec, sizeof rec, 7.25);
    std::vector<linktest::Event> ev = outcs();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_DOUBLE_EQ(linktest::num(ev[0], "t"), 7.25);
}
