/*
 * Turns the loose JSON of a normative document or dossier into display texts and decisions for the
 * interface. Codes go through fixed tables with a fallback, so an unlisted code still gets a text,
 * and lines are built from parts whose empty ones are mostly left out. Two functions go beyond
 * wording: one derives the workflow steps from state and permissions, the other collects the
 * blockers that hold back approval. Nothing here keeps state between calls except the label
 * tables, and fields are read through the shared normative helpers rather than by direct access.
 */
#include "screens/normative/document_values.h"

#include "screens/normative/normative_values.h"

#include <cmath>

namespace torvan::normative {
namespace {

// Compares the text form of a field with a code, exactly and with case. A missing field has an
// empty text and so matches no code used here.
bool isIn(const Json& record, std::string_view key, const char* code) {
    return normativeText(record, key) == QLatin1String(code);
}

}  // namespace

QString normativeJoin(const QList<Json>& values) {
    QStringList parts;
    for (const Json& value : values) {
        const QString text = normativeText(value);
        // Skipping empties before the join avoids stray separators: "A", "", "B" gives "A · B",
        // and a list of empty texts gives an empty string, which statusNoticeText tests to pick
        // its default wording.
        if (!text.isEmpty()) parts.append(text);
    }
    return parts.join(QStringLiteral(" · "));
}

// The first string of each pair is the code that the dossier screen sends back when a choice is
// made, so it must stay in step with the stored decisions. The second is only shown.
QList<common::Choice> decisionChoices() {
    return {{QStringLiteral("required"), QStringLiteral("Обязательный")},
            {QStringLiteral("reference"), QStringLiteral("Справочный")},
            {QStringLiteral("review_required"), QStringLiteral("Нужно решение")},
            {QStringLiteral("excluded"), QStringLiteral("Исключён")}};
}

QString documentEventLabel(const QString& code) {
    // A function-local static is built on the first call and reused, so the table isn't made again
    // for each row. The other label functions do the same.
    static const LabelTable table{
        {QStringLiteral("adopted"), QStringLiteral("Принят")},
        {QStringLiteral("published"), QStringLiteral("Опубликован")},
        {QStringLiteral("effective"), QStringLiteral("Вступил в силу")},
        {QStringLiteral("amended"), QStringLiteral("Изменён")},
        {QStringLiteral("extended"), QStringLiteral("Продлён")},
        {QStringLiteral("suspended"), QStringLiteral("Приостановлен")},
        {QStringLiteral("withdrawn"), QStringLiteral("Отменён")},
        {QStringLiteral("replaced"), QStringLiteral("Заменён")},
        {QStringLiteral("corrected"), QStringLiteral("Исправлен")},
        {QStringLiteral("verified"), QStringLiteral("Проверен")},
    };
    return lookUp(table, code, QStringLiteral("Событие документа"));
}

QString relationLabel(const QString& code) {
    static const LabelTable table{
        {QStringLiteral("amends"), QStringLiteral("Изменяет")},
        {QStringLiteral("replaces"), QStringLiteral("Заменяет")},
        {QStringLiteral("withdraws"), QStringLiteral("Отменяет")},
        {QStringLiteral("refers_to"), QStringLiteral("Ссылается на")},
        {QStringLiteral("implements"), QStringLiteral("Реализует")},
        {QStringLiteral("applies_with"), QStringLiteral("Применяется совместно")},
        {QStringLiteral("conflicts_with"), QStringLiteral("Имеет конфликт с")},
        {QStringLiteral("clarifies"), QStringLiteral("Уточняет")},
        {QStringLiteral("no_replacement"), QStringLiteral("Замена не установлена")},
    };
    return lookUp(table, code, QStringLiteral("Связан с документом"));
}

QString publicationKindLabel(const QString& code) {
    static const LabelTable table{
        {QStringLiteral("original"), QStringLiteral("Первичная публикация")},
        {QStringLiteral("amendment"), QStringLiteral("Изменение")},
        {QStringLiteral("correction"), QStringLiteral("Исправление")},
        {QStringLiteral("consolidated"), QStringLiteral("Сводная редакция")},
        {QStringLiteral("notice"), QStringLiteral("Официальное уведомление")},
    };
    return lookUp(table, code, QStringLiteral("Публикация"));
}

QString trustLevelLabel(const QString& code) {
    static const LabelTable table{
        {QStringLiteral("A"), QStringLiteral("Официальный первичный источник")},
        {QStringLiteral("B"), QStringLiteral("Официальный отраслевой источник")},
        {QStringLiteral("C"), QStringLiteral("Проверенный справочный источник")},
        {QStringLiteral("D"), QStringLiteral("Источник требует проверки")},
    };
    return lookUp(table, code, QStringLiteral("Уровень источника уточняется"));
}

QString rightsStatusLabel(const QString& code) {
    static const LabelTable table{
        {QStringLiteral("metadata_only"), QStringLiteral("Доступна карточка документа")},
        {QStringLiteral("internal"), QStringLiteral("Материал доступен редакции")},
        {QStringLiteral("full_public"), QStringLiteral("Полный текст доступен публично")},
        {QStringLiteral("download_allowed"), QStringLiteral("Разрешено скачивание")},
        {QStringLiteral("restricted"), QStringLiteral("Доступ ограничен правообладателем")},
        {QStringLiteral("unknown"), QStringLiteral("Условия использования уточняются")},
    };
    // The fallback repeats the text of "unknown", so an unlisted or missing status reads the same
    // as one sent as unknown.
    return lookUp(table, code, QStringLiteral("Условия использования уточняются"));
}

QString dossierEventLabel(const QString& code) {
    static const LabelTable table{
        {QStringLiteral("profile_migrated"), QStringLiteral("Профиль перенесён в досье")},
        {QStringLiteral("profile_created"), QStringLiteral("Создан нормативный профиль")},
        {QStringLiteral("evaluation_completed"), QStringLiteral("Выполнен нормативный расчёт")},
        {QStringLiteral("result_changed"), QStringLiteral("Изменился результат расчёта")},
        {QStringLiteral("document_decision_saved"), QStringLiteral("Сохранено решение по документу")},
        {QStringLiteral("document_removed"), QStringLiteral("Документ удалён из комплекта")},
        {QStringLiteral("review_submitted"), QStringLiteral("Комплект направлен эксперту")},
        {QStringLiteral("review_approved"), QStringLiteral("Комплект подтверждён экспертом")},
        {QStringLiteral("review_changes_requested"), QStringLiteral("Комплект возвращён на доработку")},
        {QStringLiteral("review_reopened"), QStringLiteral("Комплект повторно открыт")},
    };
    // Unlike the other tables, this one falls back to the code itself, so a journal row with a new
    // event type can still be told from its neighbours.
    return lookUp(table, code, code);
}

// The three tests don't treat a missing field alike. An absent origin passes, because it differs
// from "metadata_assisted", while an absent review state or verification level fails. So
// {"review_state": "approved", "verification_level": "confirmed"} alone counts as confirmed.
bool isExpertConfirmed(const Json& analysis) {
    return !isIn(analysis, "analysis_origin", "metadata_assisted") && isIn(analysis, "review_state", "approved") &&
           isIn(analysis, "verification_level", "confirmed");
}

QString editorialStatusText(const Json& document) {
    const QString label = normativeText(normativeMap(json::at(document, "editorial_review")), "status_label");
    // A label that was sent wins without a look at the analysis. The confirmation decides only
    // when that label is empty, and anything short of full confirmation reads as preliminary.
    if (!label.isEmpty()) return label;
    return isExpertConfirmed(normativeMap(json::at(document, "engineering_analysis")))
               ? QStringLiteral("Подтверждён независимым экспертом")
               : QStringLiteral("Предварительно");
}

QString statusNoticeText(const Json& document, const QString& asOf) {
    const Json status = normativeMap(json::at(document, "status_on_date"));
    // normativeDate takes a JSON value, so the page's date is wrapped as a JSON string to get the
    // same format as the dates in the answer.
    const QString date = normativeDate(Json(asOf.toStdString()));
    // Either part may be missing: with only a designation the basis is that designation, with no
    // separator after it. Both missing leaves it empty, and each branch below then puts in its own
    // phrase.
    const QString basis = normativeJoin({json::at(status, "basis_designation"), json::at(status, "evidence_locator")});
    // An officially published document gets its own wording because publication alone doesn't
    // prove that it is in force on the date. Any other status, a missing one included, takes the
    // general sentence below.
    if (isIn(status, "legal_status", "officially_published")) {
        return QStringLiteral("Официальный источник подтверждает публикацию, но не действие документа на ") + date +
               QStringLiteral(". Основание: ") +
               (basis.isEmpty() ? QStringLiteral("официальная карточка источника") : basis) + u'.';
    }
    return QStringLiteral("Статус рассчитан на ") + date + QStringLiteral(". Основание: ") +
           (basis.isEmpty() ? QStringLiteral("подтверждённые сведения отсутствуют") : basis) + u'.';
}

QString officialButtonText(const Json& document) {
    const Json access = normativeMap(json::at(document, "original_access"));
    // Only the state "download" promises a file. Any other state, or no access record, keeps the
    // neutral source label, and the format is then ignored.
    if (!isIn(access, "state", "download")) return QStringLiteral("Официальный источник");
    const QString format = normativeText(access, "format");
    // "ФАЙЛ" says nothing about the format, so it is treated like an empty one. A format of "PDF"
    // gives "Скачать оригинал PDF".
    if (format.isEmpty() || format == QStringLiteral("ФАЙЛ")) return QStringLiteral("Скачать оригинал");
    return QStringLiteral("Скачать оригинал ") + format;
}

// Facts are appended in a fixed order, and that order is what the reader sees. Emptiness is tested
// on the text before a prefix is added, so no line consists of a prefix alone.
QStringList catalogFacts(const Json& catalog) {
    QStringList facts;
    if (!normativeText(catalog, "effective_date").isEmpty()) {
        facts.append(QStringLiteral("Дата введения: ") + normativeDate(json::at(catalog, "effective_date")));
    }
    const QString order = normativeText(catalog, "order_number");
    if (!order.isEmpty()) {
        QString fact = QStringLiteral("Приказ: ") + order;
        // The date only extends the order line. Number "12" with a date gives "Приказ: 12 от
        // <date>", number "12" alone gives "Приказ: 12", and a date without a number is not shown.
        if (!normativeText(catalog, "order_date").isEmpty()) {
            fact += QStringLiteral(" от ") + normativeDate(json::at(catalog, "order_date"));
        }
        facts.append(fact);
    }
    QStringList oks;
    const Json& codes = json::at(catalog, "oks");
    // Only a list is read: a code sent as a plain string gives no line. Empty entries are dropped
    // too, so a list of blanks leaves the fact out instead of showing a bare prefix.
    if (codes.is_array()) {
        for (const Json& code : codes) {
            const QString text = normativeText(code);
            if (!text.isEmpty()) oks.append(text);
        }
    }
    if (!oks.isEmpty()) facts.append(QStringLiteral("ОКС: ") + oks.join(QStringLiteral(", ")));
    const QString pages = normativeText(catalog, "page_count");
    if (!pages.isEmpty()) facts.append(QStringLiteral("Объем: ") + pages + QStringLiteral(" стр."));
    const QString committee = normativeText(catalog, "technical_committee");
    if (!committee.isEmpty()) facts.append(QStringLiteral("Технический комитет: ") + committee);
    const QString developer = normativeText(catalog, "developer");
    if (!developer.isEmpty()) facts.append(QStringLiteral("Разработчик: ") + developer);
    return facts;
}

QString versionSubtitle(const Json& version) {
    // An empty end date means the version is still in force, so the range is left open in words.
    // The start has no such substitute and shows whatever normativeDate makes of it.
    const QString to = normativeText(version, "valid_to").isEmpty() ? QStringLiteral("по настоящее время")
                                                                     : normativeDate(json::at(version, "valid_to"));
    return normativeDate(json::at(version, "valid_from")) + QStringLiteral(" — ") + to;
}

QString publicationTitle(const Json& publication) {
    // A direct file takes the download title even when a source name was sent. The name serves
    // only the other link kinds, with a general title when it is empty.
    if (isIn(publication, "link_kind", "document_file")) return QStringLiteral("Скачать оригинал");
    const QString source = normativeText(publication, "source_name");
    return source.isEmpty() ? QStringLiteral("Официальный источник") : source;
}

QString publicationSubtitle(const Json& publication) {
    // These three parts are present even for an empty record, since each label function has a
    // fallback text. Only the date and the count below are optional, so the line has three to five
    // parts.
    QStringList parts{publicationKindLabel(normativeText(publication, "type")),
                      trustLevelLabel(normativeText(publication, "trust_level")),
                      rightsStatusLabel(normativeText(publication, "rights_status"))};
    if (!normativeText(publication, "publication_date").isEmpty()) {
        parts.append(normativeDate(json::at(publication, "publication_date")));
    }
    const Json& count = json::at(publication, "publication_count");
    // Starting from 1 makes a missing, unparsable or otherwise typed count behave like a single
    // publication, which isn't worth a mention.
    double value = 1;
    if (count.is_number()) {
        value = count.get<double>();
    } else if (count.is_string()) {
        bool ok = false;
        const double parsed = normativeText(count).toDouble(&ok);
        if (ok) value = parsed;
    }
    if (std::isfinite(value) && std::trunc(value) >= 2) {
        parts.append(QStringLiteral("Учтено публикаций: ") + normativeText(count));
    }
    return parts.join(QStringLiteral(" · "));
}

QString countText(const Json& value) {
    const QString text = normativeText(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Permission and review state must both fit. In "expert_review" a reviewer gets approve,
// request_changes and reopen, while someone who can only manage gets reopen alone. An unlisted
// state offers nothing. The list order is the button order on the screen.
QList<DossierAction> offeredActions(const Json& profile) {
    const Json permissions = normativeMap(json::at(profile, "permissions"));
    const bool manage = json::isTrue(permissions, "can_manage");
    const bool review = json::isTrue(permissions, "can_review");
    const QString state = normativeText(profile, "review_state");
    // A set returned for changes counts as working again, so it can be submitted once more without
    // a reopen step.
    const bool working = state == QLatin1String("working") || state == QLatin1String("changes_requested");
    const bool inReview = state == QLatin1String("expert_review");
    const bool approved = state == QLatin1String("approved");
    QList<DossierAction> actions;
    if (manage && working) {
        actions.append({QStringLiteral("submit"), QStringLiteral("Передать эксперту"), QStringLiteral("send"), true,
                        QStringLiteral("Передать комплект независимому эксперту?")});
    }
    if (review && inReview) {
        actions.append({QStringLiteral("approve"), QStringLiteral("Подтвердить комплект"), QStringLiteral("verified"),
                        true, QStringLiteral("Подтвердить нормативный комплект?")});
        // This step has no confirmation text because the screen asks for remarks in a dialog
        // instead, choosing that path by the code.
        actions.append({QStringLiteral("request_changes"), QStringLiteral("Вернуть на доработку"),
                        QStringLiteral("undo"), false, QString()});
    }
    // Either permission is enough here, so the person who submitted a set can also take it back
    // while it is under review.
    if ((manage || review) && (inReview || approved)) {
        actions.append({QStringLiteral("reopen"), QStringLiteral("Открыть заново"), QStringLiteral("folder_off"), false,
                        QStringLiteral("Повторно открыть комплект и снять подтверждение?")});
    }
    return actions;
}

// Both the readiness section and the lock on the approve button are derived from this list, so
// they agree on whether anything blocks. Blank entries are dropped and can't block. The result
// holds its own strings, so callers may pass a temporary record, as both do.
QStringList dossierBlockers(const Json& readiness) {
    QStringList blockers;
    const Json& list = json::at(readiness, "blockers");
    if (!list.is_array()) return blockers;
    for (const Json& blocker : list) {
        const QString text = normativeText(blocker);
        if (!text.isEmpty()) blockers.append(text);
    }
    return blockers;
}

}  // namespace torvan::normative
