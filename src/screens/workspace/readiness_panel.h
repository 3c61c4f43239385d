#pragma once
// The editor's readiness checklist in a rounded box: the status line and a
// bar in the status colour, the eight checks with their texts and icons, the
// note on deviations and the closing reminder.

#include <QMap>
#include <QWidget>

class QCheckBox;

namespace torvan::kit {
class IconView;
class Label;
class TextField;
}  // namespace torvan::kit

namespace torvan::workspace {

class ReadinessBar;

class ReadinessPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReadinessPanel(QWidget* parent = nullptr);

    // The eight checks in their order, each true or false.
    QList<std::pair<QString, bool>> checks() const;
    void setChecked(const QString& key, bool checked);
    void clearChecks();
    int completed() const;
    QString status() const;
    QString label() const;
    kit::TextField* notesField() const { return _notes; }
    QCheckBox* checkBox(const QString& key) const { return _boxes.value(key); }
    kit::Label* statusLabel() const { return _statusLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _showStatus();

    QMap<QString, QCheckBox*> _boxes;
    QStringList _order;
    kit::IconView* _statusIcon;
    kit::Label* _statusLabel;
    ReadinessBar* _bar;
    kit::TextField* _notes;
};

}  // namespace torvan::workspace
