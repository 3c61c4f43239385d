#pragma once
// The coloured label of a publication type: the type's label at 12 px, weight
// 800, in the type's colour on the same colour at 12 % opacity, radius 6.

#include <QWidget>

namespace torvan {

class TypeBadge : public QWidget {
    Q_OBJECT
public:
    explicit TypeBadge(const QString& type, QWidget* parent = nullptr);

    void setType(const QString& type);
    QString type() const { return _type; }
    QString text() const { return _text; }
    QColor color() const { return _color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _type;
    QString _text;
    QColor _color;
};

}  // namespace torvan
