/*
 * Drives widgets through the events and signals a user's action would cause, so that the code
 * connected to them runs as well. Typing goes through typeInto to the inner editor and from there
 * to typeText as key events.
 */
#include "support/widget_helpers.h"

#include "widgets/common/choice_field.h"
#include "widgets/kit/text_field.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QLineEdit>
#include <QTextEdit>

namespace torvan::test {

QString saveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = QStringLiteral(TORVAN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeInto(QWidget* root, const QString& field, const QString& text) {
    auto* edit = findNamed<kit::TextField>(root, field);
    // On failure this leaves only typeInto; the calling test runs on with the failure recorded.
    QVERIFY2(edit, qPrintable(field));
    QWidget* editor = edit->textEdit() ? static_cast<QWidget*>(edit->textEdit()) : edit->lineEdit();
    editor->setFocus();
    typeText(editor, text);
}

bool pick(common::ChoiceField* field, const QString& label) {
    QComboBox* box = field->comboBox();
    const int index = box->findText(label);
    // findText compares the whole label with its case and gives -1 when nothing matches.
    if (index < 0) return false;
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // emitted by hand.
    emit box->activated(index);
    return true;
}

void chooseInFileDialog(QFileDialog* dialog, const QString& path) {
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
    dialog->selectFile(file.fileName());
    // accept is protected in QFileDialog, hence the call by name.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

}  // namespace torvan::test
