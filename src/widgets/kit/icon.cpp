/*
 * Draws icons as text in an icon font. A name is looked up in a table parsed once from an embedded
 * resource, and paintIcon() draws the resulting character; pixmaps, QIcons and IconView all end up
 * there. IconView keeps only a name, a size and a colour choice and works out the colour at each
 * paint, which is how it follows the theme.
 */
#include "widgets/kit/icon.h"

#include "widgets/kit/kit_style.h"
#include "widgets/theme_widgets.h"

#include <QFile>
#include <QHash>
#include <QPainter>

namespace torvan::kit {
namespace {

// Name → codepoint, read from the table embedded next to the font ("name": e5ca,).
const QHash<QString, char32_t>& codepoints() {
    // Parsed on the first call and kept for the whole run. If the resource cannot be opened the
    // table stays empty, and glyphText() falls back to the name itself.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> result;
        theme::loadFonts();
        QFile file(QStringLiteral(":/torvan/fonts/material-icons-codepoints.scss"));
        if (!file.open(QIODevice::ReadOnly)) return result;
        // Lines of the form `"name": e5ca,`; anything else is skipped.
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            if (!line.startsWith('"') || colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            QByteArray code = line.mid(colon + 1).trimmed();
            if (code.endsWith(',')) code.chop(1);
            bool ok = false;
            const uint value = code.toUInt(&ok, 16);
            // The name still has its quotes here: `"name"` is six characters, of which the middle
            // four become the key. More than two characters rules out an empty pair of quotes.
            if (ok && name.size() > 2 && name.endsWith('"')) {
                result.insert(QString::fromLatin1(name.mid(1, name.size() - 2)), static_cast<char32_t>(value));
            }
        }
        return result;
    }();
    return table;
}

QString glyphText(const QString& name) {
    if (const char32_t cp = iconCodepoint(name)) return QString::fromUcs4(&cp, 1);
    // Unknown to the table: the font's ligatures turn the name into the icon.
    return name;
}

}  // namespace

char32_t iconCodepoint(const QString& name) { return codepoints().value(name, 0); }

void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    const QString family = theme::iconFontFamily();
    // Without the icon font the name could appear as ordinary words in another font, so nothing is
    // drawn.
    if (family.isEmpty() || name.isEmpty()) return;
    const qreal side = std::min(rect.width(), rect.height());
    QFont f(family);
    // QFont does not accept a pixel size of 0 or less, which an empty rectangle would give.
    f.setPixelSize(std::max(1, static_cast<int>(side)));
    // Keeps Qt from taking a missing glyph out of some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    painter.save();
    painter.setFont(f);
    painter.setPen(color);
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawText(box, Qt::AlignCenter, glyphText(name));
    painter.restore();
}

QPixmap iconPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    // Size 24 at ratio 2 makes 48x48 real pixels. With the ratio set before the painter starts,
    // drawing still uses coordinates 0 to 24.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintIcon(painter, QRectF(0, 0, size, size), name, color);
    return pixmap;
}

QIcon icon(const QString& name, const QColor& color, int size) {
    QIcon result;
    // Provides pixmaps for normal and double-density screens, each in an enabled and a faded
    // state.
    for (const qreal ratio : {1.0, 2.0}) {
        result.addPixmap(iconPixmap(name, size, color, ratio), QIcon::Normal);
        result.addPixmap(iconPixmap(name, size, withOpacity(color, kDisabledContentOpacity), ratio), QIcon::Disabled);
    }
    return result;
}

IconView::IconView(const QString& name, int size, QWidget* parent) : IconView(name, size, Role::OnSurface, parent) {}

IconView::IconView(const QString& name, int size, Role role, QWidget* parent)
    : QWidget(parent), _name(name), _role(role), _size(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setRole(Role role) {
    _role = role;
    // Drops a fixed colour, which color() would otherwise keep preferring to the new role.
    _color = QColor();
    update();
}

void IconView::setName(const QString& name) {
    _name = name;
    update();
}

void IconView::setColor(const QColor& color) {
    _color = color;
    update();
}

QColor IconView::color() const {
    if (_color.isValid()) return _color;
    return kit::color(this, _role);
}

void IconView::setIconSize(int size) {
    _size = size;
    setFixedSize(size, size);
    update();
}

QSize IconView::sizeHint() const { return {_size, _size}; }

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor c = color();
    if (!isEnabled()) c = withOpacity(c, kDisabledContentOpacity);
    paintIcon(painter, QRectF(rect()), _name, c);
}

}  // namespace torvan::kit
