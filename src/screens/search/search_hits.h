#pragma once
// The pieces of a search answer: its lists read tolerantly, the texts of each
// kind of hit, and the tiles and section heads the search screen lays out.

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

#include <QString>

namespace torvan {

namespace common {
class LetterAvatar;
}

namespace kit {
class IconView;
}

namespace search {

// The object hits under `key` of an answer; a missing key or a value that is
// not a list gives none, elements that are not objects are left out.
JsonList items(const Json& answer, std::string_view key);

// The "name" of the hit's "category" object as text; "" otherwise.
QString nestedValue(const Json& hit);
// "1500 ₽", "99.50 ₽" for a number in "retail_price"; "Цена по запросу" otherwise.
QString productPrice(const Json& hit);
// The upper-cased first character of "display_name"; the product's first
// letter when the name is missing or empty.
QString personInitial(const Json& person);
// "headline", else "city", else "".
QString personLine(const Json& person);

// The line under each kind of hit's title.
QString companyLine(const Json& company);
QString productLine(const Json& product);
QString manufacturerLine(const Json& manufacturer);
QString serviceCenterLine(const Json& centre);
QString testLine(const Json& test);

// The views a "sections" hit may open.
bool opensSomething(const QString& view);

// A hit as a list tile on a card: a leading icon (or avatar), the title on
// one line, up to `lines` lines under it, and an arrow at the right when it
// leads somewhere. Painted as one widget: an answer brings a hundred of them.
class HitTile : public kit::Card {
    Q_OBJECT
public:
    HitTile(const QString& icon, const QString& title, const QString& subtitle, int lines, bool arrow,
            QWidget* parent = nullptr);
    // A person: the round initial in front and the verified mark after the name.
    static HitTile* person(const Json& person, QWidget* parent = nullptr);

    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    // The title as drawn at the current width ("…" at its end when cut).
    QString shownTitle() const;
    // The subtitle's lines as drawn at the current width.
    QStringList shownSubtitle() const;
    bool hasArrow() const { return _arrow; }
    bool showsVerifiedMark() const { return _verified; }
    common::LetterAvatar* avatar() const { return _avatar; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shape {
        int width = -1;
        QString title;
        QStringList subtitle;
    };
    const Shape& _shapeFor(int width) const;
    int _textWidth(int width) const;
    int _leadingSize() const;

    QString _icon;
    QString _title;
    QString _subtitle;
    int _lines;
    bool _arrow;
    bool _verified = false;
    common::LetterAvatar* _avatar = nullptr;
    mutable Shape _shapes[2];
    mutable int _nextShape = 0;
    mutable int _titleWidth = -1;    // the whole title's, once measured
    mutable int _oneLineWidth = -1;  // the least width showing the subtitle on one line, once known
};

// The head of a section: its title over the free width and the number of hits.
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    SectionTitle(const QString& title, int count, QWidget* parent = nullptr);
    QString title() const;
    QString count() const;

private:
    kit::Label* _title;
    kit::Label* _count;
};

// A compact row: an 18-px icon, 5 px, a text.
class Metric : public QWidget {
    Q_OBJECT
public:
    Metric(const QString& icon, const QString& text, QWidget* parent = nullptr);
    QString iconName() const;
    QString text() const;

private:
    kit::IconView* _icon;
    kit::Label* _text;
};

}  // namespace search
}  // namespace torvan
