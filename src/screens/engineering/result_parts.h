#pragma once
// The results section of the workflow card: a tile per version of the
// result, the upload buttons, the decision box on the first version and the
// acceptance act.

#include "core/json.h"

#include <QWidget>

namespace torvan::common {
class ClampedText;
}
namespace torvan::kit {
class Button;
class IconButton;
class Label;
}  // namespace torvan::kit

namespace torvan::engineering {

class DeliverableTile : public QWidget {
    Q_OBJECT
public:
    explicit DeliverableTile(QWidget* parent = nullptr);
    void setDeliverable(const Json& deliverable);

    QString statusText() const;
    QString checksumText() const;
    QString fileUrl() const { return _fileUrl; }
    // Never disabled: opening a file changes nothing.
    kit::IconButton* openButton() const { return _open; }

signals:
    void openRequested(const QString& fileUrl);

private:
    QString _fileUrl;
    kit::Label* _version;
    kit::Label* _title;
    kit::Label* _fileName;
    kit::Label* _status;
    common::ClampedText* _checksum;
    kit::IconButton* _open;
};

// "Передать версию" (a picture file) and the camera beside it.
class UploadActions : public QWidget {
    Q_OBJECT
public:
    explicit UploadActions(QWidget* parent = nullptr);

    kit::Button* fileButton() const { return _file; }
    kit::IconButton* cameraButton() const { return _camera; }

signals:
    void fileRequested();
    void cameraRequested();

private:
    kit::Button* _file;
    kit::IconButton* _camera;
};

// The decision on the first version: return it or accept it.
class AcceptanceActions : public QWidget {
    Q_OBJECT
public:
    explicit AcceptanceActions(QWidget* parent = nullptr);
    void setDeliverable(const Json& deliverable);

    QString headline() const;
    kit::Button* returnButton() const { return _return; }
    kit::Button* acceptButton() const { return _accept; }

signals:
    void decisionRequested(qint64 deliverableId, const QString& decision);

private:
    qint64 _deliverableId = 0;
    kit::Label* _headline;
    kit::Button* _return;
    kit::Button* _accept;
};

class AcceptanceAct : public QWidget {
    Q_OBJECT
public:
    explicit AcceptanceAct(QWidget* parent = nullptr);
    void setAcceptance(const Json& acceptance);

    QString title() const;
    QString text() const;

private:
    kit::Label* _title;
    kit::Label* _text;
};

}  // namespace torvan::engineering
