#pragma once
// What the kit's controls tell screen readers and UI automation beyond what Qt
// derives itself: a card is a button (when clickable) or a group named by its
// title, the app bar a tool bar named by its title, the segments of a
// single-choice segmented button radio buttons.

namespace torvan::kit {

// Registers the kit's accessibility interfaces once; the kit's controls call it.
void installAccessibility();

}  // namespace torvan::kit
