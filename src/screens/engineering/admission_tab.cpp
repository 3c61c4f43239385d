/*
 * Builds the admission tab once and afterwards only updates it in place. setStatus decides between
 * the sign-in hint and the main content, and sets the banner, the readiness marks and the label of
 * the document button. setCompetencies feeds the keyed tile list, the empty hint and the verified
 * count. The constructor ends by calling both with empty values, so every widget has a defined
 * state before real data arrives. Clicks leave the tab as signals, and it starts no request
 * itself.
 */
#include "screens/engineering/admission_tab.h"

#include "core/brand_colors.h"
#include "screens/engineering/center_values.h"
#include "screens/engineering/competency_tile.h"
#include "screens/engineering/status_banner.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::engineering {

namespace {

// The icon name itself carries the state of a readiness row: setStatus writes it and
// readinessMarks reads it back.
const QString kMet = QStringLiteral("check_circle");
const QString kUnmet = QStringLiteral("radio_button_unchecked");

// Points at string literals, so nothing is owned or freed; _steps decodes both texts as UTF-8.
struct StepText {
    const char* title;
    const char* subtitle;
};

}  // namespace

AdmissionTab::AdmissionTab(common::ActionRunner* deletes, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("engineering-admission"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const common::PageColumn page = common::makePageColumn(QStringLiteral("engineering-admission-scroll"), this);
    outer->addWidget(page.refresh);
    _refresh = page.refresh;
    _refresh->setObjectName(QStringLiteral("engineering-admission-refresh"));

    _banner = new StatusBanner(true, page.content);
    _banner->setObjectName(QStringLiteral("engineering-admission-banner"));
    page.layout->addWidget(_banner);
    _signIn = new common::EmptyState(
        QStringLiteral("login"), QStringLiteral("Войдите в аккаунт"),
        QStringLiteral("Авторизация находится в разделе «Профиль». После входа здесь появится оформление допуска."),
        page.content);
    _signIn->setObjectName(QStringLiteral("engineering-admission-sign-in"));
    page.layout->addWidget(_signIn);

    // Everything meant for a known viewer sits in this one widget, so setStatus can show or hide
    // it with a single call.
    _content = new QWidget(page.content);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Besides returning the card, this call fills _marks, _qualification and _document, which
    // setStatus and setUploading use later.
    column->addWidget(_readinessCard(_content));

    _passport = new common::SectionHeader(QStringLiteral("Паспорт компетенций"), nullptr, _content);
    _passport->setObjectName(QStringLiteral("engineering-competency-header"));
    column->addWidget(_passport);
    _noCompetencies = new common::EmptyState(QStringLiteral("table_chart"), QStringLiteral("Матрица компетенций не заполнена"),
                                             QStringLiteral("Добавьте процессы, материалы, толщины и положения сварки."),
                                             _content);
    _noCompetencies->setObjectName(QStringLiteral("engineering-competency-empty"));
    column->addWidget(_noCompetencies);
    _tiles = new kit::RowColumn(_content);
    _tiles->setSpacing(8);
    column->addWidget(_tiles);
    // The list reads the records through the first callable, tells them apart by kit::recordId,
    // and makes or updates tiles with the other two. The callable returns a reference to the
    // member, so the records are not copied, and _competencies has to be assigned before sync is
    // called.
    _tileList = new kit::KeyedList<CompetencyTile, Json>(
        _tiles, [this]() -> const JsonList& { return _competencies; }, kit::recordId,
        [this, deletes](const Json& competency) {
            // Tiles are also made on later syncs, long after the constructor has returned, so the
            // runner behind the deletes pointer must still exist then.
            auto* tile = new CompetencyTile(competency, _tiles);
            // Registers the new tile's button with the runner, so that it waits together with the
            // others while a deletion runs.
            deletes->addControl(tile->deleteButton());
            connect(tile, &CompetencyTile::deleteRequested, this, &AdmissionTab::deleteRequested);
            return tile;
        },
        [](CompetencyTile* tile, const Json& competency) {
            // An existing tile takes the new record in place, which keeps the registration and the
            // connection made when it was created.
            tile->setCompetency(competency);
            return true;
        });
    _addCompetency = new kit::Button(QStringLiteral("add"), QStringLiteral("Добавить компетенцию"),
                                     kit::Button::Variant::Outlined, _content);
    _addCompetency->setObjectName(QStringLiteral("engineering-competency-add"));
    connect(_addCompetency, &QAbstractButton::clicked, this, &AdmissionTab::competencyRequested);
    column->addWidget(_addCompetency);
    column->addWidget(_steps(_content));
    page.layout->addWidget(_content);
    // Takes up the spare height, so the sections stay at the top of the page, also while the
    // content is hidden.
    page.layout->addStretch(1);

    // These two calls have to come last: they touch the banner, the marks, the document button,
    // the tile list and the header, which must all exist by now.
    setStatus(Json::object());
    setCompetencies({});
}

// Meant to run once per tab: it appends to _marks, and setStatus expects exactly the three marks
// made here.
QWidget* AdmissionTab::_readinessCard(QWidget* parent) {
    auto* card = new kit::Card(kit::Card::Variant::Outlined, parent);
    card->setObjectName(QStringLiteral("engineering-readiness"));
    QVBoxLayout* column = card->contentLayout();
    column->setSpacing(10);
    column->addWidget(new kit::Label(QStringLiteral("Готовность профиля"), kit::TextRole::TitleMedium, card));
    // The order of these rows must match the array in setStatus: headline, specialization,
    // document. The marks are matched to it by position only.
    for (const QString& text : {QStringLiteral("Профессиональный заголовок"), QStringLiteral("Не менее одной специализации"),
                                QStringLiteral("Действующий проверенный документ")}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* mark = new kit::IconView(kUnmet, 22, kit::ColorRole::Outline, card);
        _marks.append(mark);
        row->addWidget(mark);
        row->addWidget(new kit::Label(text, kit::TextRole::BodyMedium, card), 1);
        column->addLayout(row);
    }
    _qualification = new kit::Button(QStringLiteral("edit"), QStringLiteral("Заполнить квалификацию"),
                                     kit::Button::Variant::Outlined, card);
    _qualification->setObjectName(QStringLiteral("engineering-qualification"));
    connect(_qualification, &QAbstractButton::clicked, this, &AdmissionTab::qualificationRequested);
    column->addWidget(_qualification);
    // Created without a label, because setStatus chooses the text by eligibility.
    _document = new kit::Button(QStringLiteral("document_scanner"), QString(), kit::Button::Variant::Filled, card);
    _document->setObjectName(QStringLiteral("engineering-document"));
    connect(_document, &QAbstractButton::clicked, this, &AdmissionTab::documentRequested);
    column->addWidget(_document);
    return card;
}

// Fixed text that does not depend on the status, so no pointer to its widgets is kept.
QWidget* AdmissionTab::_steps(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("engineering-admission-steps"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    column->addWidget(new kit::Label(QStringLiteral("Как получить допуск"), kit::TextRole::TitleMedium, box));
    const StepText steps[] = {
        {"1. Квалификация", "Укажите профессиональную роль, специализации и опыт."},
        {"2. Документ", "Отправьте НАКС, диплом, удостоверение или сертификат."},
        {"3. Проверка", "Администратор сверит данные и срок действия документа."},
        {"4. Работа в ИЦ", "Откликайтесь на заказы и накапливайте историю проектов."},
    };
    for (const StepText& step : steps) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* arrow = new kit::IconView(QStringLiteral("arrow_forward"), 20, box);
        arrow->setColor(QColor::fromRgba(brand::kOrange));
        // Aligned to the top so that the arrow stays beside the step's title when the subtitle
        // wraps onto more lines.
        row->addWidget(arrow, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new kit::Label(QString::fromUtf8(step.title), box);
        kit::setTextRole(title, kit::TextRole::BodyMedium, 700);
        texts->addWidget(title);
        auto* subtitle = new kit::Label(QString::fromUtf8(step.subtitle), kit::TextRole::BodySmall,
                                        kit::ColorRole::OnSurfaceVariant, box);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return box;
}

// Lists the marks in row order; with only the headline met, the result is "check_circle" followed
// by "radio_button_unchecked" twice.
QStringList AdmissionTab::readinessMarks() const {
    QStringList marks;
    for (kit::IconView* mark : _marks) marks.append(mark->name());
    return marks;
}

QList<CompetencyTile*> AdmissionTab::competencyTiles() const { return _tileList->rows(); }

// Can be called again with any newer status: each part is set on both outcomes, so nothing remains
// from the previous one.
void AdmissionTab::setStatus(const Json& status) {
    _banner->setStatus(status);
    const bool known = json::isTrue(status, "authenticated");
    // The hint and the content exclude each other, while the banner above them stays in place in
    // both cases.
    _signIn->setVisible(!known);
    _content->setVisible(known);
    const Readiness readiness = readinessOf(status);
    // Indexed together with _marks, so a new readiness row needs an entry here at the same
    // position.
    const bool met[] = {readiness.headline, readiness.specialization, readiness.document};
    for (int i = 0; i < _marks.size(); ++i) {
        _marks[i]->setName(met[i] ? kMet : kUnmet);
        if (met[i]) {
            _marks[i]->setColor(QColor::fromRgba(brand::kTeal));
        } else {
            // A row can go from met back to unmet, so the teal given earlier is replaced with an
            // invalid colour before the role is set.
            _marks[i]->setColor(QColor());
            _marks[i]->setRole(kit::ColorRole::Outline);
        }
    }
    _eligible = json::isTrue(status, "eligible");
    _document->setText(_eligible ? QStringLiteral("Добавить документ") : QStringLiteral("Отправить документ на проверку"));
}

void AdmissionTab::setCompetencies(const JsonList& competencies) {
    // Must come before sync, which reads the records from this member and not from the argument.
    _competencies = competencies;
    _tileList->sync();
    _noCompetencies->setVisible(_competencies.empty());
    // Counts only records whose status is "verified": three competencies with two verified show "2
    // подтверждено", and a filled list can still show 0.
    const auto verified = std::count_if(_competencies.begin(), _competencies.end(), [](const Json& competency) {
        return json::text(competency, "status") == u"verified";
    });
    _passport->setCount(QString::number(verified) + QStringLiteral(" подтверждено"));
}

// Affects the document button alone; the rest of the tab stays usable during an upload.
void AdmissionTab::setUploading(bool uploading) { _document->setBusy(uploading); }

}  // namespace torvan::engineering
