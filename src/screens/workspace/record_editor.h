#pragma once
// The private weld record sheet: identification, the readiness checklist,
// consumables and parameters with the live heat input, inspection, notes and
// up to six photos; saved as a draft or as a completed journal entry. What is
// typed lives here as long as the workspace page, whatever the tabs and the
// controller do.

#include "core/json.h"
#include "widgets/common/form.h"
#include "widgets/common/photo_picker.h"

#include <QMap>
#include <QWidget>
#include <qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
class ChoiceField;
}
namespace kit {
class Button;
class FlowLayout;
class Label;
class TextField;
}  // namespace kit

namespace workspace {

class HeatInputPanel;
class ReadinessPanel;

class RecordEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 6;

    explicit RecordEditor(AppController& controller, QWidget* parent = nullptr);

    // A new empty sheet.
    void resetForm();
    // A new sheet from an assigned joint (or an item holding one under "joint").
    void prefillFromJoint(const Json& item);
    // Loads the full record of a journal entry and shows it.
    QCoro::Task<> editRecord(Json entry);
    // Puts a stored record into the sheet.
    void fill(const Json& record);
    QCoro::Task<> save(bool draft);
    QCoro::Task<> pickDate();
    void pickPhotos();
    // The body sent for this kind of save.
    Json payload(bool draft) const;
    std::optional<double> heatInput() const;

    std::optional<qint64> recordId() const { return _recordId; }
    bool saving() const { return _saving; }
    const QStringList& newPhotos() const { return _newPhotos; }
    const JsonList& storedMedia() const { return _storedMedia; }
    QString processCode() const;
    QString inspectionResult() const;

    // The field sending `key` ("object_name", "current_a", ...).
    kit::TextField* field(const QString& key) const { return _fields.value(key); }
    common::ChoiceField* processSelect() const { return _process; }
    common::ChoiceField* resultSelect() const { return _result; }
    ReadinessPanel* readiness() const { return _readiness; }
    HeatInputPanel* heatPanel() const { return _heat; }
    kit::Label* titleLabel() const { return _title; }
    kit::Button* photoButton() const { return _photoButton; }
    kit::Button* saveButton() const { return _saveButton; }
    kit::Button* draftButton() const { return _draftButton; }
    // Shown photo chips: stored first, then new.
    QStringList photoChipTexts() const;
    void setPhotoPicker(common::PhotoPicker picker) { _picker = std::move(picker); }

signals:
    // The sheet wants to be on show (a record opened, a joint taken over).
    void showRequested();
    // A save went through: the journal is next.
    void saved();

private:
    kit::TextField* _addField(QVBoxLayout* column, const QString& key, const QString& label,
                              const QString& hint = {}, bool numeric = false);
    kit::TextField* _makeField(const QString& key, const QString& label, const QString& hint, bool numeric);
    struct Pair {
        QString key;
        QString label;
        QString hint;
        bool numeric = false;
    };
    void _addPair(QVBoxLayout* column, const Pair& left, const Pair& right);
    void _addSection(QVBoxLayout* column, const QString& title);
    void _setSaving(bool saving);
    void _showTitle();
    void _showPhotos();
    void _refreshHeat();
    void _clearTexts();

    AppController& _controller;
    common::Form _form;
    common::PhotoPicker _picker;
    common::ActionRunner* _saveAction;
    QMap<QString, kit::TextField*> _fields;
    common::ChoiceField* _process;
    common::ChoiceField* _result;
    ReadinessPanel* _readiness;
    HeatInputPanel* _heat;
    kit::Label* _title;
    kit::Button* _photoButton;
    QWidget* _photoChips;
    kit::FlowLayout* _photoFlow;
    kit::Button* _saveButton;
    kit::Button* _draftButton;
    std::optional<qint64> _recordId;
    // The sheet on show, advanced whenever it starts over or takes a record:
    // what a save or a load brings back belongs to the sheet that asked.
    quint64 _sheet = 0;
    bool _saving = false;
    QStringList _newPhotos;
    JsonList _storedMedia;
};

// The computed heat input, or the prompt to fill its four fields.
class HeatInputPanel : public QWidget {
    Q_OBJECT
public:
    explicit HeatInputPanel(QWidget* parent = nullptr);
    void showValue(std::optional<double> kjPerMm);
    QString valueText() const;
    bool hasValue() const { return _hasValue; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::Label* _value;
    bool _hasValue = false;
};

}  // namespace workspace
}  // namespace torvan
