#pragma once
// The passport page's section of the joints: the section header with its add button, one card per joint with its latest inspections.

#include "core/json.h"

#include <QWidget>

namespace torvan::kit {
class IconButton;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace torvan::kit

namespace torvan::common {
class SectionHeader;
}

namespace torvan::passports {

class InlineEmpty;
class JointCard;
class PassportScope;
using common::SectionHeader;

class JointsSection : public QWidget {
    Q_OBJECT
public:
    explicit JointsSection(PassportScope& scope, QWidget* parent = nullptr);

    // Shows `project` (the whole record), keeping what the user opened.
    void setProject(const Json& project);

    SectionHeader* header() const { return _header; }
    QList<JointCard*> cards() const;

private:
    PassportScope& _scope;
    Json _project = Json::object();
    JsonList _joints;
    bool _canInspect = false;
    SectionHeader* _header;
    kit::IconButton* _add;
    kit::RowColumn* _column;
    kit::KeyedList<JointCard, Json>* _cards;
    InlineEmpty* _empty;
};

}  // namespace torvan::passports
