// The font chooser: families, styles and sizes of the screen fonts that a logical font can name.
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace qtp {

// A family goes into a logical font's face name whole: at most 31 characters, all of them in
// Windows-1252. Only such a family comes back from the settings file as it was chosen.
bool fits_face_name(const QString& family);
// The families the chooser offers: those that fit a face name and that the font database finds
// again by that name, of them with ansi_only only those that write Latin; in the database's order.
QStringList chooser_families(bool ansi_only);

class FontChooser : public QDialog {
    Q_OBJECT
  public:
    // flags: CF_ANSIONLY offers only Latin families; CF_FORCEFONTEXIST refuses a typed family or
    // style that is not in the lists.
    FontChooser(const QFont& initial, uint32_t flags, QWidget* parent);

    QFont currentFont() const;
    void setCurrentFont(const QFont& font);
    const QStringList& families() const { return families_; }
    // The edits, for typing into them.
    QLineEdit* familyEdit() const { return family_edit_; }
    QLineEdit* styleEdit() const { return style_edit_; }
    QLineEdit* sizeEdit() const { return size_edit_; }

    void accept() override;

  private:
    void choose_family(const QString& family);
    void family_typed(const QString& text);
    void choose_style(const QString& style);
    void remember_style(const QString& style);
    QFont font_of(const QString& family) const; // with the style, size and effects shown
    void fill_sizes();
    void update_sample();
    QString offered_family(const QString& text) const; // the list's spelling, or empty
    bool refuse(QLineEdit* edit, const char* text);

    uint32_t flags_;
    int weight_ = 400; // of the style last chosen: kept while the family changes
    bool italic_ = false;
    QStringList families_;
    QLineEdit *family_edit_, *style_edit_, *size_edit_;
    QListWidget *family_list_, *style_list_, *size_list_;
    QCheckBox *strikeout_, *underline_;
    QLabel* sample_;
};

} // namespace qtp
