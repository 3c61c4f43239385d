#pragma once
// A round avatar: one white letter on brand orange.

#include <QWidget>

namespace torvan {

class LetterAvatar : public QWidget {
    Q_OBJECT
public:
    // The letter is drawn `letterSize` px high at the given font weight.
    LetterAvatar(int diameter, int letterSize, int weight, QWidget* parent = nullptr);

    void setLetter(const QString& letter);
    QString letter() const { return _letter; }

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _diameter;
    int _letterSize;
    int _weight;
    QString _letter;
};

}  // namespace torvan
