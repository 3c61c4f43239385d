#pragma once
// What the passport's sections and dialogs share: the dialogs' scrolling
// fields and form, and tying a control to the page's busy state.

#include <QString>

class QVBoxLayout;
class QWidget;

namespace torvan::common {
class DialogForm;
}
namespace torvan::kit {
class Button;
}

namespace torvan::passports {

class PassportScope;

// A column for a dialog's fields that scrolls when the window is too low for
// them and otherwise is as tall as they are. Its layout takes the fields.
QVBoxLayout* scrollingFields(QWidget* dialog, QVBoxLayout* into);

// Keeps `control` disabled while the page runs an action.
void disableWhileBusy(PassportScope& scope, QWidget* control);

// The form of a dialog or sheet of the page: its request runs on the page's
// runner (one action of the page at a time; `submit` busy while any runs),
// the window closes on success and `success` shows on the page.
common::DialogForm* dialogForm(PassportScope& scope, QWidget* window, kit::Button* submit, const QString& success);

}  // namespace torvan::passports

