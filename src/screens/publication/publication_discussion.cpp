#include "screens/publication/publication_discussion.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/media_upload_error.h"
#include "screens/publication/answer_item.h"
#include "screens/publication/horizontal_strip.h"
#include "screens/publication/photo_thumbnail.h"
#include "widgets/common/app_message.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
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

namespace torvan::publication_detail {
namespace {

const JsonList kNoAnswers;

}  // namespace

PublicationDiscussion::PublicationDiscussion(AppController& controller, qint64 publicationId, QWidget* parent)
    : QWidget(parent), _controller(controller), _publicationId(publicationId) {
    setObjectName(QStringLiteral("publication-discussion"));
    const auto& theme = kit::themeOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* header = new QHBoxLayout;
    auto* title = new kit::Label(QStringLiteral("Обсуждение"), this);
    title->setFont(kit::font(theme.text.titleLarge));
    header->addWidget(title);
    header->addStretch(1);
    _count = new kit::Label(this);
    _count->setObjectName(QStringLiteral("discussion-count"));
    _count->setFont(kit::font(theme.text.bodyMedium));
    kit::roles::setTextColor(_count, kit::roles::onSurfaceVariant(this));
    header->addWidget(_count);
    column->addLayout(header);

    _stateLayout = new QVBoxLayout;
    _stateLayout->setSpacing(0);
    _loadingRing = new kit::ProgressRing(30, this);
    _loadingRing->setObjectName(QStringLiteral("discussion-loading"));
    _stateLayout->addWidget(_loadingRing, 0, Qt::AlignHCenter);
    _empty = new EmptyState(QStringLiteral("chat_bubble_outline"), QStringLiteral("Сообщений пока нет"),
                            QStringLiteral("Начните обсуждение по теме вопроса."), this);
    _empty->setObjectName(QStringLiteral("discussion-empty"));
    _stateLayout->addWidget(_empty);
    _list = new kit::RowColumn(this);
    _list->setObjectName(QStringLiteral("discussion-answers"));
    _list->setSpacing(12);
    // An answer that changed gets a new item.
    _answerRows = new kit::KeyedList<AnswerItem>(
        _list, [this]() -> const JsonList& { return answers(); }, kit::recordId,
        [this](const Json& answer) { return new AnswerItem(answer, _list); },
        [](AnswerItem*, const Json&) { return false; });
    _stateLayout->addWidget(_list);
    column->addLayout(_stateLayout);

    _answerField = new kit::TextField(QStringLiteral("Сообщение"), this);
    _answerField->setObjectName(QStringLiteral("answer-field"));
    _answerField->setPlaceholderText(QStringLiteral("Напишите сообщение по теме"));
    _answerField->setMultiLine(3, 8);
    _answerField->setMaxLength(kMaxAnswerLength);
    column->addWidget(_answerField);

    _thumbnails = new HorizontalStrip(kThumbnailSide, kThumbnailGap, this);
    _thumbnails->setObjectName(QStringLiteral("answer-thumbnails"));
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
    _send->setSizePolicy(QSizePolicy::Expanding, _send->sizePolicy().verticalPolicy());
    actions->addWidget(_send, 1);
    column->addLayout(actions);

    connect(_attach, &QAbstractButton::clicked, this, &PublicationDiscussion::pickAnswerImages);
    connect(_send, &QAbstractButton::clicked, this, [this] {
        QPointer<PublicationDiscussion> self(this);
        async::spawn(this, sendAnswer(), [self](const ApiException& error) {
            if (self) common::showAppMessage(self, error.message, true);
        });
    });
    connect(&_controller, &AppController::changed, this, &PublicationDiscussion::sync);
    sync();
}

const JsonList& PublicationDiscussion::answers() const {
    const auto& all = _controller.answersByQuestion();
    const auto it = all.constFind(_publicationId);
    return it == all.cend() ? kNoAnswers : *it;
}

QList<AnswerItem*> PublicationDiscussion::answerItems() const { return _answerRows->rows(); }

QString PublicationDiscussion::countText() const { return _count->text(); }

QCoro::Task<> PublicationDiscussion::loadDiscussion() {
    QPointer<PublicationDiscussion> self(this);
    AppController* controller = &_controller;
    const qint64 id = _publicationId;
    _answersError.reset();
    _setLoading(true);
    try {
        co_await controller->loadAnswers(id);
    } catch (const ApiException& error) {
        if (self) self->_answersError = error.message;
    } catch (...) {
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
        self->sync();
    });
}

void PublicationDiscussion::pickAnswerImages() {
    if (_sending || !_imagePicker) return;
    QPointer<PublicationDiscussion> self(this);
    const QStringList picked = _imagePicker(window());
    if (!self || picked.isEmpty()) return;
    // Photos beyond three are dropped without a word.
    const QStringList images = (_answerImages + picked).mid(0, AppController::kMaxAnswerFiles);
    if (images == _answerImages) return;
    _answerImages = images;
    _showImages();
}

QCoro::Task<> PublicationDiscussion::sendAnswer() {
    const QString text = _answerField->text();
    if (text.trimmed().isEmpty() || _sending) co_return;
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите в профиль, чтобы написать сообщение."), true);
        co_return;
    }
    QPointer<PublicationDiscussion> self(this);
    AppController* controller = &_controller;
    const qint64 id = _publicationId;
    // The list handed over stays as it is while the photos go up.
    const QStringList images = _answerImages;
    _setSending(true);
    bool stored = false;
    std::optional<QString> failure;
    try {
        co_await controller->addAnswer(id, text, images);
        stored = true;
    } catch (const MediaUploadError& error) {
        // The answer exists: the form is cleared so that it is not posted twice.
        stored = true;
        failure = error.message;
    } catch (const ApiException& error) {
        failure = error.message;
    } catch (...) {
        if (self) self->_setSending(false);
        throw;
    }
    if (!self) co_return;
    if (stored) {
        _answerField->clear();
        _answerImages.clear();
        _showImages();
    }
    _setSending(false);
    common::showAppMessage(this, failure.value_or(QStringLiteral("Сообщение опубликовано")), failure.has_value());
}

void PublicationDiscussion::sync() {
    const JsonList& shown = answers();
    _count->setText(QString::number(shown.size()) + QStringLiteral(" сообщений"));
    _syncAnswers();

    if (_answersError && !_error) {
        _error = new EmptyState(QStringLiteral("cloud_off"), *_answersError, std::nullopt, this);
        _error->setObjectName(QStringLiteral("discussion-error"));
        _stateLayout->insertWidget(1, _error);
    }
    const bool failed = !_loadingAnswers && _answersError.has_value();
    _loadingRing->setVisible(_loadingAnswers);
    if (_error) _error->setVisible(failed);
    _empty->setVisible(!_loadingAnswers && !failed && shown.empty());
    _list->setVisible(!_loadingAnswers && !failed && !shown.empty());
}

void PublicationDiscussion::_syncAnswers() { _answerRows->sync(); }

void PublicationDiscussion::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) kit::roles::setTextColor(_count, kit::roles::onSurfaceVariant(this));
}

void PublicationDiscussion::_setLoading(bool loading) {
    _loadingAnswers = loading;
    sync();
}

void PublicationDiscussion::_setSending(bool sending) {
    _sending = sending;
    _send->setBusy(sending);
    _attach->setEnabled(!sending);
}

void PublicationDiscussion::_showImages() {
    _thumbnails->clear();
    for (const QString& path : _answerImages) _thumbnails->addItem(new PhotoThumbnail(path, kThumbnailSide));
    _thumbnails->setVisible(!_answerImages.isEmpty());
}

}  // namespace torvan::publication_detail
