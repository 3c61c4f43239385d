/*
 * Builds and opens the bottom sheet for one specialist straight from the JSON record, adding an
 * optional section only when its data is there. The sections go into one content widget from top
 * to bottom, and the sheet opens last, once the content and the button handlers are in place. Both
 * buttons close the sheet before they navigate from the widget that opened it; the chat first
 * awaits the conversation's id from the controller. Sheet and opener are held through QPointer,
 * since either may be gone by the time a handler runs.
 */
#include "screens/engineering/specialist_sheet.h"

#include "core/app_controller.h"
#include "core/brand_colors.h"
#include "screens/engineering/center_values.h"
#include "screens/engineering/specialist_card.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/tag_chips.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"
#include "widgets/nav/route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

kit::IconView* verifiedMark(int size, QWidget* parent) {
    auto* mark = new kit::IconView(QStringLiteral("verified"), size, parent);
    mark->setColor(QColor::fromRgba(brand::kTeal));
    return mark;
}

// An empty list returns before the title is made, so no heading stands without rows. The rows keep
// the record's order and stop at kSheetCompetencies: of six competencies the first four are added.
void addCompetencies(const Json& specialist, QWidget* content, QVBoxLayout* column) {
    const JsonList competencies = json::mapList(json::at(specialist, "competencies"));
    if (competencies.empty()) return;
    auto* title = new kit::Label(QStringLiteral("Подтверждённые компетенции"), kit::TextRole::TitleSmall, content);
    title->setObjectName(QStringLiteral("engineering-specialist-competencies"));
    column->addWidget(title);
    // size() is unsigned, so the int limit is cast to keep the comparison free of mixed signs.
    for (std::size_t i = 0; i < competencies.size() && i < std::size_t(kSheetCompetencies); ++i) {
        const Json& competency = competencies[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(verifiedMark(20, content), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* heading = new kit::Label(competencyTitle(competency), kit::TextRole::BodyMedium, content);
        heading->setObjectName(QStringLiteral("engineering-specialist-competency"));
        texts->addWidget(heading);
        // The positions share one line: the texts "PA" and "PC" become "PA, PC".
        texts->addWidget(new kit::Label(json::displayTexts(json::at(competency, "welding_positions")).join(QStringLiteral(", ")),
                                        kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, content));
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
}

// A named coroutine with its pointers by value: its frame keeps them across the wait, even after
// the lambda that called it is gone. The controller is a plain reference and has to outlive the
// request.
QCoro::Task<> openChat(AppController& controller, qint64 userId, QPointer<kit::BottomSheet> sheet,
                       QPointer<QWidget> context) {
    const qint64 conversation = co_await controller.startConversation(userId);
    // A sheet closed meanwhile opens nothing; the conversation exists all the same.
    if (!sheet) co_return;
    sheet->done();
    // Navigation starts from the opener because the sheet is already closing. If the opener has
    // gone meanwhile, the sheet still closes and nothing is opened.
    if (context) nav::open(context, nav::Route::conversation(conversation));
}

}  // namespace

// The && stops at a missing user, so a signed-out viewer owns no entry. The sheet uses the answer
// twice: for the passport route's own flag and to keep specialists from writing to themselves.
bool isOwnEntry(const AppController& controller, const Json& specialist) {
    const std::optional<Json>& user = controller.user();
    return user && json::displayText(*user, "id") == json::displayText(specialist, "id");
}

// Returns the sheet already opened. The record is read only while the sheet is built; the handlers
// keep copies of the id and the route, so the caller's JSON may go afterwards. The controller is
// captured by reference and must live as long as the chat button can be clicked.
kit::BottomSheet* showSpecialistDetails(AppController& controller, const Json& specialist, QWidget* context) {
    auto* sheet = new kit::BottomSheet(context);
    sheet->setObjectName(QStringLiteral("engineering-specialist-sheet"));
    // Made without a parent and handed to the sheet by setContent() below; the labels and buttons
    // are its children and go with it.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new SpecialistAvatar(60, content), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto* name = new kit::Label(json::displayText(specialist, "display_name"), kit::TextRole::TitleLarge, content);
    name->setObjectName(QStringLiteral("engineering-specialist-name"));
    name->setWordWrap(true);
    nameRow->addWidget(name);
    nameRow->addWidget(verifiedMark(20, content));
    // The stretch takes the spare width, so the mark stays beside the name.
    nameRow->addStretch(1);
    names->addLayout(nameRow);
    auto* headline = new kit::Label(json::displayText(specialist, "headline"), kit::TextRole::BodyMedium,
                                    kit::ColorRole::OnSurfaceVariant, content);
    headline->setWordWrap(true);
    names->addWidget(headline);
    top->addLayout(names, 1);
    column->addLayout(top);

    const QStringList specializations = json::displayTexts(json::at(specialist, "specializations"));
    if (!specializations.isEmpty()) {
        auto* chips = new common::TagChips(content);
        chips->setObjectName(QStringLiteral("engineering-specialist-chips"));
        chips->setTexts(specializations);
        column->addWidget(chips);
    }
    addCompetencies(specialist, content, column);
    const QString bio = json::displayText(specialist, "bio");
    // Even an empty label would cost one more 12-pixel gap in the column, so an empty bio adds no
    // widget.
    if (!bio.isEmpty()) {
        auto* text = new kit::Label(bio, kit::TextRole::BodyMedium, content);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    auto* facts = new kit::Label(specialistFacts(specialist, true), kit::TextRole::BodyMedium,
                                 kit::ColorRole::OnSurfaceVariant, content);
    facts->setObjectName(QStringLiteral("engineering-specialist-facts"));
    column->addWidget(facts);
    if (json::isTrue(specialist, "naks_verified")) {
        auto* naks = new kit::Label(QStringLiteral("НАКС подтверждён"), content);
        kit::setTextRole(naks, kit::TextRole::BodyMedium, 700);
        kit::setTextColor(naks, QColor::fromRgba(brand::kTeal));
        column->addWidget(naks);
    }

    QPointer<kit::BottomSheet> guarded(sheet);
    QPointer<QWidget> opener(context);
    const QString publicId = json::displayText(specialist, "passport_public_id");
    // The route is built from the public id, so a record without one gets no passport button.
    if (!publicId.isEmpty()) {
        auto* passport = new kit::Button(QStringLiteral("badge"), QStringLiteral("Открыть паспорт специалиста"),
                                         kit::Button::Variant::Outlined, content);
        passport->setObjectName(QStringLiteral("engineering-specialist-passport"));
        column->addWidget(passport);
        nav::Route route = nav::Route::passport(publicId);
        // Decided once while the sheet is built and then copied into the handler with the route.
        route.own = isOwnEntry(controller, specialist);
        // The sheet is the context of the connection, so Qt drops the handler when the sheet is
        // destroyed.
        QObject::connect(passport, &QAbstractButton::clicked, sheet, [guarded, opener, route] {
            if (guarded) guarded->done();
            if (opener) nav::open(opener, route);
        });
    }
    auto* chat = new kit::Button(QStringLiteral("chat"), QStringLiteral("Написать специалисту"),
                                 kit::Button::Variant::Filled, content);
    chat->setObjectName(QStringLiteral("engineering-specialist-chat"));
    chat->setEnabled(controller.isSignedIn() && !isOwnEntry(controller, specialist));
    column->addWidget(chat);
    sheet->setContent(content);

    // The chat runs once at a time: its button waits while the request is out.
    auto* chatting = new common::ActionRunner(sheet);
    chatting->addControl(chat);
    const qint64 userId = json::integer(specialist, "id");
    QObject::connect(chat, &QAbstractButton::clicked, sheet, [chatting, &controller, userId, guarded, opener] {
        // The runner gets a callable and not a running coroutine, so the request starts only when
        // the runner calls it.
        chatting->trigger([&controller, userId, guarded, opener] { return openChat(controller, userId, guarded, opener); });
    });
    sheet->open();
    return sheet;
}

}  // namespace torvan::engineering
