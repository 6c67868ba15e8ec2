// Texts between the system and Qt, edit field integers, dialog base units.
#include "platform/qt/qt_internal.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogInt, ParsesAsEditFieldsHoldThem) {
    struct Case {
        const char* text;
        bool is_signed;
        bool ok;
        int want;
    };
    const Case cases[] = {
        {"42", true, true, 42},       {"-20", true, true, -20},     {"  -160", true, true, -160},
        {"7  ", false, true, 7},      {"0", false, true, 0},        {"", true, false, 0},
        {"   ", true, false, 0},      {"-", true, false, 0},        {"12a", true, false, 0},
        {"1 2", true, false, 0},      {"abc", false, false, 0},     {"-5", false, false, 0},
        {"+5", true, false, 0},       {"32767", true, true, 32767}, {"-32768", true, true, -32768},
        {"32768", true, false, 0},    {"65535", false, true, 65535}, {"65536", false, false, 0},
        {"99999999999", false, false, 0}, {"2.5", true, false, 0},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        int v = qtp::parse_dlg_int(QString::fromLatin1(c.text), c.is_signed, &ok);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.want) << '"' << c.text << '"';
    }
}

TEST(AnsiText, Utf8WhereValidLatin1Otherwise) {
    EXPECT_EQ(qtp::from_ansi("Level [dB]"), QStringLiteral("Level [dB]"));
    EXPECT_EQ(qtp::from_ansi("\xC2\xB5s"), QString::fromUtf8("\xC2\xB5s"));  // µs written in UTF-8
    EXPECT_EQ(qtp::from_ansi("\xB5s"), QString::fromUtf8("\xC2\xB5s"));      // µs from a data file
    EXPECT_EQ(qtp::from_ansi("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(qtp::from_ansi(nullptr), QString());

    char buf[6];
    EXPECT_EQ(qtp::to_ansi(QStringLiteral("abcdefgh"), buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(qtp::to_ansi(QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"), buf, sizeof buf), 2u);
    EXPECT_STREQ(buf, "\xE4?"); // ä in Latin-1, the euro sign has no place there
    EXPECT_EQ(qtp::to_ansi(QStringLiteral("x"), buf, 0), 0u);
}

TEST(AnsiText, Mnemonics) {
    EXPECT_EQ(qtp::strip_mnemonic(QStringLiteral("&File")), QStringLiteral("File"));
    EXPECT_EQ(qtp::strip_mnemonic(QStringLiteral("Save &As...")), QStringLiteral("Save As..."));
    EXPECT_EQ(qtp::strip_mnemonic(QStringLiteral("R&&D")), QStringLiteral("R&D"));
}

TEST(DialogUnits, BaseUnitsOfTheDialogFont) {
    res::DialogResource tpl{"x", "x", 0, 0, 10, 10, "MS Sans Serif", 8, nullptr, 0};
    QFont f = qtp::dialog_font(tpl);
    qtp::BaseUnits b = qtp::base_units(f);
    // DejaVu Sans 8 pt at 96 dpi.
    EXPECT_EQ(b.x, 7);
    EXPECT_EQ(b.y, 13);
}

} // namespace
