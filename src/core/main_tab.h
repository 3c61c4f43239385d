#pragma once
// The main tabs of the shell, in the order of the bottom navigation. The
// controller holds the one in front; the shell, the drawer and the route
// table name a tab only by this enum (`scripts/check-sources` refuses a
// number dressed as one).

namespace torvan {

enum class MainTab { Feed, Questions, Market, Jobs, Profile };

inline constexpr int kMainTabCount = 5;

}  // namespace torvan
