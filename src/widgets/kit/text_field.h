#pragma once
// Material-style outlined text field: floating label, helper or error line,
// maximum length with an "n/max" counter, single-line or auto-growing
// multi-line, leading icon and trailing button slots, password mode with a
// show/hide toggle.

#include <QIcon>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

namespace torvan::kit {

class TextField : public QWidget {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QString& label, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void clear();

    QString label() const { return _label; }
    void setLabel(const QString& label);
    // Hint shown inside the field while it is empty and the label has floated.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return _placeholder; }

    // Multi-line: the editor grows with its text from `minLines` to `maxLines`
    // visible lines, then scrolls. Enter adds a line; Ctrl+Enter submits.
    void setMultiLine(int minLines, int maxLines);
    bool isMultiLine() const { return _textEdit != nullptr; }
    int minLines() const { return _minLines; }
    int maxLines() const { return _maxLines; }
    // Visible lines of the multi-line editor (1 for a single-line field).
    int visibleLines() const;

    // 0 means no limit. Input beyond the limit is stopped (typing and pasting).
    void setMaxLength(int maxLength);
    int maxLength() const { return _maxLength; }
    // The counter is shown by default whenever a maximum length is set.
    void setCounterVisible(bool visible);
    QString counterText() const;

    void setHelperText(const QString& text);
    QString helperText() const { return _helper; }
    // Shown under the field in the error colour, in place of the helper text,
    // until it is cleared; typing does not clear it.
    void setErrorText(const QString& text);
    void clearError() { setErrorText({}); }
    QString errorText() const { return _error; }
    bool hasError() const { return !_error.isEmpty(); }

    void setLeadingIcon(const QIcon& icon);
    // A unit after the text ("мм", "А") in the secondary colour; empty hides it.
    void setSuffix(const QString& suffix);
    QString suffix() const;
    // A button at the end of the field; its clicks arrive as trailingClicked().
    QToolButton* setTrailingIcon(const QIcon& icon, const QString& toolTip = {});

    // Single-line only: hides the text and adds a show/hide toggle.
    void setPasswordMode(bool on);
    bool isPasswordMode() const { return _passwordMode; }
    void setTextVisible(bool visible);
    bool isTextVisible() const;

    // A read-only field reports clicks, Enter and Space as clicked() (a field
    // that opens a picker).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return _readOnly; }

    QLineEdit* lineEdit() const { return _lineEdit; }
    QTextEdit* textEdit() const { return _textEdit; }
    QWidget* editor() const;

    bool isLabelFloating() const;

signals:
    void textChanged(const QString& text);
    void submitted(const QString& text);
    void trailingClicked();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void createLineEdit();
    void installEditor(QWidget* editor);
    void onEditorTextChanged();
    void enforceMaxLength();
    void updateEditorHeight();
    void updateSupportRow();
    void updateEditorPlaceholder();
    void updateColors();
    void updateVisibilityIcon();
    QRect boxRect() const;

    QString _label;
    QString _placeholder;
    QString _helper;
    QString _error;
    int _maxLength = 0;
    bool _counterVisible = true;
    bool _passwordMode = false;
    bool _readOnly = false;
    bool _enforcing = false;
    int _minLines = 1;
    int _maxLines = 1;

    QWidget* _box = nullptr;
    QHBoxLayout* _boxLayout = nullptr;
    QLabel* _leading = nullptr;
    QLineEdit* _lineEdit = nullptr;
    QTextEdit* _textEdit = nullptr;
    QToolButton* _trailing = nullptr;
    QLabel* _suffix = nullptr;
    QToolButton* _visibility = nullptr;
    QWidget* _supportRow = nullptr;
    QLabel* _supportLabel = nullptr;
    QLabel* _counterLabel = nullptr;
};

}  // namespace torvan::kit
