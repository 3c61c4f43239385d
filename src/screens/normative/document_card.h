#pragma once
// One document of the registry: the designation (with a chevron), the title,
// the annotation in at most three lines, a wrapping row of status marks, and
// "Открыть" with the official action ("Скачать …" or "Источник") when the
// record allows one. Texts and marks are painted; only the buttons are widgets.

#include "core/json.h"
#include "widgets/common/text_stack.h"
#include "widgets/kit/card.h"

#include <QColor>
#include <QList>

namespace torvan {
namespace kit {
class Button;
}

namespace normative {

struct StatusMark {
    QString text;
    QColor color;
    bool subject = false;  // painted in the subject's tone of the theme
    bool operator==(const StatusMark&) const = default;
};

// The marks of a registry card, in order.
QList<StatusMark> documentMarks(const Json& document);

class DocumentCard : public kit::Card {
    Q_OBJECT
public:
    explicit DocumentCard(const Json& document, QWidget* parent = nullptr);
    void setDocument(const Json& document);
    const Json& document() const { return _document; }

    QString designation() const;
    QString title() const;
    QString annotation() const;
    const QList<StatusMark>& marks() const { return _marks; }
    kit::Button* openButton() const { return _open; }
    // Null when the record offers no official action.
    kit::Button* officialButton() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void openRequested(const torvan::Json& document);
    void officialRequested(const torvan::Json& document);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _textWidth(int width) const;
    // The marks' boxes at `width`, relative to the marks' top left; the height in `height`.
    QList<QRect> _markBoxes(int width, int* height) const;
    void _placeButtons();

    Json _document;
    common::TextStack _texts;
    QList<StatusMark> _marks;
    QList<QSize> _markSizes;
    kit::Button* _open;
    kit::Button* _official;
    // The buttons' sizes, asked once: a layout of a long list asks every row.
    QSize _openSize;
    QSize _officialSize;
};

}  // namespace normative
}  // namespace torvan
