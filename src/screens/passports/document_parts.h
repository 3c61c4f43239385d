#pragma once
// A document of the passport (its row with type, number, size and the open
// button) and the upload of a photographed document.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QString>
#include <QWidget>
#include <qcorotask.h>

namespace torvan::common {
class ClampedText;
}
namespace torvan::kit {
class IconButton;
}

namespace torvan::passports {

class PassportScope;

// The type label, "№ …" when there is a number, and the size, joined by " · ".
QString documentSubtitle(const Json& document);

class DocumentRow : public QWidget {
    Q_OBJECT
public:
    DocumentRow(PassportScope& scope, QWidget* parent = nullptr);
    void setDocument(const Json& document);

    QString title() const;
    QString subtitle() const;
    // Shown only for a document with an address.
    kit::IconButton* openButton() const { return _open; }

private:
    PassportScope& _scope;
    QString _url;
    common::ClampedText* _title;
    kit::Label* _subtitle;
    kit::IconButton* _open;
};

// The dialog "Фото документа" for the picked file `filePath`: type, title (the
// file's name at first) and number; uploads through the page's runner and
// closes when the service took it.
QCoro::Task<> showDocumentUpload(PassportScope& scope, Json project, QString filePath, QWidget* parent);

}  // namespace torvan::passports
