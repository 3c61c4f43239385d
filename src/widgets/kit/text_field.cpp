#include "widgets/kit/text_field.h"

#include "widgets/kit/label.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/painted_icons.h"
#include "widgets/kit/style_roles.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace torvan::kit {

namespace {

constexpr int kRadius = 8;
constexpr int kPadding = 14;
constexpr int kVerticalPadding = 12;
constexpr int kLineHeight = 28;  // single-line editor and trailing buttons
constexpr int kEditorPx = 16;    // body large
constexpr int kSmallPx = 12;     // floated label, helper, counter
constexpr int kLabelInset = 12;  // floated label's start inside the box

void makeTransparent(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    w->setPalette(pal);
    w->setAutoFillBackground(false);
}

}  // namespace

TextField::TextField(QWidget* parent) : TextField(QString(), parent) {}

TextField::TextField(const QString& label, QWidget* parent) : QWidget(parent), _label(label) {
    setObjectName(QStringLiteral("text-field"));
    auto* outer = new QVBoxLayout(this);
    // Room above the box for the floated label that sits on its top line.
    outer->setContentsMargins(0, kSmallPx / 2 + 2, 0, 0);
    outer->setSpacing(4);

    _box = new QWidget(this);
    _box->setObjectName(QStringLiteral("text-field-box"));
    _boxLayout = new QHBoxLayout(_box);
    _boxLayout->setContentsMargins(kPadding, kVerticalPadding, kPadding, kVerticalPadding);
    _boxLayout->setSpacing(10);
    outer->addWidget(_box);

    _supportRow = new QWidget(this);
    auto* support = new QHBoxLayout(_supportRow);
    support->setContentsMargins(kPadding, 0, kPadding, 0);
    support->setSpacing(12);
    _supportLabel = new Label(_supportRow);
    _supportLabel->setObjectName(QStringLiteral("text-field-support"));
    _supportLabel->setWordWrap(true);
    _supportLabel->setFont(kit::font(kSmallPx));
    _counterLabel = new Label(_supportRow);
    _counterLabel->setObjectName(QStringLiteral("text-field-counter"));
    _counterLabel->setFont(kit::font(kSmallPx));
    _counterLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    support->addWidget(_supportLabel, 1, Qt::AlignTop);
    support->addWidget(_counterLabel, 0, Qt::AlignTop);
    outer->addWidget(_supportRow);

    setAttribute(Qt::WA_Hover);
    setCursor(Qt::IBeamCursor);
    createLineEdit();
    updateSupportRow();
    updateColors();
}

QWidget* TextField::editor() const {
    return _textEdit ? static_cast<QWidget*>(_textEdit) : static_cast<QWidget*>(_lineEdit);
}

QString TextField::text() const {
    return _textEdit ? _textEdit->toPlainText() : _lineEdit->text();
}

void TextField::setText(const QString& text) {
    if (_textEdit) {
        _textEdit->setPlainText(text);
        _textEdit->moveCursor(QTextCursor::End);
    } else {
        _lineEdit->setText(text);
    }
}

void TextField::clear() {
    setText({});
}

void TextField::setLabel(const QString& label) {
    _label = label;
    if (QWidget* e = editor()) e->setAccessibleName(label);
    updateEditorPlaceholder();
    update();
}

void TextField::setPlaceholderText(const QString& text) {
    _placeholder = text;
    updateEditorPlaceholder();
}

void TextField::createLineEdit() {
    _lineEdit = new QLineEdit(_box);
    _lineEdit->setObjectName(QStringLiteral("text-field-editor"));
    _lineEdit->setFrame(false);
    _lineEdit->setFont(kit::font(kEditorPx));
    _lineEdit->setMinimumHeight(kLineHeight);
    _lineEdit->setTextMargins(0, 0, 0, 0);
    if (_maxLength > 0) _lineEdit->setMaxLength(_maxLength);
    _lineEdit->setReadOnly(_readOnly);
    makeTransparent(_lineEdit);
    // The box draws the frame; the application's input style must not.
    _lineEdit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    connect(_lineEdit, &QLineEdit::textChanged, this, &TextField::onEditorTextChanged);
    connect(_lineEdit, &QLineEdit::returnPressed, this, [this] {
        if (!_readOnly) emit submitted(text());
    });
    installEditor(_lineEdit);
}

void TextField::installEditor(QWidget* editor) {
    _boxLayout->insertWidget(_leading ? 1 : 0, editor, 1);
    editor->installEventFilter(this);
    setFocusProxy(editor);
    // The floating label is painted; screen readers get it as the editor's name.
    editor->setAccessibleName(_label);
    updateEditorPlaceholder();
    updateColors();
}

void TextField::setMultiLine(int minLines, int maxLines) {
    _minLines = std::max(1, minLines);
    _maxLines = std::max(_minLines, maxLines);
    if (!_textEdit) {
        const QString current = text();
        setPasswordMode(false);
        delete _lineEdit;
        _lineEdit = nullptr;

        _textEdit = new QTextEdit(_box);
        _textEdit->setObjectName(QStringLiteral("text-field-editor"));
        _textEdit->setAcceptRichText(false);
        _textEdit->setFrameShape(QFrame::NoFrame);
        _textEdit->setTabChangesFocus(true);
        _textEdit->setFont(kit::font(kEditorPx));
        _textEdit->document()->setDocumentMargin(0);
        _textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _textEdit->setLineWrapMode(QTextEdit::WidgetWidth);
        _textEdit->setReadOnly(_readOnly);
        _textEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        makeTransparent(_textEdit);
        _textEdit->setStyleSheet(
            QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; }"));
        makeTransparent(_textEdit->viewport());
        _textEdit->viewport()->installEventFilter(this);
        connect(_textEdit, &QTextEdit::textChanged, this, &TextField::onEditorTextChanged);
        connect(_textEdit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, &TextField::updateEditorHeight);
        installEditor(_textEdit);
        _boxLayout->setAlignment(_textEdit, Qt::AlignTop);
        if (!current.isEmpty()) setText(current);
    }
    updateEditorHeight();
}

int TextField::visibleLines() const {
    if (!_textEdit) return 1;
    const int lineHeight = std::max(1, _textEdit->fontMetrics().lineSpacing());
    return std::clamp(qRound(double(_textEdit->height()) / lineHeight), _minLines, _maxLines);
}

void TextField::updateEditorHeight() {
    if (!_textEdit) return;
    QTextDocument* doc = _textEdit->document();
    const qreal docHeight = doc->documentLayout()->documentSize().height();
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    const qreal lineHeight =
        lines > 0 && docHeight > 0 ? docHeight / lines : qreal(_textEdit->fontMetrics().lineSpacing());
    const int shown = std::clamp(lines, _minLines, _maxLines);
    const int height = qCeil(lineHeight * shown);
    if (_textEdit->height() != height || _textEdit->minimumHeight() != height)
        _textEdit->setFixedHeight(height);
}

void TextField::setMaxLength(int maxLength) {
    _maxLength = std::max(0, maxLength);
    if (_lineEdit) _lineEdit->setMaxLength(_maxLength > 0 ? _maxLength : 32767);
    enforceMaxLength();
    updateSupportRow();
}

void TextField::setCounterVisible(bool visible) {
    _counterVisible = visible;
    updateSupportRow();
}

QString TextField::counterText() const {
    if (_maxLength <= 0) return {};
    return QStringLiteral("%1/%2").arg(text().length()).arg(_maxLength);
}

void TextField::setHelperText(const QString& text) {
    _helper = text;
    updateSupportRow();
}

void TextField::setErrorText(const QString& text) {
    _error = text;
    updateSupportRow();
    updateColors();
    update();
}

void TextField::setLeadingIcon(const QIcon& icon) {
    if (icon.isNull()) {
        delete _leading;
        _leading = nullptr;
        return;
    }
    if (!_leading) {
        _leading = new Label(_box);
        _leading->setObjectName(QStringLiteral("text-field-leading"));
        _leading->setFixedSize(22, kLineHeight);
        _leading->setAlignment(Qt::AlignCenter);
        _boxLayout->insertWidget(0, _leading, 0, Qt::AlignTop);
    }
    _leading->setPixmap(icon.pixmap(QSize(22, 22), devicePixelRatioF()));
}

void TextField::setSuffix(const QString& suffix) {
    if (!_suffix) {
        _suffix = new QLabel(_box);
        _suffix->setObjectName(QStringLiteral("text-field-suffix"));
        _suffix->setTextFormat(Qt::PlainText);
        setTextColor(_suffix, ColorRole::OnSurfaceVariant);
        _boxLayout->insertWidget(_boxLayout->indexOf(editor()) + 1, _suffix, 0, Qt::AlignVCenter);
    }
    _suffix->setText(suffix);
    _suffix->setVisible(!suffix.isEmpty());
}

QString TextField::suffix() const { return _suffix ? _suffix->text() : QString(); }

QToolButton* TextField::setTrailingIcon(const QIcon& icon, const QString& toolTip) {
    if (!_trailing) {
        _trailing = new QToolButton(_box);
        _trailing->setObjectName(QStringLiteral("text-field-trailing"));
        _trailing->setAutoRaise(true);
        _trailing->setCursor(Qt::PointingHandCursor);
        _trailing->setFixedSize(kLineHeight, kLineHeight);
        _trailing->setIconSize(QSize(22, 22));
        connect(_trailing, &QToolButton::clicked, this, &TextField::trailingClicked);
        _boxLayout->addWidget(_trailing, 0, Qt::AlignTop);
    }
    _trailing->setIcon(icon);
    _trailing->setToolTip(plainToolTip(toolTip));
    _trailing->setAccessibleName(toolTip);
    return _trailing;
}

void TextField::setPasswordMode(bool on) {
    if (_textEdit) return;
    _passwordMode = on;
    if (!on) {
        delete _visibility;
        _visibility = nullptr;
        _lineEdit->setEchoMode(QLineEdit::Normal);
        return;
    }
    _lineEdit->setEchoMode(QLineEdit::Password);
    if (!_visibility) {
        _visibility = new QToolButton(_box);
        _visibility->setObjectName(QStringLiteral("text-field-visibility"));
        _visibility->setAutoRaise(true);
        _visibility->setCheckable(true);
        _visibility->setCursor(Qt::PointingHandCursor);
        _visibility->setFixedSize(kLineHeight, kLineHeight);
        _visibility->setIconSize(QSize(22, 22));
        connect(_visibility, &QToolButton::toggled, this, &TextField::setTextVisible);
        _boxLayout->addWidget(_visibility, 0, Qt::AlignTop);
    }
    _visibility->setChecked(false);
    updateVisibilityIcon();
}

void TextField::setTextVisible(bool visible) {
    if (!_passwordMode || !_lineEdit) return;
    _lineEdit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    if (_visibility && _visibility->isChecked() != visible) _visibility->setChecked(visible);
    updateVisibilityIcon();
}

bool TextField::isTextVisible() const {
    return !_lineEdit || _lineEdit->echoMode() == QLineEdit::Normal;
}

void TextField::updateVisibilityIcon() {
    if (!_visibility) return;
    const bool shown = isTextVisible();
    _visibility->setIcon(icons::painted(shown ? icons::Glyph::VisibilityOff : icons::Glyph::Visibility,
                                        roles::onSurfaceVariant(this)));
    const QString tip = shown ? QStringLiteral("Скрыть пароль") : QStringLiteral("Показать пароль");
    _visibility->setToolTip(plainToolTip(tip));
    _visibility->setAccessibleName(tip);
}

void TextField::setReadOnly(bool readOnly) {
    _readOnly = readOnly;
    if (_lineEdit) _lineEdit->setReadOnly(readOnly);
    if (_textEdit) _textEdit->setReadOnly(readOnly);
    setCursor(readOnly ? Qt::PointingHandCursor : Qt::IBeamCursor);
    editor()->setCursor(readOnly ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

bool TextField::isLabelFloating() const {
    return editor()->hasFocus() || !text().isEmpty();
}

void TextField::onEditorTextChanged() {
    if (_enforcing) return;
    enforceMaxLength();
    updateSupportRow();
    updateEditorPlaceholder();
    update();
    emit textChanged(text());
}

void TextField::enforceMaxLength() {
    if (!_textEdit || _maxLength <= 0 || _enforcing) return;
    const int length = _textEdit->toPlainText().length();
    const int overflow = length - _maxLength;
    if (overflow <= 0) return;
    _enforcing = true;
    QTextCursor cursor = _textEdit->textCursor();
    const int position = cursor.position();
    // Drop what was just typed or pasted before the cursor; text set from code
    // loses its end.
    const int start = position >= overflow ? position - overflow : _maxLength;
    cursor.setPosition(start);
    cursor.setPosition(start + overflow, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    _textEdit->setTextCursor(cursor);
    _enforcing = false;
}

void TextField::updateSupportRow() {
    const QString line = hasError() ? _error : _helper;
    _supportLabel->setText(line);
    if (QWidget* e = editor()) e->setAccessibleDescription(line);
    _supportLabel->setVisible(!line.isEmpty());
    const bool counter = _counterVisible && _maxLength > 0;
    _counterLabel->setVisible(counter);
    if (counter) _counterLabel->setText(counterText());
    _supportRow->setVisible(!line.isEmpty() || counter);
}

void TextField::updateEditorPlaceholder() {
    const bool showHint = _label.isEmpty() || isLabelFloating();
    const QString hint = showHint ? _placeholder : QString();
    if (_lineEdit && _lineEdit->placeholderText() != hint) _lineEdit->setPlaceholderText(hint);
    if (_textEdit && _textEdit->placeholderText() != hint) _textEdit->setPlaceholderText(hint);
}

void TextField::updateColors() {
    const QColor secondary = roles::onSurfaceVariant(this);
    for (QLabel* label : {_supportLabel, _counterLabel})
        setTextColor(label, hasError() ? ColorRole::Error : ColorRole::OnSurfaceVariant);
    if (QWidget* e = editor()) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Text, roles::onSurface(this));
        pal.setColor(QPalette::PlaceholderText, secondary);
        pal.setColor(QPalette::Base, Qt::transparent);
        e->setPalette(pal);
        if (_textEdit) _textEdit->viewport()->setPalette(pal);
    }
    updateVisibilityIcon();
}

QRect TextField::boxRect() const {
    return _box->geometry();
}

void TextField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool focused = editor()->hasFocus() && !_readOnly;
    const bool floating = isLabelFloating();
    const double fade = enabled ? 1.0 : 0.38;

    QColor border = hasError()                              ? roles::error(this)
                    : focused                               ? roles::primary(this)
                    : enabled && underMouse() && !_readOnly ? roles::onSurface(this)
                                                            : roles::outline(this);
    const qreal borderWidth = focused || (hasError() && editor()->hasFocus()) ? 2.0 : 1.0;
    border = kit::withOpacity(border, fade);
    QColor labelColor = hasError() ? roles::error(this)
                        : focused  ? roles::primary(this)
                                   : roles::onSurfaceVariant(this);
    labelColor = kit::withOpacity(labelColor, fade);

    const QRectF box =
        QRectF(boxRect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? roles::inputFill(this) : kit::withOpacity(roles::onSurface(this), 0.04));
    p.drawRoundedRect(box, kRadius, kRadius);

    const QFont smallFont = kit::font(kSmallPx);
    QRectF gap;
    if (!_label.isEmpty() && floating) {
        const qreal width = QFontMetricsF(smallFont).horizontalAdvance(_label);
        gap = QRectF(box.left() + kLabelInset - 4, box.top() - kSmallPx, width + 8, 2 * kSmallPx);
    }

    p.save();
    if (!gap.isNull()) p.setClipRegion(QRegion(rect()).subtracted(QRegion(gap.toAlignedRect())));
    p.setPen(QPen(border, borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, kRadius, kRadius);
    p.restore();

    if (_label.isEmpty()) return;
    p.setPen(labelColor);
    if (floating) {
        p.setFont(smallFont);
        p.drawText(QRectF(box.left() + kLabelInset, box.top() - kSmallPx, gap.width(), 2 * kSmallPx),
                   Qt::AlignLeft | Qt::AlignVCenter, _label);
        return;
    }
    QWidget* e = editor();
    const QRect r = e->geometry().translated(_box->pos());
    p.setFont(e->font());
    if (_textEdit) {
        const int line = e->fontMetrics().lineSpacing();
        p.drawText(QRectF(r.left(), r.top(), r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, _label);
    } else {
        // QLineEdit keeps 2 px between its edge and the text.
        p.drawText(QRectF(r.left() + 2, r.top(), r.width() - 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   _label);
    }
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    QWidget* e = editor();
    const bool onEditor = watched == e || (_textEdit && watched == _textEdit->viewport());
    if (!onEditor) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            updateEditorPlaceholder();
            update();
            break;
        case QEvent::MouseButtonRelease:
            if (_readOnly) emit clicked();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (_readOnly && (enter || key->key() == Qt::Key_Space)) {
                emit clicked();
                return true;
            }
            if (_textEdit && enter && (key->modifiers() & Qt::ControlModifier)) {
                emit submitted(text());
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        updateColors();
        update();
    }
}

void TextField::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    editor()->setFocus(Qt::MouseFocusReason);
    if (_readOnly) emit clicked();
}

}  // namespace torvan::kit
