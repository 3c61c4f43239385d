#pragma once
// A caption over a drop-down of code and label pairs. A code outside the
// options stays the selection (shown as it is) until another is chosen.

#include "screens/workspace/workspace_values.h"

#include <QWidget>

class QComboBox;

namespace torvan::workspace {

class OptionSelect : public QWidget {
    Q_OBJECT
public:
    OptionSelect(const QString& caption, const std::vector<Option>& options, const QString& objectName,
                 QWidget* parent = nullptr);
    QString code() const { return _code; }
    void setCode(const QString& code);
    QComboBox* comboBox() const { return _box; }

signals:
    // The user chose `code`.
    void chosen(const QString& code);

private:
    QComboBox* _box;
    QString _code;
};

}  // namespace torvan::workspace
