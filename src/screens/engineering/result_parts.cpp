/*
 * Holds four widgets that show a result's versions and ask for actions on them. The ones that show
 * data build their labels empty and are filled by a setter, which may be called again with other
 * data. None of them performs an action: a click only emits a signal, carrying the file URL or the
 * id that the last setter call stored. The owner therefore has to fill a tile or a decision box
 * before its buttons mean anything.
 */
#include "screens/engineering/result_parts.h"

#include "core/brand_colors.h"
#include "screens/engineering/workflow_panel.h"
#include "screens/engineering/workflow_values.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

// Makes an empty label of the given weight that wraps by default, so long titles grow downwards
// and do not widen the card. A caller that needs one line has to turn wrapping off again.
kit::Label* boldLabel(int weight, QWidget* parent, kit::TextRole role = kit::TextRole::BodyMedium) {
    auto* label = new kit::Label(QString(), parent);
    kit::setTextRole(label, role, weight);
    label->setWordWrap(true);
    return label;
}


}  // namespace

// Lays out the version box, the texts and the open button in one row; the texts take the spare
// width. The labels stay empty until setDeliverable.
DeliverableTile::DeliverableTile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-deliverable"));
    Panel* panel = fillWithPanel(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* box = new Panel(panel);
    box->contentLayout()->setContentsMargins(10, 6, 10, 6);
    _version = boldLabel(900, box, kit::TextRole::TitleSmall);
    // Undoes the wrapping from boldLabel, so that a short mark such as v12 is kept on one line.
    _version->setWordWrap(false);
    box->contentLayout()->addWidget(_version);
    row->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = boldLabel(800, panel, kit::TextRole::BodyLarge);
    _fileName = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, panel);
    _fileName->setWordWrap(true);
    _status = boldLabel(700, panel);
    _status->setObjectName(QStringLiteral("workflow-deliverable-status"));
    _checksum = new common::ClampedText(2, panel);
    _checksum->setTextFont(kit::font(kit::TextRole::BodySmall));
    _checksum->setTone(common::ClampedText::Tone::Secondary);
    // The list type is spelled out because the elements are pointers to different classes, from
    // which the compiler cannot deduce a common type.
    for (QWidget* text : std::initializer_list<QWidget*>{_title, _fileName, _status, _checksum}) texts->addWidget(text);
    row->addLayout(texts, 1);
    _open = new kit::IconButton(QStringLiteral("download"), QStringLiteral("Открыть файл"),
                                kit::IconButton::Variant::Standard, panel);
    _open->setObjectName(QStringLiteral("workflow-deliverable-open"));
    row->addWidget(_open, 0, Qt::AlignVCenter);
    panel->contentLayout()->addLayout(row);
    // _fileUrl is read at the moment of the click, so a refilled tile opens its current file.
    // Before the first setDeliverable the signal would carry an empty string.
    connect(_open, &QAbstractButton::clicked, this, [this] { emit openRequested(_fileUrl); });
}

// Overwrites each field that the tile shows, so nothing of the previous version remains when a
// tile is reused.
void DeliverableTile::setDeliverable(const Json& deliverable) {
    _fileUrl = json::displayText(json::at(deliverable, "file_url"));
    // A version that displays as 3 is shown as v3.
    _version->setText(u'v' + json::displayText(json::at(deliverable, "version")));
    _title->setText(json::text(deliverable, "title"));
    _fileName->setText(json::text(deliverable, "original_name"));
    const QString status = json::text(deliverable, "status");
    _status->setText(deliverableStatusLabel(status));
    // The raw status is compared, not the translated label, so a change of wording does not affect
    // the colour. The other branch sets the normal colour explicitly; without it a tile that once
    // showed an accepted version would stay teal.
    if (status == QStringLiteral("accepted")) {
        kit::setTextColor(_status, QColor::fromRgba(brand::kTeal));
    } else {
        kit::setTextColor(_status, kit::ColorRole::OnSurface);
    }
    _checksum->setText(QStringLiteral("SHA-256: ") + json::text(deliverable, "checksum_sha256"));
}

QString DeliverableTile::statusText() const { return _status->text(); }
QString DeliverableTile::checksumText() const { return _checksum->text(); }

// Two buttons that only report which source was chosen; picking the picture and sending it are up
// to whoever listens.
UploadActions::UploadActions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-upload"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _file = new kit::Button(QStringLiteral("upload"), QStringLiteral("Передать версию"), kit::Button::Variant::Filled,
                            this);
    _file->setObjectName(QStringLiteral("workflow-upload-file"));
    // Only the horizontal policy changes, so the button fills the row beside the camera and keeps
    // its own height behaviour.
    _file->setSizePolicy(QSizePolicy::Expanding, _file->sizePolicy().verticalPolicy());
    row->addWidget(_file, 1);
    _camera = new kit::IconButton(QStringLiteral("photo_camera"), QStringLiteral("Сфотографировать результат"),
                                  kit::IconButton::Variant::Outlined, this);
    _camera->setObjectName(QStringLiteral("workflow-upload-camera"));
    row->addWidget(_camera);
    connect(_file, &QAbstractButton::clicked, this, &UploadActions::fileRequested);
    connect(_camera, &QAbstractButton::clicked, this, &UploadActions::cameraRequested);
}

// The box is filled by setDeliverable, and both buttons answer for the version it was last given.
// Until then _deliverableId is 0, which names no loaded version.
AcceptanceActions::AcceptanceActions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-decision"));
    Panel* panel = fillWithPanel(this, brand::kPendingFill);
    QVBoxLayout* column = panel->contentLayout();
    _headline = boldLabel(800, panel, kit::TextRole::BodyLarge);
    column->addWidget(_headline);
    auto* note = new kit::Label(QStringLiteral("Проверьте файл и зафиксируйте приёмку либо перечень доработок."),
                                kit::TextRole::BodyMedium, panel);
    note->setWordWrap(true);
    column->addWidget(note);
    _return = new kit::Button(QStringLiteral("undo"), QStringLiteral("Вернуть на доработку"),
                              kit::Button::Variant::Outlined, panel);
    _return->setObjectName(QStringLiteral("workflow-decision-return"));
    _accept = new kit::Button(QStringLiteral("done_all"), QStringLiteral("Принять результат"),
                              kit::Button::Variant::Filled, panel);
    _accept->setObjectName(QStringLiteral("workflow-decision-accept"));
    // The list order is the order on screen: return above accept, each as wide as the column.
    for (kit::Button* button : {_return, _accept}) {
        button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
        column->addWidget(button);
    }
    // The decision is a fixed word in the signal, not the button's label. The accepting button
    // sends the same word that DeliverableTile compares a status with.
    connect(_return, &QAbstractButton::clicked, this,
            [this] { emit decisionRequested(_deliverableId, QStringLiteral("changes_requested")); });
    connect(_accept, &QAbstractButton::clicked, this,
            [this] { emit decisionRequested(_deliverableId, QStringLiteral("accepted")); });
}

// The id and the headline are set together, so the decision sent always belongs to the version the
// user reads about. With id 41 and version 2 the headline names v2, and accepting emits 41 with
// "accepted".
void AcceptanceActions::setDeliverable(const Json& deliverable) {
    _deliverableId = json::integer(deliverable, "id");
    _headline->setText(QStringLiteral("Версия v") + json::displayText(json::at(deliverable, "version"))
                       + QStringLiteral(" ожидает решения"));
}

QString AcceptanceActions::headline() const { return _headline->text(); }

AcceptanceAct::AcceptanceAct(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-act"));
    Panel* panel = fillWithPanel(this, brand::kActFill);
    // addNotice creates the icon and both labels inside the panel; the two label pointers are kept
    // for setAcceptance, while the icon only needs its colour once.
    const Notice notice = addNotice(panel, QStringLiteral("verified"), 28);
    notice.icon->setColor(QColor::fromRgba(brand::kTeal));
    _title = notice.title;
    _text = notice.text;
}

// Only the act number and the version come from the JSON. The sentence about the checksum is fixed
// text, and no checksum is read here.
void AcceptanceAct::setAcceptance(const Json& acceptance) {
    _title->setText(QStringLiteral("Акт приёмки ") + json::displayText(json::at(acceptance, "act_number")));
    _text->setText(QStringLiteral("Версия v") + json::displayText(json::at(acceptance, "deliverable_version"))
                   + QStringLiteral(" принята. Контрольная сумма сохранена в акте."));
}

QString AcceptanceAct::title() const { return _title->text(); }
QString AcceptanceAct::text() const { return _text->text(); }

}  // namespace torvan::engineering
