// The font chooser's families: only those a face name holds whole and, for "ANSI only", those that
// write Latin; a typed font or style that does not exist is refused; a choice comes back.
#include "platform/commdlg.h"
#include "platform/qt/qt_fontdlg.h"
#include "platform/qt/qt_internal.h"
#include "qt_test_util.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <cstring>

namespace {

using qttest::when_modal;

// Small fonts made from DejaVu Sans by data/make_test_fonts.py, named to test the limits.
const QString k31 = QStringLiteral("KIV Test Sans Long Name 31 Char");
const QString k32 = QStringLiteral("KIV Test Sans Long Name 32 Chars");
const QString kOmega = QStringLiteral("KIV Test \u03a9mega");
const QString kUmlaut = QStringLiteral("KIV Test S\u00fc\u00df");
const QString kGreek = QStringLiteral("KIV Test Greek Only");

// Types text into an edit as a keyboard would, characters beyond ASCII included.
void type_into(QLineEdit* edit, const QString& text) {
    edit->clear();
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
    ASSERT_EQ(edit->text(), text);
}

class FontChooserFamilies : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const char* file :
             {"font-31.ttf", "font-32.ttf", "font-omega.ttf", "font-umlaut.ttf", "font-greek.ttf"}) {
            int id =
                QFontDatabase::addApplicationFont(QStringLiteral(KIV_TEST_DATA "/") + QLatin1String(file));
            ASSERT_GE(id, 0) << file;
            ids().push_back(id);
        }
    }
    static void TearDownTestSuite() {
        for (int id : ids())
            QFontDatabase::removeApplicationFont(id);
        ids().clear();
    }
    static std::vector<int>& ids() {
        static std::vector<int> v;
        return v;
    }
};

TEST_F(FontChooserFamilies, OffersWhatAFaceNameHoldsWhole) {
    struct Case {
        const QString& family;
        bool installed_ansi, offered_ansi, offered_any;
    } cases[] = {
        {k31, true, true, true},      // 31 characters: just fits
        {k32, true, false, false},    // one too many: would come back cut
        {kOmega, true, false, false}, // outside Windows-1252: would come back with '?'
        {kUmlaut, true, true, true},  // Windows-1252 beyond ASCII
        {kGreek, false, false, true}, // no Latin: not for "ANSI character sets only"
    };
    const QStringList ansi = qtp::chooser_families(true), any = qtp::chooser_families(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        EXPECT_TRUE(QFontDatabase::hasFamily(c.family));
        EXPECT_EQ(QFontDatabase::families(QFontDatabase::Latin).contains(c.family), c.installed_ansi);
        EXPECT_EQ(qtp::fits_face_name(c.family), c.offered_any);
        EXPECT_EQ(ansi.contains(c.family), c.offered_ansi);
        EXPECT_EQ(any.contains(c.family), c.offered_any);
    }
    EXPECT_TRUE(ansi.contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(FontChooserFamilies, AChosenFamilyComesBackFromItsFaceName) {
    // Every family offered, the longest and the one beyond ASCII among them, is named again by the
    // face name written for it.
    const uint32_t flags = commdlg::CF_SCREENFONTS | commdlg::CF_INITTOLOGFONTSTRUCT | commdlg::CF_ANSIONLY |
                           commdlg::CF_FORCEFONTEXIST;
    qtp::FontChooser probe(QFont(), flags, nullptr);
    const QStringList offered = probe.families();
    ASSERT_TRUE(offered.contains(k31));
    ASSERT_TRUE(offered.contains(kUmlaut));
    for (const QString& family : offered) {
        SCOPED_TRACE(family.toStdString());
        LOGFONT lf;
        lf.lfHeight = -16;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        when_modal<qtp::FontChooser>([&](qtp::FontChooser* d) {
            type_into(d->familyEdit(), family);
            d->accept();
        });
        ASSERT_TRUE(commdlg::choose_font(0, &lf, flags, commdlg::SCREEN_FONTTYPE));
        EXPECT_EQ(qtp::from_ansi(lf.lfFaceName), family);
        EXPECT_EQ(qtp::family_for_face(lf.lfFaceName), family);
        EXPECT_EQ(qtp::font_from_logfont(lf, 96).family(), family);
    }
}

TEST_F(FontChooserFamilies, ATypedFontOrStyleThatDoesNotExistIsRefused) {
    const uint32_t force =
        commdlg::CF_INITTOLOGFONTSTRUCT | commdlg::CF_ANSIONLY | commdlg::CF_FORCEFONTEXIST;
    struct Case {
        const char* family;
        const char* style;
        const char* size;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {"No Such Font", nullptr, nullptr,
         "There is no font with that name.\nChoose a font from the list of fonts."},
        {"KIV Test Sans Long Name 32 Chars", nullptr, nullptr,
         "There is no font with that name.\nChoose a font from the list of fonts."},
        {"dejavu serif", "Heavy", nullptr,
         "There is no style of that name.\nChoose a style from the list of styles."},
        {"DejaVu Serif", nullptr, "huge", "Size must be a number between 1 and 999."},
        {"dejavu serif", "bold", "14", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        LOGFONT lf;
        lf.lfHeight = -16;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        QString refused;
        bool stayed_open = false;
        when_modal<qtp::FontChooser>([&](qtp::FontChooser* d) {
            type_into(d->familyEdit(), QString::fromLatin1(c.family));
            if (c.style) type_into(d->styleEdit(), QString::fromLatin1(c.style));
            if (c.size) type_into(d->sizeEdit(), QString::fromLatin1(c.size));
            if (c.refusal) {
                when_modal<QMessageBox>([&](QMessageBox* box) {
                    refused = box->text();
                    box->accept();
                });
            }
            d->accept();
            stayed_open = d->isVisible();
            if (stayed_open) d->reject();
        });
        const bool taken = commdlg::choose_font(0, &lf, force, commdlg::SCREEN_FONTTYPE);
        if (c.refusal) {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(stayed_open);
            EXPECT_EQ(refused, QString::fromLatin1(c.refusal));
            EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
        } else {
            ASSERT_TRUE(taken);
            EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif"); // the list's spelling
            EXPECT_EQ(lf.lfWeight, 700);
            EXPECT_EQ(lf.lfHeight, -19); // 14 points at 96 dpi
        }
    }
    // Without "existing fonts only" a typed name is taken as it stands.
    LOGFONT lf;
    when_modal<qtp::FontChooser>([](qtp::FontChooser* d) {
        d->familyEdit()->setText(QStringLiteral("No Such Font"));
        d->accept();
    });
    ASSERT_TRUE(commdlg::choose_font(0, &lf, commdlg::CF_INITTOLOGFONTSTRUCT, commdlg::SCREEN_FONTTYPE));
    EXPECT_STREQ(lf.lfFaceName, "No Such Font");
}

TEST_F(FontChooserFamilies, TypingAFamilyKeepsTheChosenWeightAndSlant) {
    QFont bold_italic(QStringLiteral("DejaVu Sans"));
    bold_italic.setPointSize(12);
    bold_italic.setBold(true);
    bold_italic.setItalic(true);
    qtp::FontChooser d(bold_italic, commdlg::CF_ANSIONLY | commdlg::CF_FORCEFONTEXIST, nullptr);
    EXPECT_EQ(d.styleEdit()->text(), QStringLiteral("Bold Oblique"));
    // On the way "d" names a family without bold or slanted styles; the choice is kept all the same.
    type_into(d.familyEdit(), QStringLiteral("dejavu serif"));
    EXPECT_EQ(d.styleEdit()->text(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(d.currentFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(d.currentFont().weight(), QFont::Bold);
    EXPECT_TRUE(d.currentFont().italic());
}

} // namespace
