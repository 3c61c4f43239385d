#pragma once
// The passport page's section of the documents: the section header with its upload button, one row per document.

#include "core/json.h"
#include "widgets/common/photo_picker.h"

#include <QWidget>
#include <qcorotask.h>

namespace torvan::kit {
class IconButton;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace torvan::kit

namespace torvan::common {
class SectionHeader;
}

namespace torvan::passports {

class DocumentRow;
class InlineEmpty;
class PassportScope;
using common::SectionHeader;

// Photos of documents: quality 88, at most 2600 pixels wide, any height.
inline constexpr int kDocumentPhotoWidth = 2600;
inline constexpr int kDocumentPhotoQuality = 88;

class DocumentsSection : public QWidget {
    Q_OBJECT
public:
    explicit DocumentsSection(PassportScope& scope, QWidget* parent = nullptr);

    // Shows `project` (the whole record), keeping what the user opened.
    void setProject(const Json& project);

    void setPhotoPicker(common::PhotoPicker picker) { _picker = std::move(picker); }
    SectionHeader* header() const { return _header; }
    QList<DocumentRow*> rows() const;

private:
    QCoro::Task<> _pickDocument();

    PassportScope& _scope;
    common::PhotoPicker _picker;
    Json _project = Json::object();
    JsonList _documents;
    SectionHeader* _header;
    kit::IconButton* _upload;
    kit::RowColumn* _column;
    kit::KeyedList<DocumentRow, Json>* _rows;
    InlineEmpty* _empty;
};

}  // namespace torvan::passports
