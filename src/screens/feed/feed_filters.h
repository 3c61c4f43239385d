#pragma once
// The feed's filter row: five type chips in a 44-px strip and, 8 px below, the
// period drop-down. Choosing a chip (the selected one too) or a period reports
// its key; the owner stores it and hands the keys back with setType/setPeriod.

#include <QWidget>

class QComboBox;

namespace torvan::kit {
class Chip;
class ChipRow;
}  // namespace torvan::kit

namespace torvan::feed {

class FeedFilters : public QWidget {
    Q_OBJECT
public:
    explicit FeedFilters(QWidget* parent = nullptr);

    void setType(const QString& key);
    void setPeriod(const QString& key);

    kit::Chip* chip(const QString& key) const;
    QComboBox* periodBox() const { return _period; }

signals:
    void typeChosen(const QString& key);
    void periodChosen(const QString& key);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyIcons();

    kit::ChipRow* _chips;
    QComboBox* _period;
    QString _type;
};

}  // namespace torvan::feed
