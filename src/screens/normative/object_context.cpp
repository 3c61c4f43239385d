/*
 * Builds the JSON context for an evaluation from the form and counts how much of it is given.
 * collectContext leaves out what is blank or unreadable, and completeness then mostly tests for
 * the presence of keys, so both must use the same key names.
 */
#include "screens/normative/object_context.h"

#include "screens/normative/normative_values.h"

namespace torvan::normative {

Json collectContext(const ObjectForm& form) {
    Json context = Json::object();
    context["territory"] = "RU";
    context["jurisdiction"] = "RU";
    context["is_opo"] = form.isOpo;
    for (std::size_t i = 0; i < kSelectionKeys.size(); ++i) {
        const QString code = form.selections[i].trimmed();
        if (!code.isEmpty()) context[kSelectionKeys[i]] = json::toStd(form.selections[i]);
    }
    const auto addText = [&context](const char* key, const QString& text) {
        if (!text.trimmed().isEmpty()) context[key] = json::toStd(text.trimmed());
    };
    addText("hazard_class", form.hazardClass);
    const std::array<std::pair<const char*, const QString*>, 4> numbers{
        {{"pressure_mpa", &form.pressure}, {"temperature_c", &form.temperature}, {"dn", &form.dn},
         {"thickness_mm", &form.thickness}}};
    // A text that readNumber refuses drops its key without an error: "12,5" is stored as 12.5,
    // "abc" leaves no trace.
    for (const auto& [key, typed] : numbers) {
        if (const std::optional<Json> number = readNumber(*typed)) context[key] = *number;
    }
    addText("material_grade", form.materialGrade);
    addText("joint_type", form.jointType);
    return context;
}

int completeness(const Json& context) {
    const auto has = [&context](const char* key) { return context.is_object() && context.contains(key); };
    // is_opo is tested by value because collectContext writes it even when false. Measured values
    // share one group, so industry, pressure and diameter together count 2, not 3.
    const bool conditions[] = {
        has("industry"),
        has("object_type"),
        json::isTrue(context, "is_opo") || has("hazard_class"),
        has("pressure_mpa") || has("temperature_c") || has("dn") || has("thickness_mm"),
        has("material_grade") || has("material_group"),
        has("process"),
        has("stage"),
        has("control_method"),
    };
    int count = 0;
    for (const bool condition : conditions) count += condition ? 1 : 0;
    return count;
}

}  // namespace torvan::normative
