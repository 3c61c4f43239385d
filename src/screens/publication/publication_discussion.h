#pragma once
// The discussion under a question: the header with the answer count, the
// answers (or a progress ring, the load error, the empty state), and the form
// for a new answer with up to three photos. The answers are the controller's
// list for the question; sync() follows it in place.

#include "core/json.h"
#include "screens/publication/answer_image_picker.h"

#include <QStringList>
#include <QWidget>
#include <qcorotask.h>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace torvan {

class AppController;
class EmptyState;

namespace kit {
class Button;
class IconButton;
template <class Row, class Item>
class KeyedList;
class ProgressRing;
class RowColumn;
class TextField;
}  // namespace kit

namespace publication_detail {

class AnswerItem;
class HorizontalStrip;

class PublicationDiscussion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxAnswerLength = 5000;
    static constexpr int kThumbnailSide = 72;
    static constexpr int kThumbnailGap = 7;

    PublicationDiscussion(AppController& controller, qint64 publicationId, QWidget* parent = nullptr);

    void setImagePicker(ImagePicker picker) { _imagePicker = std::move(picker); }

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
    bool sending() const { return _sending; }
    const std::optional<QString>& answersError() const { return _answersError; }
    const JsonList& answers() const;
    QList<AnswerItem*> answerItems() const;
    QString countText() const;
    kit::TextField* answerField() const { return _answerField; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _setLoading(bool loading);
    void _setSending(bool sending);
    void _showImages();
    void _syncAnswers();

    AppController& _controller;
    qint64 _publicationId;
    ImagePicker _imagePicker = pickImagesFromDisk;
    QStringList _answerImages;
    bool _loadingAnswers = false;
    bool _sending = false;
    std::optional<QString> _answersError;

    QLabel* _count;
    kit::ProgressRing* _loadingRing;
    EmptyState* _error = nullptr;
    EmptyState* _empty;
    kit::RowColumn* _list;
    kit::KeyedList<AnswerItem, Json>* _answerRows;
    QVBoxLayout* _stateLayout;
    kit::TextField* _answerField;
    HorizontalStrip* _thumbnails;
    kit::IconButton* _attach;
    kit::Button* _send;
};

}  // namespace publication_detail
}  // namespace torvan
