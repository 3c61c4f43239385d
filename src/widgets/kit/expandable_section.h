#pragma once
// A section with a clickable header (title, optional subtitle, turning chevron)
// that shows or hides its content. The content is kept while collapsed, so its
// fields keep their input.

#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace torvan::kit {

class ExpandableSection : public QWidget {
    Q_OBJECT
public:
    explicit ExpandableSection(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setSubtitle(const QString& subtitle);
    // The header's object name is the section's own followed by "-header".
    QAbstractButton* header() const { return _header; }

    QVBoxLayout* contentLayout() const { return _contentLayout; }
    QWidget* content() const { return _content; }

    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!_expanded); }

signals:
    void expandedChanged(bool expanded);

private:
    QAbstractButton* _header;
    QLabel* _title;
    QLabel* _subtitle;
    QWidget* _content;
    QVBoxLayout* _contentLayout;
    bool _expanded = false;
};

}  // namespace torvan::kit
