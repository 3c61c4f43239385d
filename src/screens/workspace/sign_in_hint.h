#pragma once
// The centred invitation to sign in of a workspace tab: a large icon in the
// accent teal, a heading, a text and, when asked for, "Перейти ко входу".

#include <QWidget>

namespace torvan::workspace {

class SignInHint : public QWidget {
    Q_OBJECT
public:
    SignInHint(const QString& icon, const QString& heading, const QString& text, bool withButton,
               QWidget* parent = nullptr);

signals:
    void signInRequested();
};

}  // namespace torvan::workspace
