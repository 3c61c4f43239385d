/*
 * Builds one scrolling column of outlined cards, one per entry of calculators(), each with its
 * inputs in a grid that follows the width and a filled box holding a result line. A change in an
 * input runs _recompute, which gathers the texts of all inputs into one flat list and asks
 * calculatorResult for the line of each card by the card's index. The order in which the
 * constructor fills _fields and _results is therefore what ties the widgets to the calculator
 * tables.
 */
#include "screens/workspace/calculators.h"

#include "core/brand_colors.h"
#include "screens/workspace/calculator_values.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

// The index is the field's place in calculatorFields(), not its place on the card, so the object
// names do not repeat from one card to the next.
kit::TextField* makeInput(const CalculatorField& field, int index, QWidget* parent) {
    auto* input = new kit::TextField(field.label, parent);
    input->setObjectName(QStringLiteral("calculator-field-%1").arg(index));
    input->setSuffix(field.unit);
    input->setText(field.text);
    // Digits, points and commas only: a minus or a letter is dropped as typed.
    static const QRegularExpression allowed(QStringLiteral("[0-9.,]*"));
    // The line edit is the validator's parent and deletes it. The pattern also lets through an
    // empty text and repeated separators such as "1,2.3", so a text that passes here need not be a
    // number.
    input->lineEdit()->setValidator(new QRegularExpressionValidator(allowed, input->lineEdit()));
    input->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return input;
}

}  // namespace

CalculatorFieldGrid::CalculatorFieldGrid(QList<kit::TextField*> fields, QWidget* parent)
    : QWidget(parent), _fields(std::move(fields)) {
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setHorizontalSpacing(kSpacing);
    _grid->setVerticalSpacing(kSpacing);
    // _columns starts at 0, so this first call gets past the early return and the fields are in
    // the grid before any resize.
    _place(1);
}

void CalculatorFieldGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width is the grid's own, not the window's: 430 still gives one column, 431 gives two.
    _place(event->size().width() > kTwoColumnsAbove ? 2 : 1);
}

void CalculatorFieldGrid::_place(int columns) {
    // Most resizes stay on one side of the threshold and end here, without taking the grid apart.
    if (columns == _columns) return;
    _columns = columns;
    for (kit::TextField* field : _fields) _grid->removeWidget(field);
    // Fills row by row: with two columns field 3 lands in row 1, column 1, with one column in row
    // 3, column 0.
    for (int i = 0; i < _fields.size(); ++i) _grid->addWidget(_fields.at(i), i / columns, i % columns);
    // Both columns are set on each change. Going back to one column must clear the stretch of the
    // second, or the empty column would keep half of the width.
    for (int column = 0; column < 2; ++column) _grid->setColumnStretch(column, column < columns ? 1 : 0);
}

Calculators::Calculators(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calculators"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);
    auto* title = new kit::Label(QStringLiteral("Полевые расчеты"), kit::TextRole::TitleLarge, kit::ColorRole::OnSurface,
                                 content);
    kit::setTextRole(title, kit::TextRole::TitleLarge, 800);
    column->addWidget(title);
    auto* note = new kit::Label(QStringLiteral("Результаты ориентировочные и не заменяют утвержденную технологию."),
                                content);
    kit::setTextRole(note, kit::TextRole::BodyMedium);
    kit::setTextColor(note, QColor::fromRgba(brand::kLockGrey));
    note->setWordWrap(true);
    column->addWidget(note);

    const QColor teal = QColor::fromRgba(brand::kTeal);
    const std::vector<CalculatorField>& fields = calculatorFields();
    for (const Calculator& calculator : calculators()) {
        auto* card = new kit::Card(kit::Card::Variant::Outlined, content);
        card->setObjectName(QStringLiteral("calculator-card"));
        card->setAccessibleName(calculator.title);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        auto* icon = new kit::IconView(calculator.icon, 20, card);
        icon->setColor(teal);
        head->addWidget(icon);
        auto* name = new kit::Label(calculator.title, card);
        kit::setTextStyle(name, kit::TextRole::TitleSmall, kit::ColorRole::OnSurface);
        kit::setTextRole(name, kit::TextRole::TitleSmall, 800);
        head->addWidget(name, 1);
        card->contentLayout()->addLayout(head);
        QList<kit::TextField*> inputs;
        // A calculator covers a run of calculatorFields(): first 4 and count 3 would take fields
        // 4, 5 and 6.
        for (int i = calculator.first; i < calculator.first + calculator.count; ++i) {
            auto* input = makeInput(fields.at(std::size_t(i)), i, card);
            connect(input, &kit::TextField::textChanged, this, &Calculators::_recompute);
            inputs << input;
            // Appended across all cards in table order; _recompute passes the texts on in this
            // same order.
            _fields << input;
        }
        card->contentLayout()->addWidget(new CalculatorFieldGrid(inputs, card));
        auto* box = new kit::Card(kit::Card::Variant::Filled, card);
        box->setBackgroundColor(kit::withOpacity(teal, 0.09));
        auto* result = new kit::Label(QString(), box);
        result->setObjectName(QStringLiteral("calculator-result"));
        QFont font = kit::font(kit::TextRole::TitleMedium, 900);
        font.setPixelSize(18);
        result->setFont(font);
        kit::setTextColor(result, teal);
        box->contentLayout()->setContentsMargins(14, 10, 14, 10);
        box->contentLayout()->addWidget(result);
        card->contentLayout()->addWidget(box);
        // A label's position here is the index _recompute hands to calculatorResult, so one result
        // is added per calculator.
        _results << result;
        column->addWidget(card);
    }
    column->addStretch(1);
    layout->addWidget(kit::centredScrollArea(content, QStringLiteral("calculators-scroll")));
    // Runs once all cards exist, so the result lines reflect the preset texts before anything is
    // typed.
    _recompute();
}

QStringList Calculators::resultTexts() const {
    QStringList texts;
    for (kit::Label* result : _results) texts << result->text();
    return texts;
}

// Recomputes all cards on any edit, because calculatorResult takes the full list of texts rather
// than those of one card. It writes only to labels, so it does not set off another textChanged.
void Calculators::_recompute() {
    QStringList texts;
    for (kit::TextField* field : _fields) texts << field->text();
    for (int i = 0; i < _results.size(); ++i) _results.at(i)->setText(calculatorResult(i, texts));
}

}  // namespace torvan::workspace
