#pragma once
// Material icons from the embedded icon font, by name ("check", "home") or codepoint.

#include "widgets/kit/style_roles.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace torvan::kit {

// The icon font's codepoint for a name; 0 when the name is unknown.
char32_t iconCodepoint(const QString& name);

// Draws the icon centred in `rect`, as large as the smaller side.
void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
QPixmap iconPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
// A QIcon for toolkit widgets; the disabled state is drawn at 38 % opacity.
QIcon icon(const QString& name, const QColor& color, int size = 24);

// A square icon that follows the theme: its colour is a fixed one when set, else the
// colour of its role in the theme the widget is shown in.
class IconView : public QWidget {
    Q_OBJECT
public:
    using Role = ColorRole;

    explicit IconView(const QString& name, int size = 24, QWidget* parent = nullptr);
    IconView(const QString& name, int size, Role role, QWidget* parent = nullptr);

    void setRole(Role role);
    Role role() const { return _role; }
    void setName(const QString& name);
    QString name() const { return _name; }
    void setColor(const QColor& color);
    QColor color() const;
    void setIconSize(int size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    QColor _color;
    Role _role = Role::OnSurface;
    int _size;
};

}  // namespace torvan::kit
