/*
 * Builds the chat page of one conversation and keeps it in step with the controller, which holds
 * the messages. A change in the messages or session area runs sync(), which picks the state to
 * show and then updates the keyed rows; _load() only starts the fetch, and its outcome comes back
 * through that same path. The scroll position is kept as a distance from the bottom, so older rows
 * built above do not move what the user is reading. Sending and attaching each go through a runner
 * of their own, which holds the busy flag and drives its button.
 */
#include "screens/messages/messages_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/messages/message_bubble.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::messages {
namespace {

constexpr int kContentWidth = 840;
// The first turn builds this many of the newest rows; a batch more each time
// the view nears the top of what is built.
constexpr int kRowsPerTurn = 6;
constexpr int kBatch = 40;
constexpr int kLoadAheadPx = 600;

}  // namespace

MessagesScreen::MessagesScreen(AppController& controller, qint64 conversationId, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Сообщения"), new QWidget, parent),
      _controller(controller),
      _conversationId(conversationId) {
    setObjectName(QStringLiteral("messages-screen"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _states = new kit::LoadStateView(body());
    _states->setObjectName(QStringLiteral("messages-states"));
    _states->setFillsSpace(true);
    connect(_states, &kit::LoadStateView::retryRequested, this, [this] { _load(); });
    layout->addWidget(_states, 1);
    _empty = new common::EmptyState(QStringLiteral("forum"), QStringLiteral("Начните диалог"), std::nullopt, _states);
    _empty->setObjectName(QStringLiteral("messages-empty"));
    _states->setEmptyView(_empty);

    // The rows stand on the bottom of the view: a stretch above takes the rest.
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(page);
    // Past this width the layout centres the content: in a viewport of 1200 px it takes 840 and
    // leaves 180 on either side.
    content->setMaximumWidth(kContentWidth);
    centre->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 12);
    column->addStretch(1);
    _column = new kit::RowColumn(content);
    _column->setObjectName(QStringLiteral("messages-column"));
    _column->setSpacing(8);
    column->addWidget(_column);
    _scroll = new QScrollArea(_states);
    _scroll->setObjectName(QStringLiteral("messages-scroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidget(page);
    _states->setContent(_scroll);

    // The side of a bubble is decided here, when its row is made. MessageRow has no setter for its
    // message, so the last callback, given a row and a record, changes nothing and answers false.
    _rows = new kit::KeyedList<MessageRow, Json>(
        _column, [this]() -> const JsonList& { return _messages(); }, kit::recordId,
        [this](const Json& message) { return new MessageRow(message, _isOwn(message)); },
        [](MessageRow*, const Json&) { return false; });
    _rows->setFromEnd(true);
    _rows->setBuildBudget(kRowsPerTurn);
    _rows->setBatch(kBatch);
    // Anchored first, so the list's own look at the bar sees the kept position.
    QScrollBar* bar = _scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] { _keepBottomDistance(); });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // Only moves from outside _keepBottomDistance() count. Its own setValue() may be clamped
        // at the top of a short range, and recording that would lose the distance to restore
        // later.
        if (!_anchoring) _fromBottom = bar->maximum() - value;
    });
    _rows->followScrollArea(_scroll, kLoadAheadPx);

    // The input row.
    auto* inputRow = new QWidget(body());
    inputRow->setObjectName(QStringLiteral("messages-input-row"));
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(12, 8, 12, 12);
    row->setSpacing(8);
    _attach = new kit::IconButton(QStringLiteral("add_photo_alternate"), QStringLiteral("Прикрепить фото"),
                                  kit::IconButton::Variant::Outlined, inputRow);
    _attach->setObjectName(QStringLiteral("messages-attach"));
    row->addWidget(_attach, 0, Qt::AlignBottom);
    _input = new kit::TextField(inputRow);
    _input->setObjectName(QStringLiteral("messages-input"));
    _input->setMultiLine(1, 5);
    _input->setPlaceholderText(QStringLiteral("Сообщение"));
    _input->editor()->setAccessibleName(QStringLiteral("Сообщение"));
    row->addWidget(_input, 1, Qt::AlignBottom);
    _send = new kit::IconButton(QStringLiteral("send"), QStringLiteral("Отправить"), kit::IconButton::Variant::Filled,
                                inputRow);
    _send->setObjectName(QStringLiteral("messages-send"));
    row->addWidget(_send, 0, Qt::AlignBottom);
    layout->addWidget(inputRow);

    // Only the button is disabled while a message is on its way; the field stays open for typing,
    // so send() has to check busy() itself for the submitted signal.
    _sending = new common::ActionRunner(this, [this](bool busy) { _send->setEnabled(!busy); });
    _uploading = new common::ActionRunner(this, [this](bool busy) { _attach->setBusy(busy); });
    connect(_send, &QAbstractButton::clicked, this, [this] { send(); });
    connect(_input, &kit::TextField::submitted, this, [this] { send(); });
    connect(_attach, &QAbstractButton::clicked, this, [this] { attachImage(); });

    common::AreaSubscription::subscribe(this, controller, Areas(Area::Messages) | Area::Session, [this] { sync(); });
    // Draws what the controller already holds before the fetch is started.
    sync();
    _load();
}

void MessagesScreen::_load() {
    // A failure stays in the conversation's state, which sync() shows.
    async::spawn(this, async::discard(_controller.loadMessages(_conversationId)));
}

QList<MessageRow*> MessagesScreen::rows() const { return _rows->rows(); }
bool MessagesScreen::isBuilding() const { return _rows->isBuilding(); }
bool MessagesScreen::isSending() const { return _sending->busy(); }
bool MessagesScreen::isUploading() const { return _uploading->busy(); }

const JsonList& MessagesScreen::_messages() const { return _controller.messagesState(_conversationId).items; }

bool MessagesScreen::_isOwn(const Json& message) const {
    // Only real ids compare: a message and a user both without one are not a match.
    const auto& user = _controller.user();
    if (!user) return false;
    const std::optional<qint64> sender = json::optionalInteger(message, "sender_id");
    return sender && sender == json::optionalInteger(*user, "id");
}

void MessagesScreen::sync() {
    // Emptiness is read from the controller's list and not from the built rows: those appear over
    // several turns, and a filled chat would otherwise pass for an empty one.
    _states->showList(_controller.messagesState(_conversationId), _messages().empty());
    _rows->sync();
}

// Runs on each change of the bar's range. With a maximum of 1000 and a value of 700 the distance
// is 300; when older rows raise the maximum to 1600, the value becomes 1300 and the same messages
// stay in view. If the maximum drops to 200, the value stops at the minimum while the 300 is still
// remembered.
void MessagesScreen::_keepBottomDistance() {
    QScrollBar* bar = _scroll->verticalScrollBar();
    _anchoring = true;
    bar->setValue(std::max(bar->minimum(), bar->maximum() - _fromBottom));
    _anchoring = false;
}

void MessagesScreen::send() {
    const QString text = _input->text();
    // Trimming serves only this check; the text goes out as typed, outer spaces included.
    if (text.trimmed().isEmpty() || _sending->busy()) return;
    async::spawn(this, _sendText(text));
}

// The text is taken by value because the coroutine outlives the call that started it. The lambda
// captures the controller and the id instead of the page, which may be destroyed during the wait;
// after it, members are reached only through `self`.
QCoro::Task<> MessagesScreen::_sendText(QString text) {
    QPointer<MessagesScreen> self(this);
    AppController& controller = _controller;
    const qint64 conversationId = _conversationId;
    auto sending = _sending->run([&controller, conversationId, text] {
        return controller.sendMessage(conversationId, text);
    });
    const bool sent = co_await std::move(sending);
    // After a failure the field is left alone, so the text can be sent again.
    if (!sent || !self) co_return;
    // What was typed meanwhile stays.
    const QString now = self->_input->text();
    // If "abc" was sent and the field now reads "abcde", "de" remains. If the beginning was edited
    // meanwhile, neither branch applies and the field is not touched.
    if (now == text) {
        self->_input->clear();
    } else if (now.startsWith(text)) {
        self->_input->setText(now.mid(text.size()));
    }
    // A distance of zero also holds for later range changes, so the view stays at the bottom when
    // the new row is added after this point.
    self->_fromBottom = 0;
    self->_keepBottomDistance();
}

void MessagesScreen::attachImage() {
    if (_uploading->busy()) return;
    QPointer<MessagesScreen> self(this);
    // The page may be gone by the time the picker returns, hence the check of `self` before any
    // member is used again.
    const QStringList picked = _picker.addFromGallery(this, {}, 1);
    if (picked.isEmpty() || !self) return;
    AppController& controller = _controller;
    const qint64 conversationId = _conversationId;
    const QString file = picked.first();
    // Captures copies of the id and the file name, so the upload itself does not need the page.
    _uploading->trigger([&controller, conversationId, file] {
        return controller.sendMessageAttachment(conversationId, file);
    });
}

}  // namespace torvan::messages
