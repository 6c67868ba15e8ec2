// Texts between the system and Qt, edit field integers, dialog base units.
#include "platform/qt/qt_internal.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiText, Windows1252BothWays) {
    EXPECT_EQ(qtp::from_ansi("Level [dB]"), QStringLiteral("Level [dB]"));
    // In Windows-1252 the byte B5 is the micro sign and 80 is the euro sign, U+20AC, which takes
    // three bytes in UTF-8. A Latin-1 conversion would turn 80 into a control character instead.
    EXPECT_EQ(qtp::from_ansi("\xB5s \x80"), QString::fromUtf8("\xC2\xB5s \xE2\x82\xAC"));
    EXPECT_EQ(qtp::from_ansi("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(qtp::from_ansi(nullptr), QString());

    char buf[6];
    bool ok = false;
    // The size includes the terminator: six bytes hold five of the eight characters and the null,
    // and the result counts only the five.
    EXPECT_EQ(qtp::to_ansi(QStringLiteral("abcdefgh"), buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(qtp::to_ansi(QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xE2\x86\x92"), buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "\xE4\x80?"); // the arrow has no place in the character set
    EXPECT_EQ(qtp::parse_dlg_int(QStringLiteral(" -20 "), true, &ok), -20);
    EXPECT_TRUE(ok);
    // With a size of 0 there is no room even for a terminator, so the count is 0.
    EXPECT_EQ(qtp::to_ansi(QStringLiteral("x"), buf, 0), 0u);
}

TEST(AnsiText, Mnemonics) {
    EXPECT_EQ(qtp::strip_mnemonic(QStringLiteral("&File")), QStringLiteral("File"));
    EXPECT_EQ(qtp::strip_mnemonic(QStringLiteral("Save &As...")), QStringLiteral("Save As..."));
    // A doubled ampersand stands for a literal one, so one of the pair stays.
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
