#pragma once
// The field calculators tab: six cards whose results follow the typed values.
// The texts live as long as the tab; nothing is sent or stored.

#include <QList>
#include <QWidget>

class QGridLayout;

namespace torvan {

namespace kit {
class Label;
class TextField;
}  // namespace kit

namespace workspace {

// The fields of one card: one per row up to 430 px of width, two above.
class CalculatorFieldGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnsAbove = 430;
    static constexpr int kSpacing = 8;

    explicit CalculatorFieldGrid(QList<kit::TextField*> fields, QWidget* parent = nullptr);
    int columns() const { return _columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place(int columns);

    QList<kit::TextField*> _fields;
    QGridLayout* _grid;
    int _columns = 0;
};

class Calculators : public QWidget {
    Q_OBJECT
public:
    explicit Calculators(QWidget* parent = nullptr);

    // The seventeen fields in order, and the six result lines.
    const QList<kit::TextField*>& fields() const { return _fields; }
    const QList<kit::Label*>& results() const { return _results; }
    QStringList resultTexts() const;

private:
    void _recompute();

    QList<kit::TextField*> _fields;
    QList<kit::Label*> _results;
};

}  // namespace workspace
}  // namespace torvan
