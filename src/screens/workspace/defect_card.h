#pragma once
// One defect of the catalogue: closed, a painted header (a warning triangle
// and the severity label in the severity's colour, the name in bold); opened,
// the summary, the stop warning when an engineer must decide, and the five
// lists. The opened part is made on first opening; the open state stays when
// the card is given a new version of its entry.

#include "core/json.h"
#include "widgets/kit/card.h"

#include <QAbstractButton>

class QVBoxLayout;

namespace torvan::workspace {

class DefectHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit DefectHeader(QWidget* parent = nullptr);
    void setEntry(const QString& name, const QString& severity);
    void setOpen(bool open);
    QString name() const { return _name; }
    QString severityText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    QString _severity;
    bool _open = false;
};

class DefectCard : public kit::Card {
    Q_OBJECT
public:
    explicit DefectCard(const Json& entry, QWidget* parent = nullptr);

    void setEntry(const Json& entry);
    const Json& entry() const { return _entry; }
    bool isOpen() const { return _open; }
    void setOpen(bool open);
    DefectHeader* header() const { return _header; }
    // The opened part; null until first opened.
    QWidget* details() const { return _details; }
    // The titles of the lists shown, in order.
    QStringList listTitles() const;
    bool showsStopWarning() const;

private:
    void _buildDetails();

    Json _entry;
    DefectHeader* _header;
    QWidget* _details = nullptr;
    bool _open = false;
};

}  // namespace torvan::workspace
