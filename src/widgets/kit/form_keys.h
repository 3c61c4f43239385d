#pragma once
// Enter in a form's text fields, as on a desktop: Enter in a single-line field
// moves to the next field that is shown and enabled; in the last one it runs
// the form's action. Ctrl+Enter in a multi-line field runs the action.

#include <functional>
#include <vector>

namespace torvan::kit {

class TextField;

// `fields` in their order on screen; fields hidden at the time of the key
// press are skipped, so one chain serves every mode of a form.
void chainEnterKeys(std::vector<TextField*> fields, std::function<void()> submit);

}  // namespace torvan::kit
