/*
 * Fills and drives the discussion section. The answers stay in the controller; this widget keeps
 * only the load state, the last load error and the photos picked for the next answer. Controller
 * changes arrive through the Area::Answers subscription, load state changes through _setLoading(),
 * and both end in sync(), which redraws the count, the rows and the visible state. start() spawns
 * loadDiscussion() and records the errors it lets through. sendAnswer() posts the form through
 * _sendAction, whose busy callback switches the two buttons.
 */
#include "screens/publication/publication_discussion.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/media_upload_error.h"
#include "screens/publication/answer_item.h"
#include "screens/publication/horizontal_strip.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/photo_thumbnail.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/text_field.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace torvan::publication {
namespace {

// Lives as long as the program, so answers() can return a reference even for a question the
// controller has no entry for.
const JsonList kNoAnswers;

}  // namespace

PublicationDiscussion::PublicationDiscussion(AppController& controller, qint64 publicationId, QWidget* parent)
    : QWidget(parent), _controller(controller), _publicationId(publicationId) {
    setObjectName(QStringLiteral("publication-discussion"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* header = new QHBoxLayout;
    auto* title = new kit::Label(QStringLiteral("Обсуждение"), this);
    kit::setTextRole(title, kit::TextRole::TitleLarge);
    header->addWidget(title);
    header->addStretch(1);
    _count = new kit::Label(this);
    _count->setObjectName(QStringLiteral("discussion-count"));
    kit::setTextRole(_count, kit::TextRole::BodyMedium);
    kit::setTextColor(_count, kit::ColorRole::OnSurfaceVariant);
    header->addWidget(_count);
    column->addLayout(header);

    _states = new kit::LoadStateView(this);
    _states->setObjectName(QStringLiteral("discussion-states"));
    _states->setLoadingRing(30, 0);
    _states->progressRing()->setObjectName(QStringLiteral("discussion-loading"));
    _empty = new common::EmptyState(QStringLiteral("chat_bubble_outline"), QStringLiteral("Сообщений пока нет"),
                            QStringLiteral("Начните обсуждение по теме вопроса."), this);
    _empty->setObjectName(QStringLiteral("discussion-empty"));
    _states->setEmptyView(_empty);
    _list = new kit::RowColumn(this);
    _list->setObjectName(QStringLiteral("discussion-answers"));
    _list->setSpacing(12);
    // An answer that changed gets a new item.
    _answerRows = new kit::KeyedList<AnswerItem>(
        _list, [this]() -> const JsonList& { return answers(); }, kit::recordId,
        [this](const Json& answer) { return new AnswerItem(answer, _list); },
        [](AnswerItem*, const Json&) { return false; });
    _states->setContent(_list);
    column->addWidget(_states);

    _answerField = new kit::TextField(QStringLiteral("Сообщение"), this);
    _answerField->setObjectName(QStringLiteral("answer-field"));
    _answerField->setPlaceholderText(QStringLiteral("Напишите сообщение по теме"));
    _answerField->setMultiLine(3, 8);
    _answerField->setMaxLength(kMaxAnswerLength);
    column->addWidget(_answerField);

    _thumbnails = new HorizontalStrip(kThumbnailSide, kThumbnailGap, this);
    _thumbnails->setObjectName(QStringLiteral("answer-thumbnails"));
    // Hidden until _showImages() finds a photo, so an empty strip takes no room above the buttons.
    _thumbnails->hide();
    column->addWidget(_thumbnails);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    _attach = new kit::IconButton(QStringLiteral("add_photo_alternate"), QStringLiteral("Прикрепить фото"),
                                  kit::IconButton::Variant::Outlined, this);
    _attach->setObjectName(QStringLiteral("answer-attach"));
    actions->addWidget(_attach);
    _send = new kit::Button(QStringLiteral("send"), QStringLiteral("Отправить"), kit::Button::Variant::Filled, this);
    _send->setObjectName(QStringLiteral("answer-send"));
    // Only the horizontal policy changes: the button takes the width left beside the attach button
    // and keeps its own height rule.
    _send->setSizePolicy(QSizePolicy::Expanding, _send->sizePolicy().verticalPolicy());
    actions->addWidget(_send, 1);
    column->addLayout(actions);

    // sending() reads this pointer, which has no initial value in the class, so it must be set
    // before a click can reach either handler.
    _sendAction = new common::ActionRunner(this, [this](bool busy) { _setSending(busy); });
    connect(_attach, &QAbstractButton::clicked, this, &PublicationDiscussion::pickAnswerImages);
    connect(_send, &QAbstractButton::clicked, this, [this] { async::spawn(this, sendAnswer()); });
    common::AreaSubscription::subscribe(this, _controller, Area::Answers, [this] { sync(); });
    // Shows what the controller already holds before any load is started. It has to come last,
    // because sync() uses the count label, the state view and the keyed rows built above.
    sync();
}

// Looks the list up on each call and copies nothing. The reference points into the controller's
// own container, so take it afresh after anything that may change the answers instead of keeping
// it across an await.
const JsonList& PublicationDiscussion::answers() const {
    const auto& all = _controller.answersByQuestion();
    const auto it = all.constFind(_publicationId);
    return it == all.cend() ? kNoAnswers : *it;
}

QList<AnswerItem*> PublicationDiscussion::answerItems() const { return _answerRows->rows(); }

QString PublicationDiscussion::countText() const { return _count->text(); }

// The widget can be destroyed while the request runs, so everything after the await goes through
// the guarded pointer. A service error ends here as a stored message; any other exception is
// passed on to the caller.
QCoro::Task<> PublicationDiscussion::loadDiscussion() {
    QPointer<PublicationDiscussion> self(this);
    AppController* controller = &_controller;
    const qint64 id = _publicationId;
    // Without this reset, a load that succeeds after a failed one would still end in the error
    // state.
    _answersError.reset();
    _setLoading(true);
    try {
        co_await controller->loadAnswers(id);
    } catch (const ApiException& error) {
        // Stored before loading is switched off, so the sync() inside _setLoading(false) already
        // shows the error.
        if (self) self->_answersError = error.message;
    } catch (...) {
        // The ring must be stopped before the exception leaves, otherwise the section would stay
        // in its loading state.
        if (self) self->_setLoading(false);
        throw;
    }
    if (self) self->_setLoading(false);
}

void PublicationDiscussion::start() {
    QPointer<PublicationDiscussion> self(this);
    async::spawn(this, loadDiscussion(), [self](const ApiException& error) {
        // Anything but a service error arrives here as the malformed-answer error.
        if (!self) return;
        self->_answersError = error.message;
        // Needed here because the sync() made by _setLoading(false) ran before this error was
        // recorded and so could not show it.
        self->sync();
    });
}

bool PublicationDiscussion::sending() const { return _sendAction->busy(); }

void PublicationDiscussion::pickAnswerImages() {
    // A successful send empties the photo list, so a photo picked meanwhile would vanish without
    // having been posted.
    if (sending()) return;
    QPointer<PublicationDiscussion> self(this);
    // Photos beyond three are dropped without a word.
    const QStringList images = _picker.addFromGallery(window(), _answerImages, AppController::kMaxAnswerFiles);
    // The widget may be gone by the time the picker returns, so the guard is tested before any
    // member is read. An unchanged list needs no new thumbnails.
    if (!self || images == _answerImages) return;
    _answerImages = images;
    _showImages();
}

QCoro::Task<> PublicationDiscussion::sendAnswer() {
    const QString text = _answerField->text();
    // Trimming serves only this test: a field of blanks is refused, while " a " is handed over
    // with its blanks. The busy test stops a second post while one is running.
    if (text.trimmed().isEmpty() || sending()) co_return;
    // The form is left as it is, so the text and photos are still there after signing in.
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите в профиль, чтобы написать сообщение."), true);
        co_return;
    }
    // The posting lambda uses these locals and never the widget, so it does not depend on the
    // form's fields while it runs.
    AppController& controller = _controller;
    const qint64 id = _publicationId;
    // The list handed over stays as it is while the photos go up.
    const QStringList images = _answerImages;
    // The answer stored without all its photos still empties the form, so
    // that it is not posted twice; its message tells what is missing.
    auto running = _sendAction->run(
        [&controller, id, text, images]() -> QCoro::Task<std::optional<QString>> {
            try {
                // A photo upload failure is returned as a message, not thrown, which makes the run
                // count as stored. Other exceptions are left to the runner.
                co_await controller.addAnswer(id, text, images);
            } catch (const MediaUploadError& error) {
                co_return error.message;
            }
            co_return std::nullopt;
        });
    // The result has two levels. Empty outside means the answer was not stored, and the form is
    // kept for another try. Set outside but empty inside means all went well. Set on both levels
    // means the answer was stored and the inner text tells what went wrong with the photos.
    const auto stored = co_await std::move(running);
    if (!stored) co_return;
    _answerField->clear();
    _answerImages.clear();
    _showImages();
    common::showAppMessage(this, stored->value_or(QStringLiteral("Сообщение опубликовано")), stored->has_value());
}

// Can be called at any time and as often as needed: it derives everything shown from the
// controller's list, the loading flag and the stored error.
void PublicationDiscussion::sync() {
    const JsonList& shown = answers();
    _count->setText(QString::number(shown.size()) + QStringLiteral(" сообщений"));
    _syncAnswers();

    if (_answersError && !_error) {
        // The section's failure look: the first failure's message, no retry.
        _error = new common::EmptyState(QStringLiteral("cloud_off"), *_answersError, std::nullopt, this);
        _error->setObjectName(QStringLiteral("discussion-error"));
        _states->setErrorView(_error);
    }
    // The order decides which state wins. With three answers held and a reload running, the ring
    // is shown; if that reload fails, the error is shown; the answers return only when neither
    // applies. The count above says three throughout.
    if (_loadingAnswers) {
        _states->showLoading();
    } else if (_answersError) {
        _states->showError(*_answersError);
    } else if (shown.empty()) {
        _states->showEmpty();
    } else {
        _states->showContent();
    }
}

void PublicationDiscussion::_syncAnswers() { _answerRows->sync(); }

void PublicationDiscussion::_setLoading(bool loading) {
    _loadingAnswers = loading;
    sync();
}

void PublicationDiscussion::_setSending(bool sending) {
    _send->setBusy(sending);
    _attach->setEnabled(!sending);
}

void PublicationDiscussion::_showImages() {
    // The strip is rebuilt from the whole list, so it cannot drift from _answerImages; call this
    // after every change to that list.
    _thumbnails->clear();
    for (const QString& path : _answerImages) {
        auto* thumbnail = new common::PhotoThumbnail(path, {kThumbnailSide, kThumbnailRadius, false, nullptr});
        thumbnail->setObjectName(QStringLiteral("answer-thumbnail"));
        _thumbnails->addItem(thumbnail);
    }
    _thumbnails->setVisible(!_answerImages.isEmpty());
}

}  // namespace torvan::publication
