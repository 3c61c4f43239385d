#pragma once
// The third tab of the engineering center, as the service sees the viewer:
// the admission banner; a sign-in hint while the viewer is not known; else
// the readiness of the profile with the qualification and document actions,
// the competency passport and the steps to an admission.

#include "core/json.h"

#include <QWidget>

namespace torvan {
namespace common {
class ActionRunner;
class EmptyState;
class SectionHeader;
}  // namespace common
namespace kit {
class Button;
class IconView;
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace engineering {

class CompetencyTile;
class StatusBanner;

class AdmissionTab : public QWidget {
    Q_OBJECT
public:
    // The delete buttons of the tiles wait while `deletes` runs.
    AdmissionTab(common::ActionRunner* deletes, QWidget* parent = nullptr);

    kit::PullToRefresh* refreshArea() const { return _refresh; }
    StatusBanner* banner() const { return _banner; }
    common::EmptyState* signInHint() const { return _signIn; }
    QWidget* content() const { return _content; }
    // The readiness rows' marks: "check_circle" when met, else "radio_button_unchecked".
    QStringList readinessMarks() const;
    kit::Button* qualificationButton() const { return _qualification; }
    kit::Button* documentButton() const { return _document; }
    kit::Button* competencyButton() const { return _addCompetency; }
    common::SectionHeader* competencyHeader() const { return _passport; }
    common::EmptyState* competencyEmpty() const { return _noCompetencies; }
    QList<CompetencyTile*> competencyTiles() const;

    void setStatus(const Json& status);
    void setCompetencies(const JsonList& competencies);
    void setUploading(bool uploading);

signals:
    void qualificationRequested();
    void documentRequested();
    void competencyRequested();
    void deleteRequested(qint64 competencyId);

private:
    QWidget* _readinessCard(QWidget* parent);
    QWidget* _steps(QWidget* parent);

    kit::PullToRefresh* _refresh;
    StatusBanner* _banner;
    common::EmptyState* _signIn;
    QWidget* _content;
    QList<kit::IconView*> _marks;
    kit::Button* _qualification;
    kit::Button* _document;
    common::SectionHeader* _passport;
    common::EmptyState* _noCompetencies;
    kit::RowColumn* _tiles;
    kit::KeyedList<CompetencyTile, Json>* _tileList;
    kit::Button* _addCompetency;
    JsonList _competencies;
    bool _eligible = false;
};

}  // namespace engineering
}  // namespace torvan
