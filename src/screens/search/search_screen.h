#pragma once
// One query over the whole platform and its answer in up to ten sections.
// The screen keeps the query, its load and the last answer itself; a hit opens its screen by route, or a sheet for a person or a
// company. Products and the market's section entries show for administrators only.

#include "core/json.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

#include <optional>

class QToolButton;

namespace torvan {

class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ScreenLoad;
}

namespace kit {
class BottomSheet;
class LoadStateView;
class TextField;
}  // namespace kit

namespace search {

class SearchScreen : public nav::TitledPage {
    Q_OBJECT
public:
    explicit SearchScreen(AppController& controller, QWidget* parent = nullptr);

    // Runs the query as typed.
    QCoro::Task<> search();
    // Shows `answer` as the last answer (what a finished search does).
    void showResults(Json answer);

    // The answer's section keys in the order shown.
    static const QStringList& sectionKeys();
    // The hits of a section as shown: the products and the market's entry
    // only for administrators.
    JsonList items(const QString& key) const;
    // The sum of the shown sections' sizes.
    int total() const;

    void openSection(const QString& view, std::optional<qint64> serviceCenterId = std::nullopt);
    kit::BottomSheet* showCompany(const Json& company);
    kit::BottomSheet* showPerson(const Json& person);

    bool loading() const;
    std::optional<QString> error() const;
    kit::TextField* queryField() const { return _query; }
    QToolButton* submitButton() const { return _submit; }
    kit::LoadStateView* states() const { return _states; }
    // The placeholder shown in place of sections, if one is.
    common::EmptyState* placeholder() const;
    // The widget of a section by its key; null when the section is not shown.
    QWidget* section(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _render();
    void _buildSections();
    QWidget* _buildSection(int index, const JsonList& hits, QWidget* parent);
    QWidget* _hitCard(const QString& key, const Json& hit, QWidget* parent);

    AppController& _controller;
    kit::TextField* _query = nullptr;
    QToolButton* _submit = nullptr;
    kit::LoadStateView* _states = nullptr;
    common::ScreenLoad* _load = nullptr;
    std::optional<Json> _results;
    // What the built sections were made for.
    bool _sectionsStale = true;
    bool _builtForAdmin = false;
    bool _focusedOnce = false;
    int _emptyKind = -1;
};

}  // namespace search
}  // namespace torvan
