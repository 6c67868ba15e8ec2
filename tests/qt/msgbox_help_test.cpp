// Message boxes, the help viewer and the font chooser, answered from inside their modal loops.
#include "platform/commdlg.h"
#include "platform/help.h"
#include "platform/qt/qt_fontdlg.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"
#include "qt_test_util.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cstring>

namespace qtp {
// The parameter types must stay those of the definitions. In C++ a differing list declares another
// overload, which compiles here and fails only when the program is linked.
bool show_help(HWND owner, const QString& path, const QString& fragment);
QWidget* help_window();
} // namespace qtp

namespace {

using qttest::when_modal;

// message_box does not return until the box is answered, so when_modal is armed before each call;
// its timer then fires inside the modal loop and presses the button.
TEST(MessageBox, IconsButtonsAnswers) {
    // One row gives the flags passed in, the button to press, the ID expected back, and the icon
    // and number of buttons the flags must produce. The button in press has to be one that the
    // flags create.
    struct Case {
        uint16_t flags;
        QMessageBox::StandardButton press;
        int want;
        QMessageBox::Icon icon;
        int buttons;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, IDOK, QMessageBox::Warning, 1},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Cancel, IDCANCEL, QMessageBox::Information, 2},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question, 2},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Yes, IDYES, QMessageBox::Question, 3},
        {MB_YESNOCANCEL | MB_ICONSTOP, QMessageBox::Cancel, IDCANCEL, QMessageBox::Critical, 3},
    };
    for (const Case& c : cases) {
        when_modal<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->text(), QStringLiteral("Wrong data selection!"));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("OXA KIV 1"));
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->buttons().size(), c.buttons);
            // A failed ASSERT leaves only this lambda, not the test. The box would then stay open
            // until the 5000 ms deadline in when_modal closes it and records a failure.
            ASSERT_NE(box->button(c.press), nullptr);
            box->button(c.press)->click();
        });
        EXPECT_EQ(user::message_box(0, "Wrong data selection!", "OXA KIV 1", c.flags), c.want) << c.flags;
    }
    // No caption: the system's default; the first button is the default one.
    when_modal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
        // Return goes through the keyboard path instead of click(), so the IDYES expected below
        // also shows that the default button reacts to the key.
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(user::message_box(0, "Save?", nullptr, MB_YESNO), IDYES);
}

// The wait cursor set first has to give way to an arrow while the box is open and come back once
// it is answered.
TEST(MessageBox, ShowsTheArrowOverTheWaitCursor) {
    user::set_cursor(user::load_cursor(IDC_WAIT));
    when_modal<QMessageBox>([](QMessageBox* box) {
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        box->button(QMessageBox::Ok)->click();
    });
    user::message_box(0, "DSP responds correctly!", "OXA KIV 1", MB_OK);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Setting the arrow removes the override altogether. As the override belongs to the whole
    // application, this also keeps the wait cursor out of the tests that follow.
    user::set_cursor(user::load_cursor(IDC_ARROW));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Help, MissingFileIsReported) {
    when_modal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("Cannot open the help file NO_SUCH.HLP."));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(help::win_help(0, "NO_SUCH.HLP", help::HELP_CONTEXT, 216));
}

// The 200 paragraphs before the heading push it below the first screenful, so a scroll value above
// 0 shows that the anchor was reached. Those after it leave room to scroll that far.
TEST(Help, OpensAtTheContextAnchor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dir.filePath(QStringLiteral("KIV1.HLP"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray html = "<html><head><title>KIV-1 Help</title></head><body><h1 id=\"contents\">Contents</h1>";
    for (int i = 0; i < 200; ++i) html += "<p>filler</p>";
    html += "<h2 id=\"context-216\">No Operation</h2>";
    for (int i = 0; i < 200; ++i) html += "<p>more</p>";
    html += "</body></html>";
    f.write(html);
    // Closing flushes QFile's buffer; before that the viewer could read a truncated page.
    f.close();

    ASSERT_TRUE(qtp::show_help(0, path, QStringLiteral("context-216")));
    ASSERT_NE(qtp::help_window(), nullptr);
    auto* viewer = qtp::help_window()->findChild<QTextBrowser*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(qtp::help_window()->windowTitle(), QStringLiteral("KIV-1 Help"));
    EXPECT_EQ(viewer->source().fragment(), QStringLiteral("context-216"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->verticalScrollBar()->value() > 0; }, 2000));
    // No fragment means the top of the page. The viewer pointer is used again after this call, so
    // the open window must be reused and not replaced.
    ASSERT_TRUE(qtp::show_help(0, path, QString()));
    EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(help::win_help(0, "KIV1.HLP", help::HELP_QUIT, 0));
    EXPECT_TRUE(QTest::qWaitFor([] { return qtp::help_window() == nullptr; }, 2000));
}

// Heights are in pixels at the 96 dpi set in main: -16 becomes 16 × 72 / 96 = 12 pt in the dialog,
// and the 9 pt chosen there returns as 9 × 96 / 72 = 12, stored as -12.
TEST(FontChooser, StartsFromAndWritesBackTheLogicalFont) {
    LOGFONT lf;
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    when_modal<qtp::FontChooser>([](qtp::FontChooser* d) {
        EXPECT_EQ(d->currentFont().family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(qRound(d->currentFont().pointSizeF()), 12);
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(9);
        f.setBold(true);
        f.setItalic(true);
        d->setCurrentFont(f);
        d->accept();
    });
    ASSERT_TRUE(commdlg::choose_font(0, &lf, commdlg::CF_SCREENFONTS | commdlg::CF_INITTOLOGFONTSTRUCT,
                                     commdlg::SCREEN_FONTTYPE));
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);

    // Accepted as it opened: the font comes back as it went in.
    for (int weight : {400, 700}) {
        LOGFONT plain;
        // 13 pixels are 9.75 pt, not a whole size. Cutting that to 9 pt on the way through the
        // dialog would bring back -12.
        plain.lfHeight = -13;
        plain.lfWeight = int16_t(weight);
        std::strcpy(plain.lfFaceName, "DejaVu Sans");
        when_modal<qtp::FontChooser>([](qtp::FontChooser* d) { d->accept(); });
        ASSERT_TRUE(commdlg::choose_font(0, &plain, commdlg::CF_INITTOLOGFONTSTRUCT, commdlg::SCREEN_FONTTYPE));
        EXPECT_STREQ(plain.lfFaceName, "DejaVu Sans");
        EXPECT_EQ(plain.lfHeight, -13);
        EXPECT_EQ(plain.lfWeight, weight);
        EXPECT_EQ(plain.lfItalic, 0);
    }

    LOGFONT before = lf;
    when_modal<qtp::FontChooser>([](qtp::FontChooser* d) { d->reject(); });
    EXPECT_FALSE(commdlg::choose_font(0, &lf, commdlg::CF_INITTOLOGFONTSTRUCT, commdlg::SCREEN_FONTTYPE));
    // The comparison covers the whole structure, including the bytes of lfFaceName after its
    // terminator, so a cancelled dialog may not write to it at all.
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0);
}

} // namespace
