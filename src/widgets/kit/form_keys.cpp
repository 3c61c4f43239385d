/*
 * Links the fields' submitted signals to handlers that either move the focus forward or run the
 * form's action. The handlers share one field list and one action, which live as long as a
 * connection holds them.
 */
#include "widgets/kit/form_keys.h"

#include "widgets/kit/text_field.h"

#include <QPointer>

#include <memory>

namespace torvan::kit {
namespace {

// Visibility is judged relative to the window, so a field on a hidden page does not count.
bool takesInput(const TextField* field) {
    return field && field->isVisibleTo(field->window()) && field->isEnabled() && !field->isReadOnly();
}

}  // namespace

void chainEnterKeys(std::vector<TextField*> fields, std::function<void()> submit) {
    // A QPointer turns null when its field is deleted, and takesInput() then skips it.
    auto chain = std::make_shared<std::vector<QPointer<TextField>>>(fields.begin(), fields.end());
    auto action = std::make_shared<std::function<void()>>(std::move(submit));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        TextField* field = fields[i];
        QObject::connect(field, &TextField::submitted, field, [chain, action, i] {
            const TextField* current = (*chain)[i];
            if (current && !current->isMultiLine()) {
                for (std::size_t next = i + 1; next < chain->size(); ++next) {
                    TextField* candidate = (*chain)[next];
                    if (!takesInput(candidate)) continue;
                    candidate->editor()->setFocus(Qt::TabFocusReason);
                    return;
                }
            }
            if (*action) (*action)();
        });
    }
}

}  // namespace torvan::kit
