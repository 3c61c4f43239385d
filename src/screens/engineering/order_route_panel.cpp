/*
 * Builds a static panel: a heading with an add button, four numbered steps and a row of quick
 * starts. The content is fixed in two local tables that the constructor turns into widgets. The
 * buttons are gathered in _starts as they are made and connected together at the end, so a start
 * that is not appended there would do nothing when clicked. What follows a click is left to the
 * receiver of createRequested.
 */
#include "screens/engineering/order_route_panel.h"

#include "core/brand_colors.h"
#include "screens/engineering/workflow_panel.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

// The numbered circle of a step, in the theme's primary colour.
class StepNumber : public QWidget {
public:
    // The number is turned into text once, and the fixed square size makes the ellipse in
    // paintEvent a circle.
    StepNumber(int number, QWidget* parent) : QWidget(parent), _number(QString::number(number)) {
        setFixedSize(28, 28);
        setFont(kit::font(kit::TextRole::LabelLarge, 800));
    }

protected:
    // The colours are looked up at each paint and not stored, so a repaint after a theme change
    // uses the new ones. The pen is off for the circle, which would otherwise get an outline, and
    // is set again for the digit because drawText draws with the pen.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::roles::primary(this));
        painter.drawEllipse(rect());
        painter.setPen(kit::roles::onPrimary(this));
        painter.drawText(rect(), Qt::AlignCenter, _number);
    }

private:
    QString _number;
};

// Both pointers refer to string literals, which live as long as the program, so copying a Step is
// cheap. The text is Cyrillic and has to be read with fromUtf8.
struct Step {
    const char* title;
    const char* subtitle;
};

// The icon is a plain ASCII name, for which fromLatin1 is enough; the label needs fromUtf8.
struct QuickStart {
    const char* icon;
    const char* label;
};

}  // namespace

OrderRoutePanel::OrderRoutePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("engineering-route-panel"));
    Panel* panel = fillWithPanel(this);
    QVBoxLayout* bands = panel->contentLayout();
    bands->setSpacing(12);

    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* eyebrow = new kit::Label(QStringLiteral("РАБОЧИЙ МАРШРУТ"), panel);
    kit::setTextRole(eyebrow, kit::TextRole::LabelSmall, 900);
    kit::setTextColor(eyebrow, QColor::fromRgba(brand::kRust));
    texts->addWidget(eyebrow);
    auto* title = new kit::Label(QStringLiteral("От задачи до принятого результата"), kit::TextRole::TitleMedium, panel);
    title->setWordWrap(true);
    texts->addWidget(title);
    // The stretch gives the texts the spare width, which pushes the add button to the right edge.
    head->addLayout(texts, 1);
    auto* start = new kit::IconButton(QStringLiteral("add"), QStringLiteral("Поставить задачу"),
                                      kit::IconButton::Variant::Tonal, panel);
    start->setObjectName(QStringLiteral("engineering-route-start"));
    head->addWidget(start, 0, Qt::AlignTop);
    bands->addLayout(head);
    // This must stay the first append, because starts() promises this button at index 0 and the
    // quick starts after it.
    _starts.append(start);

    bands->addWidget(new common::Divider(panel));
    // The flow layout has no parent yet; addLayout below hands it to the panel's column.
    auto* steps = new kit::FlowLayout(nullptr, 20, 12);
    const Step stepTexts[] = {{"Задача", "Описание и исходные данные"},
                              {"Специалист", "Подтверждённый допуск"},
                              {"Результат", "Файлы и редакции"},
                              {"Приёмка", "Решение и акт"}};
    int number = 0;
    for (const Step& step : stepTexts) {
        // Each step sits in a widget of its own, so that when the row wraps, its number and words
        // move to the next line together.
        auto* box = new QWidget(panel);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The increment comes before the use, so the circles read 1 to 4.
        row->addWidget(new StepNumber(++number, box), 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(0);
        auto* stepTitle = new kit::Label(QString::fromUtf8(step.title), box);
        kit::setTextRole(stepTitle, kit::TextRole::BodyMedium, 700);
        words->addWidget(stepTitle);
        words->addWidget(new kit::Label(QString::fromUtf8(step.subtitle), kit::TextRole::BodySmall,
                                        kit::ColorRole::OnSurfaceVariant, box));
        row->addLayout(words);
        steps->addWidget(box);
    }
    bands->addLayout(steps);

    bands->addWidget(new common::Divider(panel));
    auto* quick = new kit::FlowLayout(nullptr, 8, 8);
    const QuickStart quickStarts[] = {{"description", "WPS и документация"},
                                      {"calculate", "Расчёты"},
                                      {"checklist", "Аудит технологии"},
                                      {"science", "Контроль качества"},
                                      {"rule_folder", "Подбор нормативов"}};
    int index = 0;
    for (const QuickStart& entry : quickStarts) {
        auto* button = new kit::Button(QString::fromLatin1(entry.icon), QString::fromUtf8(entry.label),
                                       kit::Button::Variant::Outlined, panel);
        // The names also count from 1: the first entry becomes engineering-quick-start-1 and the
        // last engineering-quick-start-5. Reordering the table therefore moves the names to other
        // buttons.
        button->setObjectName(QStringLiteral("engineering-quick-start-%1").arg(++index));
        quick->addWidget(button);
        _starts.append(button);
    }
    bands->addLayout(quick);

    // Signal is connected to signal, and the checked flag of clicked is dropped because
    // createRequested takes no argument. The receiver cannot tell which button was pressed.
    // as_const keeps the loop from detaching the list.
    for (QAbstractButton* button : std::as_const(_starts)) {
        connect(button, &QAbstractButton::clicked, this, &OrderRoutePanel::createRequested);
    }
}

}  // namespace torvan::engineering
