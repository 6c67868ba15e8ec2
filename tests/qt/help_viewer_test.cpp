// The help viewer as its user works it: Contents, Back and Forward by button and key, the find
// bar, Escape and Ctrl+W.
#include "platform/help.h"
#include "qt_test_util.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace qtp {
// Declared here by hand, so the parameters must be kept the same as those of the definitions.
bool show_help(HWND owner, const QString& path, const QString& fragment);
QWidget* help_window();
QRect help_placement(const QRect& owner, const QRect& avail);
} // namespace qtp

namespace {

// Writes a small help page with two anchors, "contents" and "context-221", into a temporary
// directory and closes the viewer after each test.
class HelpViewer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("KIV1.HLP"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray html =
            "<html><head><title>KIV-1 Help</title></head><body>"
            "<h1 id=\"contents\">Contents</h1><p><a href=\"#context-221\">Level Meter Setup</a></p>";
        // The filler puts distance between the two anchors, and the loop below does so between the
        // two needles.
        for (int i = 0; i < 100; ++i)
            html += "<p>filler</p>";
        // The page holds the word "needle" exactly twice, here and in its last paragraph; the find
        // test counts on that when it goes round the end.
        html += "<h2 id=\"context-221\">Level Meter Setup</h2><p>The first needle.</p>";
        for (int i = 0; i < 100; ++i)
            html += "<p>more</p>";
        html += "<p>The second needle.</p></body></html>";
        // The file is closed, and so flushed, when f goes out of scope at the end of SetUp, before
        // a test opens the viewer.
        f.write(html);
    }
    void TearDown() override {
        // Closing finishes in the event loop, so this waits up to two seconds for the window to
        // go; the next test then starts without one. A test that has closed the viewer itself
        // passes the wait at once.
        help::win_help(0, "KIV1.HLP", help::HELP_QUIT, 0);
        (void)QTest::qWaitFor([] { return qtp::help_window() == nullptr; }, 2000);
    }
    // Opens the viewer at a context and waits until it can take keys.
    QWidget* open(const char* fragment) {
        if (!qtp::show_help(0, path, QString::fromLatin1(fragment))) return nullptr;
        QWidget* w = qtp::help_window();
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    static QTextBrowser* browser(QWidget* w) { return w->findChild<QTextBrowser*>(); }
    // Finds a button by the text of its action, with the "&" of the mnemonic included; returns
    // nullptr if there is none.
    static QToolButton* button(QWidget* w, const QString& text) {
        for (auto* b : w->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->text() == text) return b;
        return nullptr;
    }
    // The place is read from the fragment of the page's address, not from the scroll position.
    static QString at(QWidget* w) { return browser(w)->source().fragment(); }

    QTemporaryDir dir;
    QString path;
};

TEST_F(HelpViewer, ContentsBackAndForwardByButtonAndKey) {
    QWidget* w = open("context-221");
    ASSERT_NE(w, nullptr);
    QToolButton *contents = button(w, QStringLiteral("&Contents")),
                *back = button(w, QStringLiteral("&Back")), *forward = button(w, QStringLiteral("&Forward"));
    ASSERT_TRUE(contents && back && forward);
    // The viewer has just been opened at its first place, so there is nothing to go back to.
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseClick(contents, Qt::LeftButton);
    EXPECT_EQ(at(w), QStringLiteral("contents"));
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(at(w), QStringLiteral("context-221"));
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(at(w), QStringLiteral("contents"));

    // Each row starts where the one before ended, the first at "contents" after the Forward click
    // above, so the rows can't be reordered freely.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* want;
    } keys[] = {
        {Qt::Key_Left, Qt::AltModifier, "context-221"},
        {Qt::Key_Right, Qt::AltModifier, "contents"},
        {Qt::Key_Left, Qt::AltModifier, "context-221"},
        {Qt::Key_Home, Qt::AltModifier, "contents"},
    };
    for (const Case& k : keys) {
        QTest::keyClick(browser(w), k.key, k.mods);
        EXPECT_EQ(at(w), QString::fromLatin1(k.want)) << int(k.key);
    }
    // The mouse's back and forward buttons.
    QTest::mouseClick(browser(w)->viewport(), Qt::BackButton);
    // Alt+Home went from "context-221" to "contents", so one step back leads to "context-221"
    // again.
    EXPECT_EQ(at(w), QStringLiteral("context-221"));
    QTest::mouseClick(browser(w)->viewport(), Qt::ForwardButton);
    EXPECT_EQ(at(w), QStringLiteral("contents"));
}

TEST_F(HelpViewer, FindsInThePageRoundItsEnd) {
    QWidget* w = open("contents");
    ASSERT_NE(w, nullptr);
    QTest::keyClick(browser(w), Qt::Key_F, Qt::ControlModifier);
    // Found by type alone, so this relies on the find bar's field being the first line edit in the
    // window.
    auto* field = w->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("needle"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(browser(w)->textCursor().selectedText(), QStringLiteral("needle"));
    // Both hits select the same text, so the cursor position is what tells them apart.
    const int first = browser(w)->textCursor().position();
    // F3 goes on to the next hit just as Return does.
    QTest::keyClick(field, Qt::Key_F3);
    const int second = browser(w)->textCursor().position();
    EXPECT_GT(second, first);
    QTest::keyClick(field, Qt::Key_Return); // no third: from the top again
    EXPECT_EQ(browser(w)->textCursor().position(), first);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); // backwards round the start
    EXPECT_EQ(browser(w)->textCursor().position(), second);

    // With the old word selected, typing replaces it instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("haystack"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(browser(w)->textCursor().position(), second); // the place stays
    bool told = false;
    // The message is looked for in all labels of the window, so the test does not depend on where
    // it is shown.
    for (auto* l : w->findChildren<QLabel*>())
        told = told || l->text() == QLatin1String("Not found");
    EXPECT_TRUE(told);

    // Escape closes the find bar first, then the viewer.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(w->isVisible());
    // The bar is hidden now, so this second Escape goes to the page and closes the window.
    QTest::keyClick(browser(w), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return qtp::help_window() == nullptr; }, 2000));
}

// Checks the geometry alone, without a window. The viewer is 640 by 560 where there is room and
// stands 8 pixels from its owner: an owner from 100 to 500 puts it at 508, one starting at 700
// puts it at 700 - 8 - 640 = 52.
TEST(HelpPlacement, BesideTheWindowThatAskedForIt) {
    const QRect screen(0, 0, 1280, 1024);
    // In the centred case the owner spans 315 to 725, leaving 307 on the left and 1280 - 733 = 547
    // on the right, so the width becomes 547. In the fourth case only 192 and 172 are left, so the
    // viewer overlaps its owner at 1280 - 640 = 640. In the last, top 900 is moved up to 1024 -
    // 560 = 464.
    struct Case {
        const char* name;
        // Given as left, top, width and height.
        QRect owner, want;
    } cases[] = {
        {"room on the right", {100, 100, 400, 300}, {508, 100, 640, 560}},
        {"room on the left only", {700, 50, 500, 300}, {52, 50, 640, 560}},
        {"a centred dialog: narrowed on the wider side", {315, 328, 410, 172}, {733, 328, 547, 560}},
        {"no room beside it: the right edge", {200, 0, 900, 700}, {640, 0, 640, 560}},
        {"kept on the screen below", {100, 900, 300, 100}, {408, 464, 640, 560}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtp::help_placement(c.owner, screen), c.want) << c.name;
}

TEST_F(HelpViewer, CtrlWCloses) {
    QWidget* w = open("context-221");
    ASSERT_NE(w, nullptr);
    QTest::keyClick(browser(w), Qt::Key_W, Qt::ControlModifier);
    // The window goes only once events are processed, hence the wait instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([] { return qtp::help_window() == nullptr; }, 2000));
}

} // namespace
