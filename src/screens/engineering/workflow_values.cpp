/*
 * Turns the JSON record of an engineering order into texts, choices and numbers for display, and
 * turns typed text back into numbers. Nothing is kept between calls except constant tables built
 * on first use, so the functions can be called in any order. Stages and statuses stay plain codes
 * throughout: the label functions translate them for display, and the choice lists pair a code
 * with its label. Typed text that cannot be read gives none rather than zero, so a caller can tell
 * a typed "0" from a mistake.
 */
#include "screens/engineering/workflow_values.h"

#include "core/external_links.h"

#include <QHash>

#include <cmath>

namespace torvan::engineering {

namespace {

// The second argument is the lookup's default, so the label tables share one fallback here. With a
// plain value(code) an unlisted code would give an empty label.
QString labelIn(const QHash<QString, QString>& table, const QString& code) {
    return table.value(code, code);
}

}  // namespace

QString stageLabel(const QString& code) {
    // Built once, on the first call. Keys match exactly, letter case included, so "New" would not
    // find "new".
    static const QHash<QString, QString> labels{
        {QStringLiteral("new"), QStringLiteral("Новый")},
        {QStringLiteral("collecting_bids"), QStringLiteral("Сбор предложений")},
        {QStringLiteral("agreed"), QStringLiteral("Условия согласованы")},
        {QStringLiteral("in_progress"), QStringLiteral("В работе")},
        {QStringLiteral("review"), QStringLiteral("Приёмка")},
        {QStringLiteral("dispute"), QStringLiteral("Спор")},
        {QStringLiteral("completed"), QStringLiteral("Завершён")},
        {QStringLiteral("canceled"), QStringLiteral("Отменён")},
    };
    return labelIn(labels, code);
}

QString escrowLabel(const QString& code) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("none"), QStringLiteral("Без резервирования")},
        {QStringLiteral("invoice"), QStringLiteral("Счёт подготовлен")},
        {QStringLiteral("reserved"), QStringLiteral("Средства зарезервированы")},
        {QStringLiteral("released"), QStringLiteral("Выплата подтверждена")},
        {QStringLiteral("refunded"), QStringLiteral("Возврат подтверждён")},
    };
    return labelIn(labels, code);
}

QString disputeStatusLabel(const QString& code) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("open"), QStringLiteral("Спор открыт")},
        {QStringLiteral("reviewing"), QStringLiteral("Спор рассматривается")},
        {QStringLiteral("resolved_customer"), QStringLiteral("Решение в пользу заказчика")},
        {QStringLiteral("resolved_contractor"), QStringLiteral("Решение в пользу исполнителя")},
        {QStringLiteral("closed"), QStringLiteral("Спор закрыт")},
    };
    return labelIn(labels, code);
}

QString deliverableStatusLabel(const QString& code) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("submitted"), QStringLiteral("На приёмке")},
        {QStringLiteral("accepted"), QStringLiteral("Принято")},
        {QStringLiteral("changes_requested"), QStringLiteral("Нужна доработка")},
        {QStringLiteral("superseded"), QStringLiteral("Предыдущая версия")},
    };
    return labelIn(labels, code);
}

bool permitted(const Json& workflow, std::string_view flag) {
    return json::isTrue(json::at(json::at(workflow, "permissions"), flag));
}

QString stageOf(const Json& workflow) { return json::text(workflow, "stage"); }
QString escrowOf(const Json& workflow) { return json::text(workflow, "escrow_status"); }

// Only null is tested: an id of 0 or an empty text still counts as a contractor.
bool hasContractor(const Json& workflow) { return !json::at(workflow, "contractor_id").is_null(); }

bool showsControls(const Json& workflow) {
    // Either flag is enough. With neither, the stage does not matter.
    if (!permitted(workflow, "customer") && !permitted(workflow, "contractor")) return false;
    // The list names the stages that hide the controls, so an unknown or empty stage leaves them
    // showing. A further final stage has to be added here.
    static const QStringList settled{QStringLiteral("completed"), QStringLiteral("canceled"),
                                     QStringLiteral("dispute")};
    return !settled.contains(stageOf(workflow));
}

QString previousStage(const Json& workflow) {
    return json::text(json::at(workflow, "dispute"), "previous_stage");
}

// The customer's list ignores `stage`, so the current stage may be missing from it, as with "new",
// "completed" or "dispute".
QList<common::Choice> stageChoices(bool customer, const QString& stage) {
    QStringList codes;
    if (customer) {
        codes = {QStringLiteral("collecting_bids"), QStringLiteral("agreed"), QStringLiteral("in_progress"),
                 QStringLiteral("review"), QStringLiteral("canceled")};
    } else {
        // The current stage comes first. "agreed" gives agreed, in_progress, review; "review"
        // gives review, in_progress, because the second "review" is skipped.
        for (const QString& code : {stage, QStringLiteral("in_progress"), QStringLiteral("review")}) {
            if (!codes.contains(code)) codes << code;
        }
    }
    QList<common::Choice> choices;
    for (const QString& code : codes) choices.append({code, stageLabel(code)});
    return choices;
}

QList<common::Choice> escrowChoices() {
    QList<common::Choice> choices;
    // The order is written out here because a QHash, such as the label table, has no dependable
    // order.
    for (const char* code : {"none", "invoice", "reserved", "released", "refunded"}) {
        const QString text = QString::fromLatin1(code);
        choices.append({text, escrowLabel(text)});
    }
    return choices;
}

// The reference is to a function static, so callers may hold on to it. "new" and "canceled" are
// not in the list, which is why progressPosition() gives -1 for them.
const QStringList& progressStages() {
    static const QStringList stages{QStringLiteral("collecting_bids"), QStringLiteral("agreed"),
                                    QStringLiteral("in_progress"), QStringLiteral("review"),
                                    QStringLiteral("completed")};
    return stages;
}

int progressPosition(const QString& stage, const QString& previousStage) {
    // Positions count from 0: "dispute" with previous stage "in_progress" gives 2. A dispute whose
    // previous stage is empty gives -1.
    return int(progressStages().indexOf(stage == QStringLiteral("dispute") ? previousStage : stage));
}

QString bidTerms(const Json& bid) {
    const Json& amount = json::at(bid, "amount");
    // Only a JSON number makes a price; null or a text falls to the negotiable wording. llround
    // takes halves away from zero, so 950.5 shows as 951.
    const QString price = amount.is_number()
                              ? QString::number(std::llround(json::number(amount))) + QStringLiteral(" ₽")
                              : QStringLiteral("Договорная");
    const Json& days = json::at(bid, "duration_days");
    // Only null counts as missing; a zero is still passed on as a term in days.
    const QString term = days.is_null() ? QStringLiteral("Срок не указан")
                                        : json::displayText(days) + QStringLiteral(" дн.");
    return price + QStringLiteral(" · ") + term;
}

QString bidCredentials(const Json& bidder) {
    // An empty text becomes "0", so each unit in the line keeps a number in front of it.
    const auto count = [&bidder](std::string_view key) {
        const QString shown = json::displayText(json::at(bidder, key));
        return shown.isEmpty() ? QStringLiteral("0") : shown;
    };
    return count("experience_years") + QStringLiteral(" лет опыта · ") + count("verified_document_count")
           + QStringLiteral(" док. · ") + count("completed_project_count") + QStringLiteral(" проектов ИЦ");
}

std::optional<double> typedAmount(const QString& text) {
    bool ok = false;
    // replace() changes the string in place, hence the copy. "1250,50" gives 1250.5, while
    // "1,250.5" turns into "1.250.5" and fails.
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<qint64> typedDuration(const QString& text) {
    bool ok = false;
    // Empty text, "14.5" and values beyond 64 bits clear `ok`. Zero and negative numbers pass.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

int starCount(const Json& rating) {
    if (!rating.is_number()) return 0;
    const double value = json::number(rating);
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(value >= 1)) return 0;
    // The upper limit is tested before the cast, since converting a double too large for int is
    // undefined. 4.9 gives 4 and 7 gives 5.
    return value >= 5 ? 5 : int(value);
}

std::optional<QUrl> fileAddress(const QString& fileUrl) {
    if (fileUrl.startsWith(QStringLiteral("http"))) {
        // Strict parsing makes a malformed address invalid instead of letting QUrl repair it.
        const QUrl url(fileUrl, QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty()) return std::nullopt;
        return url;
    }
    // "files/a.pdf" is passed as "/files/a.pdf". Whether a path gives an address or none is
    // siteLink()'s answer.
    return common::siteLink(fileUrl.startsWith(u'/') ? fileUrl : QStringLiteral("/") + fileUrl);
}

QList<common::Choice> disputeReasons() {
    return {{QStringLiteral("quality"), QStringLiteral("Качество результата")},
            {QStringLiteral("scope"), QStringLiteral("Объём и условия")},
            {QStringLiteral("deadline"), QStringLiteral("Сроки")},
            {QStringLiteral("payment"), QStringLiteral("Оплата")},
            {QStringLiteral("communication"), QStringLiteral("Коммуникация")},
            {QStringLiteral("other"), QStringLiteral("Другое")}};
}

QList<common::Choice> reviewRatings() {
    QList<common::Choice> ratings;
    // Counts down so the best rating is offered first; the code is the bare digit as text, "5" to
    // "1".
    for (int rating = 5; rating >= 1; --rating) {
        ratings.append({QString::number(rating), QString::number(rating) + QStringLiteral(" из 5")});
    }
    return ratings;
}

}  // namespace torvan::engineering
