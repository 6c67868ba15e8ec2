// Reading and writing "KIV1.INI": hand-edited files, line limits, and a byte-exact round trip.
#include "base/settings.h"
#include "base/settings_file.h"
#include "platform/kernel.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Checks the settings parser, the formatter and the file functions by comparing whole Settings
// values field by field. A table pairs file text with an edit of the defaults; further tests cut
// the text at every offset, read formatted text back, and write and read the file in a temporary
// Windows directory. The file tests share the global settings object, so each one sets up its
// directory and calls reset_settings before it reads or writes.
void expect_same_font(const LOGFONT& a, const LOGFONT& b, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(a.lfHeight, b.lfHeight);
    EXPECT_EQ(a.lfWidth, b.lfWidth);
    EXPECT_EQ(a.lfEscapement, b.lfEscapement);
    EXPECT_EQ(a.lfOrientation, b.lfOrientation);
    EXPECT_EQ(a.lfWeight, b.lfWeight);
    EXPECT_EQ(a.lfItalic, b.lfItalic);
    EXPECT_EQ(a.lfUnderline, b.lfUnderline);
    EXPECT_EQ(a.lfStrikeOut, b.lfStrikeOut);
    EXPECT_EQ(a.lfCharSet, b.lfCharSet);
    EXPECT_EQ(a.lfOutPrecision, b.lfOutPrecision);
    EXPECT_EQ(a.lfClipPrecision, b.lfClipPrecision);
    EXPECT_EQ(a.lfQuality, b.lfQuality);
    EXPECT_EQ(a.lfPitchAndFamily, b.lfPitchAndFamily);
    EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
}

// Going field by field ignores padding and whatever follows the terminator in the text arrays. A
// setting that is not listed here can go wrong without failing the tests that rely on this
// comparison.
void expect_same(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.AlwaysTop, b.AlwaysTop);
    EXPECT_EQ(a.IgnErr, b.IgnErr);
    expect_same_font(a.lf, b.lf, "Font");
    EXPECT_EQ(a.LMyscmax, b.LMyscmax);
    EXPECT_EQ(a.LMyscmin, b.LMyscmin);
    EXPECT_EQ(a.LMyswitch, b.LMyswitch);
    EXPECT_EQ(a.OverMax, b.OverMax);
    EXPECT_EQ(a.HoldCycles, b.HoldCycles);
    EXPECT_STREQ(a.COMPort, b.COMPort);
    EXPECT_STREQ(a.COMBaud, b.COMBaud);
    EXPECT_EQ(a.SafeMode, b.SafeMode);
    EXPECT_EQ(a.ScrSave_deactive, b.ScrSave_deactive);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(a.Positions[i], b.Positions[i]) << "Positions of function " << i;
    expect_same_font(a.Printfont, b.Printfont, "Printfont");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Printpage[i], b.Printpage[i]) << "Printpage " << i;
}

// There is no length check: the name and its terminator must fit lfFaceName. The longest one used
// here has 31 characters.
void set_face(LOGFONT& lf, const char* name) { std::strcpy(lf.lfFaceName, name); }

// Builds lines of an exact length. "LMmax=" is 6 characters, so with 248 spaces and the "5" the
// line has 6 + 248 + 1 = 255 and is read; with 249 spaces it has 256 and is skipped.
std::string repeat(char c, size_t n) { return std::string(n, c); }

// The expectation is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct Case {
    const char* name;
    std::string text;
    void (*expect)(Settings&); // applied to the defaults
};

// An expectation names only the fields that its text changes. Since the whole structure is
// compared, a case with an empty lambda proves that its text leaves every compared field at the
// default.
const Case kCases[] = {
    {"empty file keeps the defaults", "", [](Settings&) {}},
    {"hexadecimal with sign", "[Settings]\r\nLMmax=-0x14\r\n", [](Settings& s) { s.LMyscmax = -20; }},
    {"leading zero is octal", "LMmax=010\r\n", [](Settings& s) { s.LMyscmax = 8; }},
    {"plus sign and white space before the number", "LMswitch= +5\r\nHoldCycles=0X28\r\n",
     [](Settings& s) {
         s.LMyswitch = 5;
         // The prefix 0X selects base 16: 2 * 16 + 8 = 40.
         s.HoldCycles = 40;
     }},
    {"no [Settings] line, LF line ends", "AlwaysTop=1\nIgnErr=1\nSafeMode=0\nScrSave_deactive=1\n",
     [](Settings& s) {
         s.AlwaysTop = 1;
         s.IgnErr = 1;
         s.SafeMode = 0;
         s.ScrSave_deactive = 1;
     }},
    {"last line without line end", "OverMax=4", [](Settings& s) { s.OverMax = 4; }},
    {"key prefix: the character after the key is skipped whatever it is", "LMmaxFoo=3\r\nLMmin:-60\r\n",
     [](Settings& s) { s.LMyscmin = -60; }},
    {"key alone or with nothing after =", "LMmax\r\nLMmin=\r\nCOMPort=\r\n", [](Settings&) {}},
    {"keys are case sensitive and must start the line", "alwaystop=1\r\n AlwaysTop=1\r\n", [](Settings&) {}},
    {"a later line wins", "OverMax=3\r\nOverMax=5\r\n", [](Settings& s) { s.OverMax = 5; }},
    {"number followed by garbage", "LMmin=-100dB\r\n", [](Settings& s) { s.LMyscmin = -100; }},
    {"not a number", "LMmin=abc\r\nLMswitch=0x\r\n", [](Settings& s) { s.LMyswitch = 0; }},
    {"values are kept without range checks, modulo 16 bits", "AlwaysTop=-1\r\nLMmax=70000\r\nOverMax=0\r\n",
     [](Settings& s) {
         // Stored as an unsigned 16-bit value, -1 becomes 65536 - 1 = 65535.
         s.AlwaysTop = 65535;
         // 70000 - 65536 = 4464.
         s.LMyscmax = 4464;
         s.OverMax = 0;
     }},
    {"text values", "COMPort=COM1\r\nCOMBaud=9600\r\n",
     [](Settings& s) {
         std::strcpy(s.COMPort, "COM1");
         std::strcpy(s.COMBaud, "9600");
     }},
    {"text value: the first word, leading white space skipped", "COMPort=  COM3 spare\r\nCOMBaud=19200\t\r\n",
     [](Settings& s) { std::strcpy(s.COMPort, "COM3"); }},
    {"text value of five characters is kept", "COMPort=COM10\r\n", [](Settings& s) { std::strcpy(s.COMPort, "COM10"); }},
    {"text value longer than five characters is not taken", "COMPort=COM123\r\nCOMBaud=115200\r\n", [](Settings&) {}},
    {"list stops at the first bad field", "Printpage=1,2,x,4\r\n",
     [](Settings& s) {
         // The field "x" ends the list, so the valid 4 behind it is dropped too and the last two
         // entries keep their defaults.
         s.Printpage[0] = 1;
         s.Printpage[1] = 2;
     }},
    {"list stops at a missing comma", "Printpage=5,6 ,7,8\r\n",
     [](Settings& s) {
         // The 6 is taken before the space is met where a comma should be; 7 and 8 are then lost.
         s.Printpage[0] = 5;
         s.Printpage[1] = 6;
     }},
    {"white space after a comma is allowed", "Printpage=5, 6,\t7,8\r\n",
     [](Settings& s) {
         s.Printpage[0] = 5;
         s.Printpage[1] = 6;
         s.Printpage[2] = 7;
         s.Printpage[3] = 8;
     }},
    {"short positions line fills the first rectangle only", "Positions=1,2,3\r\n",
     [](Settings& s) { s.Positions[0] = RECT{1, 2, 3, 0}; }},
    {"all 28 positions", "Positions=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,-25,26,0x1B,030,\r\n",
     [](Settings& s) {
         // Four numbers go to each rectangle: i = 0 gives 1 to 4, and i = 5 gives 21 to 24.
         for (int i = 0; i < 6; ++i)
             s.Positions[i] = RECT{int16_t(4 * i + 1), int16_t(4 * i + 2), int16_t(4 * i + 3), int16_t(4 * i + 4)};
         // The last two numbers are hexadecimal 0x1B = 27 and octal 030 = 24. The comma at the end
         // of the line does no harm.
         s.Positions[6] = RECT{-25, 26, 27, 24};
     }},
    {"font with a face name containing spaces", "Font=-12,0,0,0,700,1,0,0,0,0,0,2,34,MS Sans Serif\r\n",
     [](Settings& s) {
         // The line gives all thirteen numbers and a face name, so its zeros also replace the
         // defaults; hence the cleared structure to start from.
         s.lf = LOGFONT{};
         s.lf.lfHeight = -12;
         s.lf.lfWeight = 700;
         s.lf.lfItalic = 1;
         s.lf.lfQuality = 2;
         s.lf.lfPitchAndFamily = 34;
         set_face(s.lf, "MS Sans Serif");
     }},
    {"font byte fields take the low 8 bits", "Font=0,0,0,0,0,300,-1,0,0,0,0,0,0,X\r\n",
     [](Settings& s) {
         // 300 - 256 = 44, and -1 becomes 255 in the next field.
         s.lf.lfItalic = 44;
         s.lf.lfUnderline = 255;
         set_face(s.lf, "X");
     }},
    {"font without its thirteenth comma keeps the face name", "Font=1,2,3\r\nPrintfont=0,0,0,0,0,0,0,0,0,0,0,0,9\r\n",
     [](Settings& s) {
         // The face name follows the thirteenth comma. The Font line has two commas and the
         // Printfont line twelve, so numbers are taken from both but neither face name changes.
         s.lf.lfHeight = 1;
         s.lf.lfWidth = 2;
         s.lf.lfEscapement = 3;
         s.Printfont.lfPitchAndFamily = 9;
     }},
    {"face name cut to 31 characters", "Font=0,0,0,0,0,0,0,0,0,0,0,0,0," + repeat('a', 40) + "\r\n",
     [](Settings& s) { set_face(s.lf, repeat('a', 31).c_str()); }},
    {"unchanged print font reads back empty", "Printfont=1,0,0,0,0,0,0,0,0,0,0,0,0,Arial\r\nPrintfont=0,0,0,0,0,0,0,0,0,0,0,0,0,\r\n",
     [](Settings&) {}},
    {"Printfont is not taken for Font", "Printfont=-10,0,0,0,400,0,0,0,0,0,0,0,0,Arial\r\n",
     [](Settings& s) {
         // A key has to match from the start of the line, so the "font=" inside "Printfont="
         // leaves s.lf alone.
         s.Printfont.lfHeight = -10;
         s.Printfont.lfWeight = 400;
         set_face(s.Printfont, "Arial");
     }},
    {"a line of 255 characters is read", "LMmax=" + repeat(' ', 248) + "5\r\n", [](Settings& s) { s.LMyscmax = 5; }},
    {"a longer line is skipped whole, the next one is read",
     "LMmax=" + repeat(' ', 249) + "5\r\nOverMax=7\r\n", [](Settings& s) { s.OverMax = 7; }},
    {"the tail of a long line is never a line of its own", repeat('x', 256) + "OverMax=9\r\nOverMax" + repeat('=', 300),
     [](Settings&) {}},
};

TEST(SettingsParse, HandEditedFiles) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Settings got, want;
        parse_settings(c.text, got);
        c.expect(want);
        expect_same(got, want);
    }
}

TEST(SettingsParse, SplitAnywhereReadsTheSame) {
    // The file is read in chunks: a line split across two reads must come out whole.
    const std::string text = "[Settings]\r\nCOMPort=COM4\r\nFont=-11,0,0,0,400,0,0,0,0,0,0,0,0,Deja Vu\r\nOverMax=6";
    Settings whole;
    parse_settings(text, whole);
    // Both ends are included, so an empty first piece and an empty second piece are tried as well,
    // as is a cut between CR and LF.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        Settings pieces;
        SettingsReader reader;
        settings_feed(reader, std::string_view(text).substr(0, cut), pieces);
        settings_feed(reader, std::string_view(text).substr(cut), pieces);
        // The text ends without a line end, so OverMax=6 can only be taken as complete once the
        // reader is told that nothing follows.
        settings_finish(reader, pieces);
        SCOPED_TRACE(cut);
        expect_same(pieces, whole);
    }
}

TEST(SettingsFormat, FieldsAsWritten) {
    Settings s;
    // Extreme values show the signedness of each field: a byte of 255 must not come out as -1,
    // while the height keeps its sign down to -32768.
    s.lf.lfItalic = 255;
    s.lf.lfHeight = -32768;
    s.AlwaysTop = 65535;
    s.LMyscmin = -160;
    std::strcpy(s.COMPort, "COM10");
    std::string text = format_settings(s);
    // The line end in front ties the match to a whole line, so Printfont cannot satisfy it. The
    // comma at the end is followed by the empty face name.
    EXPECT_NE(text.find("\r\nFont=-32768,0,0,0,0,255,0,0,0,0,0,0,0,\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nAlwaysTop=65535\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nLMmin=-160\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nCOMPort=COM10\r\n"), std::string::npos);
    // Whatever was written reads back to the same values.
    Settings back;
    // The font and port start out different from s, so they can only match if they were read from
    // the text.
    back.lf = LOGFONT{};
    std::strcpy(back.COMPort, "X");
    parse_settings(text, back);
    expect_same(back, s);
}

// These values belong to roundtrip.ini: a change here needs the same change in that file. The last
// rectangle is set so that the end of the positions list is covered too.
Settings round_trip_settings() {
    Settings s;
    s.lf.lfHeight = -13;
    s.lf.lfWeight = 400;
    s.lf.lfOutPrecision = 1;
    s.lf.lfClipPrecision = 2;
    s.lf.lfQuality = 1;
    s.lf.lfPitchAndFamily = 34;
    set_face(s.lf, "MS Sans Serif");
    s.Positions[6] = RECT{-4, 20, 700, 550};
    return s;
}

TEST(SettingsFile, WriteIsByteExactAndReadsBack) {
    TempWindir windir;
    reset_settings();
    settings = round_trip_settings();
    WriteSettings();
    EXPECT_EQ(windir.read_ini(), TempWindir::read_file(KIV_TEST_DATA "/roundtrip.ini"));

    // Clears what was just written, so that the values compared below must come from the file and
    // not from memory.
    reset_settings();
    settings.lf = LOGFONT{};
    ReadSettings();
    expect_same(settings, round_trip_settings());
}

TEST(SettingsFile, MissingFileKeepsTheDefaults) {
    TempWindir windir;
    reset_settings();
    ReadSettings();
    Settings defaults;
    expect_same(settings, defaults);
    // Literal values pin the defaults themselves; the comparison above would still hold if a
    // default were changed.
    EXPECT_EQ(settings.LMyscmin, -80);
    EXPECT_STREQ(settings.COMPort, "COM2");
    EXPECT_STREQ(settings.COMBaud, "19200");
}

// The Windows directory is made by the first file written into it, not by reading or asking.
TEST(SettingsFile, TheDirectoryComesWithTheFirstWrite) {
    TempWindir base;
    // Neither "new" nor "kiv1" exists yet, so the write has to create both levels.
    const std::string windir = base.path() + "/new/kiv1";
    setenv("KIV1_WINDIR", windir.c_str(), 1);
    reset_settings();
    ReadSettings();
    EXPECT_EQ(kernel::windows_directory(), windir);
    // Checked after the read and after the query, so it covers both of them.
    EXPECT_FALSE(std::filesystem::exists(windir));
    WriteSettings();
    EXPECT_EQ(TempWindir::read_file(windir + "/KIV1.INI"), format_settings(settings));
}

TEST(SettingsFile, WritingReplacesTheOldFile) {
    TempWindir windir;
    // The old content is a long filler, so bytes left over behind the new text would show up in
    // the size check.
    windir.write_ini(std::string(5000, 'x'));
    reset_settings();
    WriteSettings();
    std::string text = windir.read_ini();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("[Settings]\r\n", 0), 0u);
    EXPECT_EQ(text.size(), format_settings(settings).size());
}

} // namespace
