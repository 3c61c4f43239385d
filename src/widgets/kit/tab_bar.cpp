#include "widgets/kit/tab_bar.h"

#include "widgets/kit/accessibility.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace torvan::kit {
namespace {

constexpr int kIndicator = 3;
constexpr int kPadding = 16;
constexpr int kIconSide = 24;

class Tab : public QAbstractButton {
public:
    Tab(const QString& label, const QString& iconName, QWidget* parent)
        : QAbstractButton(parent), _iconName(iconName) {
        setText(label);
        setCheckable(true);
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    int tabHeight() const { return _iconName.isEmpty() ? TabBar::kHeight : TabBar::kIconHeight; }
    QSize sizeHint() const override {
        return {textWidth(kit::font(TextRole::TitleSmall), text()) + 2 * kPadding, tabHeight()};
    }
    QSize minimumSizeHint() const override { return {48, tabHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = isChecked() ? c.primary : c.onSurfaceVariant;
        qreal layer = 0;
        if (isDown()) layer = kPressedOpacity;
        else if (underMouse()) layer = kHoverOpacity;
        else if (showsFocus(this)) layer = kFocusOpacity;
        if (layer > 0) painter.fillRect(rect(), withOpacity(content, layer));
        const QFont f = kit::font(TextRole::TitleSmall);
        const QFontMetrics metrics(f);
        const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * kPadding));
        painter.setFont(f);
        painter.setPen(content);
        if (_iconName.isEmpty()) {
            painter.drawText(rect(), Qt::AlignCenter, label);
        } else {
            // The icon above the label, the pair centred in the tab.
            const int top = (height() - kIconSide - 10 - metrics.height()) / 2;
            paintIcon(painter, QRectF((width() - kIconSide) / 2.0, top, kIconSide, kIconSide), _iconName, content);
            painter.setPen(content);
            painter.setFont(f);
            painter.drawText(QRect(0, top + kIconSide + 10, width(), metrics.height()), Qt::AlignCenter, label);
        }
        if (isChecked()) {
            const int textSide = std::min(width() - 8, metrics.horizontalAdvance(label) + 8);
            const QRectF bar((width() - textSide) / 2.0, height() - kIndicator, textSide, kIndicator + 2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.primary);
            painter.drawRoundedRect(bar, kIndicator, kIndicator);
        }
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        auto* bar = static_cast<TabBar*>(parentWidget());
        const int forward = isRightToLeft() ? -1 : 1;
        switch (e->key()) {
        case Qt::Key_Left: bar->step(-forward); break;
        case Qt::Key_Right: bar->step(forward); break;
        case Qt::Key_Home: bar->step(-bar->count()); break;
        case Qt::Key_End: bar->step(bar->count()); break;
        default: QAbstractButton::keyPressEvent(e); return;
        }
        e->accept();
    }

private:
    QString _iconName;
};

}  // namespace

TabBar::TabBar(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    installAccessibility();
    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 1);
    _layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QObject::objectNameChanged, this, &TabBar::_nameTabs);
    for (const QString& label : labels) addTab(label);
}

int TabBar::addTab(const QString& label, const QString& iconName) {
    auto* tab = new Tab(label, iconName, this);
    const int index = int(_tabs.size());
    _tabs.append(tab);
    _layout->addWidget(tab, 1);
    connect(tab, &QAbstractButton::toggled, this, [this, index](bool checked) {
        if (checked) setCurrentIndex(index);
    });
    _nameTabs();
    if (_current < 0) setCurrentIndex(0);
    return index;
}

QAbstractButton* TabBar::tab(int index) const { return _tabs.value(index); }

void TabBar::setCurrentIndex(int index) {
    if (_tabs.isEmpty()) return;
    index = std::clamp(index, 0, int(_tabs.size()) - 1);
    if (index == _current) {
        _tabs[index]->setChecked(true);
        return;
    }
    _current = index;
    _tabs[index]->setChecked(true);  // its toggled() finds it current already
    emit currentChanged(index);
}

void TabBar::step(int step) {
    if (_tabs.isEmpty()) return;
    setCurrentIndex(_current + step);
    _tabs[_current]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TabBar::setKeyboardScope(QWidget* page) {
    const auto cycle = [this](int step) {
        if (_tabs.isEmpty()) return;
        const int n = int(_tabs.size());
        setCurrentIndex(((_current + step) % n + n) % n);
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), page);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [cycle] { cycle(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), page);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, [cycle] { cycle(-1); });
}

QSize TabBar::sizeHint() const {
    int width = 0;
    int height = kHeight;
    for (const QAbstractButton* tab : _tabs) {
        width += tab->sizeHint().width();
        height = std::max(height, tab->sizeHint().height());
    }
    return {width, height + 1};
}

void TabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors(this).outlineVariant);
}

void TabBar::_nameTabs() {
    for (int i = 0; i < _tabs.size(); ++i) {
        _tabs[i]->setObjectName(objectName().isEmpty() ? QString() : objectName() + u'-' + QString::number(i));
    }
}

}  // namespace torvan::kit
