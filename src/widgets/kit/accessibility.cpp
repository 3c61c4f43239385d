/*
 * Gives assistive tools the roles, names and actions of cards, app bars and the segments of
 * segmented buttons. installAccessibility() registers kitInterface(), which Qt calls with a class
 * name and an object and which wraps the widget in a matching interface. The interfaces keep no
 * state of their own: each answer is read from the widget when asked, so a card that becomes
 * clickable reports its new role the next time.
 */
#include "widgets/kit/accessibility.h"

#include "widgets/kit/app_bar.h"
#include "widgets/kit/card.h"
#include "widgets/kit/segmented_button.h"

#include <QAbstractButton>

#include <QAccessibleWidget>

namespace torvan::kit {
namespace {

class CardInterface : public QAccessibleWidget {
public:
    explicit CardInterface(Card* card) : QAccessibleWidget(card, QAccessible::Grouping) {}

    // Overrides the fixed role given to the constructor, since a card may become clickable later.
    QAccessible::Role role() const override {
        return card()->isClickable() ? QAccessible::Button : QAccessible::Grouping;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press goes first in the list, and only while the card can respond to it.
        if (card()->isClickable() && card()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        // The conditions are checked again because a client may send the action by name without
        // asking for the list, or after the card has changed.
        if (name == pressAction() && card()->isClickable() && card()->isEnabled()) {
            emit card()->clicked();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // The cast holds because the constructor accepts nothing but a Card.
    Card* card() const { return static_cast<Card*>(widget()); }
};

class AppBarInterface : public QAccessibleWidget {
public:
    explicit AppBarInterface(AppBar* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the widget wins; the title only fills in for an empty one.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<AppBar*>(widget())->title();
        }
        return QAccessibleWidget::text(t);
    }
};

// A segment of a segmented button: a radio button while one segment is chosen
// at a time, a check box when several may be.
class SegmentInterface : public QAccessibleWidget {
public:
    explicit SegmentInterface(QAbstractButton* segment) : QAccessibleWidget(segment, QAccessible::RadioButton) {}

    QAccessible::Role role() const override {
        const auto* owner = qobject_cast<const SegmentedButton*>(widget()->parentWidget());
        // The role follows the owner's current mode; a segment whose parent is not a segmented
        // button counts as a radio button.
        return owner && owner->isMultiSelect() ? QAccessible::CheckBox : QAccessible::RadioButton;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return button()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The state starts from the base widget's answer, and the two check flags are added from
        // the button.
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // click() takes the button's usual path, so the checked state and the signals change
            // as they do for a mouse click. A press on a disabled segment is swallowed here and
            // does not reach the base class.
            if (button()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Qt tries the object's own class name first and then those of its base classes, so a subclass of
// Card or AppBar that nothing else answers for still ends up here under the base name.
QAccessibleInterface* kitInterface(const QString& className, QObject* object) {
    // Segments have no class of their own to name.
    if (className == QLatin1String("QAbstractButton") && object->parent() &&
        object->parent()->metaObject() == &SegmentedButton::staticMetaObject) {
        return new SegmentInterface(static_cast<QAbstractButton*>(object));
    }
    if (className == QLatin1String(Card::staticMetaObject.className())) {
        return new CardInterface(static_cast<Card*>(object));
    }
    if (className == QLatin1String(AppBar::staticMetaObject.className())) {
        return new AppBarInterface(static_cast<AppBar*>(object));
    }
    // Null means no match, and Qt goes on to its other factories and base classes.
    return nullptr;
}

}  // namespace

void installAccessibility() {
    // The initialiser of a static local runs once, so later calls register nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(kitInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace torvan::kit
