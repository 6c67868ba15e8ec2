// The font chooser: the families a logical font can name, their styles and sizes, strikeout and
// underline and a sample; started from a logical font, the choice written back into it.
#include "platform/qt/qt_fontdlg.h"

#include "platform/commdlg.h"
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>

namespace qtp {

namespace {

constexpr int kFaceChars = 31; // a face name holds 32 bytes with its terminator

bool slanted(const QString& family, const QString& style) {
    // The database calls oblique styles upright.
    return QFontDatabase::italic(family, style) ||
           style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive) ||
           style.contains(QLatin1String("Italic"), Qt::CaseInsensitive);
}

// The style of the family closest to a weight and slant: the first style is often not the
// regular one ("Bold" before "Book").
QString closest_style(const QString& family, int weight, bool italic) {
    // Stays empty when the database knows no styles for the family.
    QString best;
    int best_score = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The lowest score wins. Weights run from 1 to 1000, so they differ by at most 999: the
        // 1000 for a condensed style outweighs any weight difference, and the 10000 for the wrong
        // slant outweighs both together. For 400 upright, a Bold of 700 scores 300 and an Oblique
        // of 400 scores 10000.
        int score = std::abs(QFontDatabase::weight(family, style) - weight);
        if (slanted(family, style) != italic) score += 10000;
        if (style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive)) score += 1000;
        // The strict comparison keeps the earlier style on a tie.
        if (score < best_score) {
            best_score = score;
            best = style;
        }
    }
    return best;
}

// Styles as a chooser lists them: regular widths before condensed ones, light before bold,
// upright before slanted.
QStringList sorted_styles(const QString& family) {
    QStringList styles = QFontDatabase::styles(family);
    auto key = [&family](const QString& style) {
        // Tuples compare member by member and false sorts before true, so the order of the members
        // is the order of importance.
        return std::tuple(style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive),
                          QFontDatabase::weight(family, style), slanted(family, style));
    };
    std::stable_sort(styles.begin(), styles.end(),
                     [&key](const QString& a, const QString& b) { return key(a) < key(b); });
    return styles;
}

QString size_text(double points) {
    // Four significant digits without trailing zeros: 12.0 becomes "12", which matches the row
    // that fill_sizes() writes for the integer 12, and 9.75 stays "9.75".
    return QString::number(points, 'g', 4);
}

// Selects the row whose text is text (any case), or none, without the list reporting it.
void select_row(QListWidget* list, const QString& text) {
    // If the list did report the change, the selection made by family_typed() would run
    // choose_family(), which would overwrite the text still being typed.
    QSignalBlocker quiet(list);
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchFixedString);
    list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    if (!found.isEmpty()) list->scrollToItem(found.first());
}

void fill(QListWidget* list, const QStringList& texts) {
    // A reported change of the current row would reach the list's slot, and the slot of the size
    // list copies the row's text into the size field. Callers select a row again after filling.
    QSignalBlocker quiet(list);
    list->clear();
    list->addItems(texts);
}

} // namespace

// A family is offered only if its name survives the trip through a LOGFONT: 1 to 31 characters
// that come back the same after conversion. A name of 32 is refused, as is one whose letters turn
// into '?'.
bool fits_face_name(const QString& family) {
    if (family.isEmpty() || family.size() > kFaceChars) return false;
    char face[kFaceChars + 2];
    to_ansi(family, face, sizeof face); // a character outside Windows-1252 becomes '?'
    return from_ansi(face) == family;
}

QStringList chooser_families(bool ansi_only) {
    const QStringList all =
        ansi_only ? QFontDatabase::families(QFontDatabase::Latin) : QFontDatabase::families();
    QStringList out;
    // The database also lists generic names ("Serif", "Monospace") that it does not take back.
    for (const QString& family : all)
        if (!QFontDatabase::isPrivateFamily(family) && fits_face_name(family) &&
            QFontDatabase::hasFamily(family))
            out << family;
    // The database's order is kept, and it decides which family family_typed() picks when several
    // begin with the typed text.
    return out;
}

// The three edit fields hold the choice that currentFont() reads; the lists follow them or write
// into them. weight_ and italic_ remember the wanted style apart from the style field, so that a
// change of family can look for its nearest match.
FontChooser::FontChooser(const QFont& initial, uint32_t flags, QWidget* parent)
    : QDialog(parent), flags_(flags), families_(chooser_families(flags & commdlg::CF_ANSIONLY)) {
    setWindowTitle(QStringLiteral("Font"));
    family_edit_ = new QLineEdit;
    style_edit_ = new QLineEdit;
    size_edit_ = new QLineEdit;
    family_list_ = new QListWidget;
    style_list_ = new QListWidget;
    size_list_ = new QListWidget;
    family_list_->addItems(families_);

    auto* grid = new QGridLayout;
    const struct {
        const char* label;
        QLineEdit* edit;
        QListWidget* list;
        int stretch;
    } columns[] = {{"&Font:", family_edit_, family_list_, 3},
                   {"Font St&yle:", style_edit_, style_list_, 3},
                   {"&Size:", size_edit_, size_list_, 1}};
    for (int c = 0; c < 3; ++c) {
        auto* label = new QLabel(QString::fromLatin1(columns[c].label));
        label->setBuddy(columns[c].edit);
        grid->addWidget(label, 0, c);
        grid->addWidget(columns[c].edit, 1, c);
        grid->addWidget(columns[c].list, 2, c);
        grid->setColumnStretch(c, columns[c].stretch);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
    for (QAbstractButton* b : buttons->buttons())
        b->setIcon(QIcon()); // text only, as the program's dialogs
    grid->addWidget(buttons, 1, 3, 2, 1, Qt::AlignTop);

    auto* effects = new QGroupBox(QStringLiteral("Effects"));
    strikeout_ = new QCheckBox(QStringLiteral("Stri&keout"));
    underline_ = new QCheckBox(QStringLiteral("&Underline"));
    auto* effects_box = new QVBoxLayout(effects);
    effects_box->addWidget(strikeout_);
    effects_box->addWidget(underline_);
    grid->addWidget(effects, 3, 0, Qt::AlignTop);
    auto* sample_group = new QGroupBox(QStringLiteral("Sample"));
    sample_ = new QLabel(QStringLiteral("AaBbYyZz"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(64);
    (new QVBoxLayout(sample_group))->addWidget(sample_);
    grid->addWidget(sample_group, 3, 1, 1, 2);
    setLayout(grid);
    resize(600, 380);

    connect(buttons, &QDialogButtonBox::accepted, this, &FontChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FontChooser::reject);
    connect(family_list_, &QListWidget::currentTextChanged, this, &FontChooser::choose_family);
    // textEdited reports the user's typing but not setText(), so the slots can write into the
    // fields without starting each other.
    connect(family_edit_, &QLineEdit::textEdited, this, &FontChooser::family_typed);
    connect(style_list_, &QListWidget::currentTextChanged, this, [this](const QString& style) {
        // Remembering happens here and for a typed style, not inside choose_style(), because
        // choose_style() also runs for styles that were picked automatically.
        remember_style(style);
        choose_style(style);
    });
    connect(style_edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        select_row(style_list_, text.trimmed());
        // A text that matches no row leaves the remembered weight and slant as they were.
        if (style_list_->currentItem()) remember_style(style_list_->currentItem()->text());
        update_sample();
    });
    connect(size_list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        size_edit_->setText(text);
        update_sample();
    });
    connect(size_edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A size that is not listed, such as 13, just clears the selection; the field keeps it and
        // the sample uses it.
        select_row(size_list_, text.trimmed());
        update_sample();
    });
    connect(strikeout_, &QCheckBox::toggled, this, &FontChooser::update_sample);
    connect(underline_, &QCheckBox::toggled, this, &FontChooser::update_sample);

    // Comes after the widgets are built because it ends in update_sample(), which reads the fields
    // and both check boxes and sets the sample's font.
    setCurrentFont(initial);
    family_edit_->setFocus();
}

// Gives the list's own spelling, so "dejavu sans" becomes "DejaVu Sans" if that is offered, and an
// empty string if nothing matches the whole name.
QString FontChooser::offered_family(const QString& text) const {
    for (const QString& family : families_)
        if (family.compare(text.trimmed(), Qt::CaseInsensitive) == 0) return family;
    return QString();
}

QFont FontChooser::currentFont() const {
    const QString offered = offered_family(family_edit_->text());
    // A family that is not offered is passed on as typed; accept() lets such a name through unless
    // CF_FORCEFONTEXIST is set.
    return font_of(offered.isEmpty() ? family_edit_->text().trimmed() : offered);
}

QFont FontChooser::font_of(const QString& family) const {
    const QString style = style_edit_->text().trimmed();
    bool ok = false;
    double points = size_edit_->text().trimmed().toDouble(&ok);
    // Keeps the sample drawable while the size field is empty or half typed.
    if (!ok || points < 1) points = 1;
    QFont font(family);
    // A matching style replaces the whole font, so size, strikeout and underline have to be set
    // after the loop. The database takes whole points: 10.5 is asked for as 11 and then set back
    // to 10.5 below.
    for (const QString& s : QFontDatabase::styles(family))
        if (s.compare(style, Qt::CaseInsensitive) == 0) font = QFontDatabase::font(family, s, qRound(points));
    font.setPointSizeF(points);
    font.setStrikeOut(strikeout_->isChecked());
    font.setUnderline(underline_->isChecked());
    return font;
}

void FontChooser::setCurrentFont(const QFont& font) {
    double points = font.pointSizeF();
    // A font set in pixels reports no point size, so the size is taken from the font it resolves
    // to.
    if (points <= 0) points = QFontInfo(font).pointSizeF();
    // Has to precede choose_family(), since fill_sizes() selects the row that matches this field.
    size_edit_->setText(size_text(points));
    {
        // A toggle would otherwise refresh the sample before the family and style are in place.
        QSignalBlocker a(strikeout_), b(underline_);
        strikeout_->setChecked(font.strikeOut());
        underline_->setChecked(font.underline());
    }
    // choose_family() picks the style from these two, so they are set first.
    weight_ = font.weight();
    italic_ = font.italic();
    const QString offered = offered_family(font.family());
    choose_family(offered.isEmpty() ? font.family() : offered);
}

// Used for the initial font and for a click in the family list. The family's row is selected
// before the rest because fill_sizes() and update_sample() read it, and the styles are filled in
// before choose_style() looks for its row.
void FontChooser::choose_family(const QString& family) {
    family_edit_->setText(family);
    select_row(family_list_, family);
    fill(style_list_, sorted_styles(family));
    choose_style(closest_style(family, weight_, italic_));
}

// Records what the user asked for. If Bold was picked and the next family has no bold style, that
// family shows its closest one, yet weight_ stays bold for the family after it.
void FontChooser::remember_style(const QString& style) {
    const QString family = family_list_->currentItem() ? family_list_->currentItem()->text() : QString();
    // Without a listed family the style's weight cannot be looked up, so the earlier wish is kept.
    if (family.isEmpty() || style.isEmpty()) return;
    weight_ = QFontDatabase::weight(family, style);
    italic_ = slanted(family, style);
}

void FontChooser::family_typed(const QString& text) {
    // The list follows what is typed: the family of that name, else the first that begins so.
    const QString typed = text.trimmed();
    QString found = offered_family(typed);
    // An exact name has already won above, so a longer name that merely begins with it cannot take
    // its place, even if it is listed earlier.
    for (int i = 0; found.isEmpty() && !typed.isEmpty() && i < families_.size(); ++i)
        if (families_[i].startsWith(typed, Qt::CaseInsensitive)) found = families_[i];
    if (found.isEmpty()) {
        // Offered families are never empty strings, so this clears the selection. The style and
        // size lists keep their contents.
        select_row(family_list_, QString());
        update_sample();
        return;
    }
    select_row(family_list_, found);
    // The same steps as choose_family(), but the family field is left alone so that the user can
    // go on typing.
    fill(style_list_, sorted_styles(found));
    const QString style = closest_style(found, weight_, italic_);
    style_edit_->setText(style);
    select_row(style_list_, style);
    fill_sizes();
    update_sample();
}

void FontChooser::choose_style(const QString& style) {
    // The field is written first because fill_sizes() and font_of() read the style from it.
    style_edit_->setText(style);
    select_row(style_list_, style);
    fill_sizes();
    update_sample();
}

void FontChooser::fill_sizes() {
    const QString family =
        family_list_->currentItem() ? family_list_->currentItem()->text() : family_edit_->text();
    const QString style = style_edit_->text();
    // Scalable styles get the standard sizes, others the sizes they really have; if none are
    // reported, the standard ones are listed after all.
    QList<int> sizes = QFontDatabase::isSmoothlyScalable(family, style)
                           ? QFontDatabase::standardSizes()
                           : QFontDatabase::pointSizes(family, style);
    if (sizes.isEmpty()) sizes = QFontDatabase::standardSizes();
    QStringList texts;
    for (int s : sizes)
        texts << QString::number(s);
    fill(size_list_, texts);
    // The size field itself is not changed, so a size that the new style does not list stays in
    // force with no row selected.
    select_row(size_list_, size_edit_->text().trimmed());
}

void FontChooser::update_sample() {
    // The sample shows the family the list points at, also while its name is being typed.
    const QListWidgetItem* at = family_list_->currentItem();
    sample_->setFont(at ? font_of(at->text()) : currentFont());
}

// Once the message is closed, the whole entry is selected, so the next key typed replaces it.
bool FontChooser::refuse(QLineEdit* edit, const char* text) {
    QMessageBox::warning(this, windowTitle(), QString::fromLatin1(text));
    edit->setFocus();
    edit->selectAll();
    return false;
}

// Runs on OK. Each refusal returns before QDialog::accept(), which keeps the dialog open with the
// entries intact.
void FontChooser::accept() {
    if (flags_ & commdlg::CF_FORCEFONTEXIST) {
        if (offered_family(family_edit_->text()).isEmpty()) {
            refuse(family_edit_, "There is no font with that name.\nChoose a font from the list of fonts.");
            return;
        }
        // With no styles listed there is nothing to compare with, so any style text passes.
        if (style_list_->count() > 0 &&
            style_list_->findItems(style_edit_->text().trimmed(), Qt::MatchFixedString).isEmpty()) {
            refuse(style_edit_, "There is no style of that name.\nChoose a style from the list of styles.");
            return;
        }
    }
    bool ok = false;
    const double points = size_edit_->text().trimmed().toDouble(&ok);
    // Both limits are allowed, and fractions are too: 10.5 passes. QString reads numbers in the C
    // locale, so "10,5" is refused.
    if (!ok || points < 1 || points > 999) {
        refuse(size_edit_, "Size must be a number between 1 and 999.");
        return;
    }
    QDialog::accept();
}

} // namespace qtp

namespace commdlg {

// lf is read only with CF_INITTOLOGFONTSTRUCT, otherwise the application's font is the start. It
// is written only after OK and is unchanged when the result is false.
bool choose_font(HWND owner, LOGFONT* lf, uint32_t flags, uint16_t) {
    if (!lf || !QApplication::instance()) return false;
    const int dpi = qtp::screen_dpi();
    QFont initial = QApplication::font();
    if (flags & CF_INITTOLOGFONTSTRUCT) {
        initial = qtp::font_from_logfont(*lf, dpi);
        // The chooser works in points.
        int px = initial.pixelSize() > 0 ? initial.pixelSize() : QFontInfo(initial).pixelSize();
        // At 96 dpi 16 pixels become 12 points; on the way back logfont_from_font() turns 12
        // points into 16 pixels again, stored as a height of -16. Both directions need the same
        // dpi.
        initial.setPointSizeF(px * 72.0 / dpi);
    }
    qtp::FontChooser dialog(initial, flags, qtp::top_widget(owner));
    qtp::make_owner_modal(&dialog);
    qtp::ArrowDuringModal arrow;
    if (dialog.exec() != QDialog::Accepted) return false;
    // Overwrites more than the dialog shows: width, escapement, orientation and character set
    // become 0.
    qtp::logfont_from_font(dialog.currentFont(), dpi, lf);
    return true;
}

} // namespace commdlg
