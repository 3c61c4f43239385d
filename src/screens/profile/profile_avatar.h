#pragma once
// The round avatar of the signed-in user: a white letter on brand orange.

#include <QWidget>

namespace torvan {

class ProfileAvatar : public QWidget {
    Q_OBJECT
public:
    explicit ProfileAvatar(int diameter = 56, QWidget* parent = nullptr);

    void setLetter(const QString& letter);
    QString letter() const { return _letter; }

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _diameter;
    QString _letter;
};

}  // namespace torvan
