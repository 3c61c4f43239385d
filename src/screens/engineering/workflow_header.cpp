/*
 * Two widgets show the state of an order, and both are driven from outside by one setter each. The
 * header reads its texts from the whole record, while the progress takes just the current and the
 * previous stage and turns them into one position. From that position it derives a mark for each
 * row, and the marks decide icon, colour and weight.
 */
#include "screens/engineering/workflow_header.h"

#include "core/brand_colors.h"
#include "screens/engineering/workflow_values.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::engineering {

WorkflowHeader::WorkflowHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new kit::Label(QStringLiteral("Выполнение заказа"), kit::TextRole::TitleLarge, this));
    _contractor = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _contractor->setObjectName(QStringLiteral("workflow-contractor"));
    _contractor->setWordWrap(true);
    texts->addWidget(_contractor);
    row->addLayout(texts, 1);
    _chip = new kit::Chip(QString(), kit::Chip::Kind::Assist, this);
    _chip->setObjectName(QStringLiteral("workflow-chip"));
    // A mark, not a control.
    _chip->setFocusPolicy(Qt::NoFocus);
    _chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_chip, 0, Qt::AlignTop);
}

void WorkflowHeader::setWorkflow(const Json& workflow) {
    const QString name = json::text(workflow, "contractor_name");
    _contractor->setText(name.isEmpty() ? QStringLiteral("Исполнитель ещё не выбран")
                                        : QStringLiteral("Исполнитель: ") + name);
    // An open dispute takes the chip over: the escrow label is then not shown, whatever the escrow
    // code is.
    const bool dispute = stageOf(workflow) == QStringLiteral("dispute");
    _chip->setIconName(dispute ? QStringLiteral("balance") : QStringLiteral("shield"));
    _chip->setText(dispute ? QStringLiteral("Открыт спор") : escrowLabel(escrowOf(workflow)));
    // The new text can need another width, so the layout is told to ask for the size again.
    _chip->updateGeometry();
}

QString WorkflowHeader::contractorText() const { return _contractor->text(); }
QString WorkflowHeader::chipText() const { return _chip->text(); }
QString WorkflowHeader::chipIcon() const { return _chip->iconName(); }

StageProgress::StageProgress(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-progress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    // Rows follow the order of progressStages(), and setStage() compares their index with
    // progressPosition(), so both must count the stages in the same order.
    for (const QString& stage : progressStages()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        Row row{new kit::IconView(QStringLiteral("radio_button_unchecked"), 20, this),
                new kit::Label(stageLabel(stage), kit::TextRole::BodyMedium, this)};
        line->addWidget(row.icon);
        line->addWidget(row.label, 1);
        column->addLayout(line);
        _rows.append(row);
    }
    // The line sits in a widget of its own so that one setVisible() hides the icon and the text
    // together.
    _suspension = new QWidget(this);
    auto* line = new QHBoxLayout(_suspension);
    line->setContentsMargins(0, 4, 0, 0);
    line->setSpacing(10);
    auto* scales = new kit::IconView(QStringLiteral("balance"), 20, _suspension);
    scales->setColor(QColor::fromRgba(brand::kAmber));
    line->addWidget(scales);
    line->addWidget(new kit::Label(QStringLiteral("Процесс приостановлен на время арбитража"),
                                   kit::TextRole::BodyMedium, _suspension),
                    1);
    column->addWidget(_suspension);
    // Gives each row its mark from the start and hides the suspension line, since an empty stage
    // is not "dispute".
    setStage({}, {});
}

void StageProgress::setStage(const QString& stage, const QString& previousStage) {
    const int position = progressPosition(stage, previousStage);
    _marks.clear();
    for (int index = 0; index < _rows.size(); ++index) {
        // With five rows, position 2 gives Done, Done, Current, Open, Open. A negative position
        // leaves all rows Open, and one past the last row makes them all Done.
        const Mark mark = index < position ? Mark::Done : index == position ? Mark::Current : Mark::Open;
        _marks.append(mark);
        const Row& row = _rows[index];
        row.icon->setName(mark == Mark::Done      ? QStringLiteral("check_circle")
                          : mark == Mark::Current ? QStringLiteral("radio_button_checked")
                                                  : QStringLiteral("radio_button_unchecked"));
        // Both branches set the colour on each call, so a row that falls back to Open when the
        // stage moves back loses its teal. Done and Current share the teal and differ by icon and
        // label weight.
        if (mark == Mark::Open) {
            row.icon->setRole(kit::ColorRole::OnSurfaceVariant);
        } else {
            row.icon->setColor(QColor::fromRgba(brand::kTeal));
        }
        kit::setTextRole(row.label, kit::TextRole::BodyMedium, mark == Mark::Current ? 800 : 500);
    }
    _suspension->setVisible(stage == QStringLiteral("dispute"));
}

// isHidden() reports only the widget's own flag, so the answer holds before the card is on screen;
// isVisible() would be false until then.
bool StageProgress::suspended() const { return !_suspension->isHidden(); }

}  // namespace torvan::engineering
