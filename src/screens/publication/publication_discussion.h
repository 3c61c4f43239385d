#pragma once
// The discussion under a question: the header with the answer count, the
// answers (or a progress ring, the load error, the empty state), and the form
// for a new answer with up to three photos. The answers are the controller's
// list for the question; sync() follows it in place.

#include "core/json.h"
#include "widgets/common/photo_picker.h"
#include "widgets/kit/label.h"

#include <QStringList>
#include <QWidget>
#include <qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace torvan {

class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ActionRunner;
}

namespace kit {
class Button;
class IconButton;
class LoadStateView;
template <class Row, class Item>
class KeyedList;
class RowColumn;
class TextField;
}  // namespace kit

namespace publication {

class AnswerItem;
class HorizontalStrip;

class PublicationDiscussion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxAnswerLength = 5000;
    static constexpr int kThumbnailSide = 72;
    static constexpr int kThumbnailGap = 7;
    static constexpr int kThumbnailRadius = 8;

    PublicationDiscussion(AppController& controller, qint64 publicationId, QWidget* parent = nullptr);

    void setImagePicker(common::PhotoPicker::PickImages picker) { _picker = common::PhotoPicker{std::move(picker), {}, std::nullopt}; }

    // Loads the answers once; start() runs it when the page opens.
    QCoro::Task<> loadDiscussion();
    void start();
    // The two buttons of the form.
    void pickAnswerImages();
    QCoro::Task<> sendAnswer();

    // Shows the controller's answers and the section's state.
    void sync();

    const QStringList& answerImages() const { return _answerImages; }
    bool loadingAnswers() const { return _loadingAnswers; }
    bool sending() const;
    const std::optional<QString>& answersError() const { return _answersError; }
    const JsonList& answers() const;
    QList<AnswerItem*> answerItems() const;
    QString countText() const;
    kit::TextField* answerField() const { return _answerField; }

private:
    void _setLoading(bool loading);
    void _setSending(bool sending);
    void _showImages();
    void _syncAnswers();

    AppController& _controller;
    qint64 _publicationId;
    common::PhotoPicker _picker = common::PhotoPicker::system();
    QStringList _answerImages;
    bool _loadingAnswers = false;
    common::ActionRunner* _sendAction;
    std::optional<QString> _answersError;

    kit::Label* _count;
    kit::LoadStateView* _states;
    common::EmptyState* _error = nullptr;
    common::EmptyState* _empty;
    kit::RowColumn* _list;
    kit::KeyedList<AnswerItem, Json>* _answerRows;
    kit::TextField* _answerField;
    HorizontalStrip* _thumbnails;
    kit::IconButton* _attach;
    kit::Button* _send;
};

}  // namespace publication
}  // namespace torvan
