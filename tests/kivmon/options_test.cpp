// kivmon's options: the command line, configuration files, and what each refuses.
#include "kivmon/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Parses into the caller's options, so values already in o remain unless an argument replaces
// them. The parser gets a local string for its message in any case, which lets a test that does
// not need the message leave why out.
OptionsResult parse(std::vector<std::string> args, MonitorOptions& o, std::string* why = nullptr) {
    std::string error;
    OptionsResult r = parse_options(args, o, &error);
    if (why) *why = error;
    return r;
}

TEST(KivmonOptions, TakeEveryOptionWithItsValue) {
    MonitorOptions o;
    // --silence is the one option here that takes two arguments, and its first value starts with a
    // dash without being read as an option.
    ASSERT_EQ(parse({"--port", "/dev/ttyUSB0", "--out", "/srv/rec", "--name", "rack-1.a", "--file-length", "600",
                     "--metrics", "127.0.0.1:9851", "--events", "/var/log/k.jsonl", "--rate", "9600", "--over", "5",
                     "--silence", "-50.5", "20"},
                    o),
              OptionsResult::Run);
    EXPECT_EQ(o.port, "/dev/ttyUSB0");
    EXPECT_EQ(o.out, "/srv/rec");
    EXPECT_EQ(o.name, "rack-1.a");
    EXPECT_EQ(o.file_length, 600);
    EXPECT_EQ(o.metrics, "127.0.0.1:9851");
    EXPECT_EQ(o.events, "/var/log/k.jsonl");
    EXPECT_EQ(o.rate, "9600");
    EXPECT_EQ(o.over, 5);
    EXPECT_DOUBLE_EQ(o.silence_db, -50.5);
    EXPECT_EQ(o.silence_secs, 20);
}

TEST(KivmonOptions, DefaultsAreTheRecordingsOwn) {
    MonitorOptions o;
    // Also covers the joined form, --port=COM2, where the value is part of the same argument.
    ASSERT_EQ(parse({"--port=COM2"}, o), OptionsResult::Run);
    EXPECT_EQ(o.port, "COM2");
    EXPECT_EQ(o.file_length, 6000);
    EXPECT_EQ(o.rate, "19200");
    EXPECT_EQ(o.over, 2);
    EXPECT_DOUBLE_EQ(o.silence_db, -60);
    EXPECT_EQ(o.silence_secs, 10);
    EXPECT_TRUE(o.metrics.empty());
    EXPECT_TRUE(o.events.empty());
}

TEST(KivmonOptions, RefuseWhatCannotWork) {
    // says is only a part of the expected message, often just its beginning. From the third case
    // on, --port p is given, so that the missing port cannot be the error reported instead of the
    // one under test.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no --port given"},
        {{"--port"}, "--port needs a value"},
        {{"--port", "p", "--file-length", "6001"}, "--file-length takes 1 ... 6000"},
        {{"--port", "p", "--file-length", "0"}, "--file-length takes 1 ... 6000"},
        {{"--port", "p", "--rate", "4800"}, "--rate takes 9600 or 19200"},
        {{"--port", "p", "--name", "a/b"}, "--name takes"},
        {{"--port", "p", "--name", "-x"}, "--name takes"},
        {{"--port", "p", "--name", std::string(65, 'n')}, "--name takes"},
        {{"--port", "p", "--metrics", "9851"}, "--metrics takes HOST:PORT"},
        {{"--port", "p", "--metrics", "h:70000"}, "--metrics takes HOST:PORT"},
        {{"--port", "p", "--over", "1000"}, "--over takes 0 ... 999"},
        {{"--port", "p", "--silence", "-60"}, "--silence needs two values"},
        {{"--port", "p", "--silence", "10", "5"}, "--silence takes"},
        {{"--port", "p", "--silence", "-60", "0"}, "--silence takes"},
        {{"--port", "p", "--bogus", "1"}, "unknown option \"--bogus\""},
        {{"--port", "p", "stray"}, "unexpected argument \"stray\""},
        {{"--port", "p", "--config", "/nonexistent/kivmon.conf"}, "cannot read the configuration"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case: a port kept from an earlier one would hide a missing port.
        MonitorOptions o;
        std::string why;
        EXPECT_EQ(parse(c.args, o, &why), OptionsResult::Error) << c.says;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(KivmonOptions, HelpAndVersionWinOverEverythingElse) {
    MonitorOptions o;
    // --rate 1 is refused before --help is reached. With the order turned round, in the next
    // check, --help ends the parsing before the bad rate is seen, and the missing port does not
    // matter either.
    EXPECT_EQ(parse({"--rate", "1", "--help"}, o), OptionsResult::Error) << "options are read in order";
    EXPECT_EQ(parse({"--help", "--rate", "1"}, o), OptionsResult::Help);
    EXPECT_EQ(parse({"--version"}, o), OptionsResult::Version);
}

TEST(KivmonOptions, AConfigurationFileTakesTheSameNamesAndLaterOptionsWin) {
    const std::string path = testing::TempDir() + "/kivmon_options.conf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before parse reads it. The text mixes a comment, spaces around "=", a CRLF line end, an
    // empty line and a key with two values.
    std::ofstream(path) << "# studio 2\nport = /dev/ttyS1\nname=studio2\r\nsilence=-70 30\n\nfile-length=3600\n";
    MonitorOptions o;
    // --file-length follows --config, so its 60 replaces the 3600 from the file.
    ASSERT_EQ(parse({"--config", path, "--file-length", "60"}, o), OptionsResult::Run);
    EXPECT_EQ(o.port, "/dev/ttyS1");
    EXPECT_EQ(o.name, "studio2");
    EXPECT_DOUBLE_EQ(o.silence_db, -70);
    EXPECT_EQ(o.silence_secs, 30);
    EXPECT_EQ(o.file_length, 60);

    std::string why;
    // Lines count from 1: "port=a" is accepted as the first, and "rate 9600" fails as the second
    // because it has no "=".
    EXPECT_FALSE(apply_config_text("port=a\nrate 9600\n", o, &why));
    EXPECT_EQ(why, "line 2: not KEY=VALUE");
    // A configuration file may not name another one.
    EXPECT_FALSE(apply_config_text("config=/etc/other\n", o, &why));
    EXPECT_NE(why.find("line 1"), std::string::npos);
    // A bad value gets the command line's message for that option, with the line number in front.
    EXPECT_FALSE(apply_config_text("over=x\n", o, &why));
    EXPECT_EQ(why, "line 1: --over takes 0 ... 999 full-scale samples");
    std::remove(path.c_str());
}

} // namespace
