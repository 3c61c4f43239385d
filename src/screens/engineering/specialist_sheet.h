#pragma once
// The details of a verified specialist in a bottom sheet: avatar, name and
// headline, all specializations, the first four verified competencies, the
// bio, the facts, the NAKS mark, the passport and the chat. The chat is
// offered to a signed-in viewer who is not the specialist; it runs once at a
// time and opens the conversation after the sheet has closed.

#include "core/json.h"

class QWidget;

namespace torvan {

class AppController;

namespace kit {
class BottomSheet;
}

namespace engineering {

inline constexpr int kSheetCompetencies = 4;

// True when the signed-in user is the specialist ("id" compared as text).
bool isOwnEntry(const AppController& controller, const Json& specialist);

// Opens the sheet over `context`, which also opens the next screens.
kit::BottomSheet* showSpecialistDetails(AppController& controller, const Json& specialist, QWidget* context);

}  // namespace engineering
}  // namespace torvan
