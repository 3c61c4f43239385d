#pragma once
// Helpers for widget tests: screenshots under the build tree, typing text
// (Cyrillic included), finding widgets by object name, picking in a select.

#include <QString>
#include <QTest>
#include <QWidget>

class QFileDialog;

namespace torvan::common {
class ChoiceField;
}

namespace torvan::test {

// Renders `widget` and writes it as <build>/screenshots/<name>.png; returns the path.
QString saveScreenshot(QWidget* widget, const QString& name);

// Types each character separately: QTest::keyClicks aborts on non-Latin-1 text.
void typeText(QWidget* widget, const QString& text);

// Types `text` into the kit text field named `field` under `root` (its
// line or its multi-line editor), after what it holds.
void typeInto(QWidget* root, const QString& field, const QString& text);

// Picks the entry shown as `label` the way the user does (the field emits
// chosen()); false when the field has no such entry.
bool pick(common::ChoiceField* field, const QString& label);

// Chooses `path` in Qt's own open-file dialog and accepts it at once. The
// focus leaves the file name field first: while that field has it, the
// dialog keeps its own first selection there.
void chooseInFileDialog(QFileDialog* dialog, const QString& path);

template <typename T = QWidget>
T* findNamed(QObject* root, const QString& objectName) {
    return root->findChild<T*>(objectName);
}

}  // namespace torvan::test
