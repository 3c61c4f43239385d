#pragma once
// One answer of a question's discussion: a divider, the author's name with the
// verified mark and the date, the text, and a strip of its pictures.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QWidget>

namespace torvan::publication {

class HorizontalStrip;

class AnswerItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 112;
    static constexpr int kPictureHeight = 96;
    static constexpr int kPictureGap = 7;

    explicit AnswerItem(Json answer, QWidget* parent = nullptr);

    const Json& answer() const { return _answer; }
    QString authorName() const;
    QString bodyText() const;
    bool showsVerifiedMark() const;
    // Addresses of the pictures shown, in order.
    QStringList pictureUrls() const;

private:
    Json _answer;
    kit::Label* _author;
    QWidget* _verified;
    kit::Label* _date;
    kit::Label* _body;
    HorizontalStrip* _pictures = nullptr;
};

}  // namespace torvan::publication
