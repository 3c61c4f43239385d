#pragma once
// One weld record of the journal: an avatar telling its state and kind, the
// title and the subtitle, and the menu of what the record's flags allow (a
// grey lock when nothing is). A tap opens the record when it may be edited.

#include "core/brand_tone.h"
#include "core/json.h"
#include "widgets/kit/card.h"

#include <optional>
#include <utility>

class QMenu;

namespace torvan::kit {
class IconButton;
class IconView;
class Label;
}  // namespace torvan::kit

namespace torvan::workspace {

class RecordAvatar;

class RecordCard : public kit::Card {
    Q_OBJECT
public:
    explicit RecordCard(const Json& record, QWidget* parent = nullptr);
    void setRecord(const Json& record);
    const Json& record() const { return _record; }

    QString title() const;
    QString subtitle() const;
    // The menu's entries in order; empty when the lock shows instead.
    QStringList menuTexts() const;
    // Made when first asked for (a click on the menu button), for the record on show.
    QMenu* menu();
    kit::IconButton* menuButton() const { return _menuButton; }
    kit::IconView* lockIcon() const { return _lock; }
    RecordAvatar* avatar() const { return _avatar; }

signals:
    // "passport", "edit", "void" or "delete" for this record.
    void actionChosen(const QString& action, const torvan::Json& record);

private:
    Json _record;
    RecordAvatar* _avatar;
    kit::Label* _title;
    kit::Label* _subtitle;
    kit::IconButton* _menuButton;
    kit::IconView* _lock;
    QMenu* _menu = nullptr;
    bool _menuStale = true;
};

// The round mark of a record: colours by state, icon by kind.
class RecordAvatar : public QWidget {
    Q_OBJECT
public:
    explicit RecordAvatar(QWidget* parent = nullptr);
    void showRecord(const Json& record);
    QString iconName() const { return _icon; }
    // The colours shown in the theme variant the avatar is in.
    QColor background() const;
    QColor foreground() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _icon;
    QColor _background;
    QColor _foreground;
    std::optional<std::pair<brand::Tone, brand::Tone>> _tones;  // fill and ink of a voided or draft record
};

}  // namespace torvan::workspace
