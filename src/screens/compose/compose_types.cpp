/*
 * Holds the fixed table of publication types and the lookups by key. ComposeScreen pairs its chips
 * with the rows by index, so the order here is also the order on screen.
 */
#include "screens/compose/compose_types.h"

namespace torvan::compose {

const QList<ComposeType>& composeTypes() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. In each row the two flags are category, then price; the last number is the gallery
    // limit.
    static const QList<ComposeType> types{
        {QStringLiteral("question"), QStringLiteral("Вопрос"), true, false,
         QStringLiteral("Кратко сформулируйте вопрос"), QStringLiteral("Описание проблемы"), 5},
        {QStringLiteral("listing"), QStringLiteral("Объявление"), true, true, QStringLiteral("Заголовок"),
         QStringLiteral("Описание"), 10},
        {QStringLiteral("vacancy"), QStringLiteral("Вакансия"), false, true, QStringLiteral("Заголовок"),
         QStringLiteral("Описание"), 10},
        {QStringLiteral("resume"), QStringLiteral("Резюме"), false, true, QStringLiteral("Заголовок"),
         QStringLiteral("Описание"), 10},
        {QStringLiteral("order"), QStringLiteral("Инженерный заказ"), true, true, QStringLiteral("Заголовок"),
         QStringLiteral("Описание задания"), 10},
    };
    return types;
}

const ComposeType& composeType(const QString& key) {
    for (const ComposeType& type : composeTypes()) {
        if (type.key == key) return type;
    }
    // Key and label are empty, so a caller has to keep the original key itself, as ComposeScreen
    // does in `_type`.
    static const ComposeType unknown{{}, {}, true, false, QStringLiteral("Заголовок"), QStringLiteral("Описание"), 10};
    return unknown;
}

bool isComposeType(const QString& key) {
    for (const ComposeType& type : composeTypes()) {
        if (type.key == key) return true;
    }
    return false;
}

}  // namespace torvan::compose
