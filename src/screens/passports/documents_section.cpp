/*
 * Lists the documents of a project and starts the upload of a new one. Data enters through
 * setProject, which stores the record, refreshes the upload button, the count and the rows, and
 * switches between the list and the empty notice. The keyed list does not own the data: it reads
 * _documents through a callback, so that member has to be filled before sync. A click on the
 * upload button picks one photo and then opens the upload dialog with a copy of the stored record.
 */
#include "screens/passports/documents_section.h"

#include "core/async.h"
#include "screens/passports/document_parts.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/row_column.h"

#include <QPointer>
#include <QVBoxLayout>

namespace torvan::passports {

DocumentsSection::DocumentsSection(PassportScope& scope, QWidget* parent)
    : QWidget(parent),
      _scope(scope),
      _picker(common::PhotoPicker::system(
          {kDocumentPhotoWidth, common::PhotoFit::kAnyHeight, kDocumentPhotoQuality}, false)) {
    setObjectName(QStringLiteral("passport-documents"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _upload = new kit::IconButton(QStringLiteral("upload_file"), QStringLiteral("Загрузить фото документа"),
                                  kit::IconButton::Variant::Tonal);
    _upload->setObjectName(QStringLiteral("passport-document-upload"));
    _header = new SectionHeader(QStringLiteral("Документы"), _upload, this);
    column->addWidget(_header);
    disableWhileBusy(_scope, _upload);
    connect(_upload, &QAbstractButton::clicked, this, [this] { async::spawn(this, _pickDocument()); });
    _column = new kit::RowColumn(this);
    _column->setSpacing(2);
    column->addWidget(_column);
    // The callbacks give the current list, an item's key, a new row and the refill of an existing
    // row. The key is the document's id, with 0 for an item that has none.
    _rows = new kit::KeyedList<DocumentRow, Json>(
        _column, [this]() -> const JsonList& { return _documents; },
        [](const Json& item) { return json::intValue(json::at(item, "id"), 0); },
        [this](const Json& item) {
            auto* row = new DocumentRow(_scope, _column);
            row->setDocument(item);
            return row;
        },
        [](DocumentRow* row, const Json& item) {
            row->setDocument(item);
            return true;
        });
    _empty = new InlineEmpty(QStringLiteral("description"),
                             QStringLiteral("WPS, схемы, сертификаты и отчёты ещё не приложены."), this);
    column->addWidget(_empty);
    // Comes last because it uses the header, the rows, the column and the empty notice; it starts
    // the section with a count of 0 and the notice shown.
    setProject(Json::object());
}

void DocumentsSection::setProject(const Json& project) {
    _project = json::object(project);
    _upload->setVisible(json::isTrue(json::at(json::at(_project, "permissions"), "can_upload_documents")));
    // Must precede sync, which would otherwise build rows from the previous project's documents.
    _documents = json::mapList(json::at(_project, "documents"));
    _header->setCount(QString::number(_documents.size()));
    _rows->sync();
    _column->setVisible(!_documents.empty());
    _empty->setVisible(_documents.empty());
}

QList<DocumentRow*> DocumentsSection::rows() const {
    QList<DocumentRow*> list;
    for (QWidget* row : _rows->itemRows()) {
        // itemRows hands out plain widgets, so the cast narrows the type and skips whatever is not
        // a DocumentRow.
        if (auto* document = qobject_cast<DocumentRow*>(row)) list.append(document);
    }
    return list;
}

QCoro::Task<> DocumentsSection::_pickDocument() {
    // The section may be destroyed while the picker is open, so self is tested before _scope and
    // _project are used again.
    QPointer<DocumentsSection> self(this);
    const QStringList picked = _picker.addFromGallery(this, {}, 1);
    if (!self || picked.isEmpty()) co_return;
    auto showing = showDocumentUpload(_scope, _project, picked.first(), this);
    co_await std::move(showing);
}

}  // namespace torvan::passports
