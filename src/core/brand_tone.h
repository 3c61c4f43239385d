#pragma once
// The type of a two-valued brand colour, apart from the colours themselves:
// headers that only pass tones around include this, so adding a colour
// rebuilds just the files that use it.

#include <QColor>

namespace torvan::brand {

// A colour with its own value on the dark theme's surface, where the light
// theme's pale fill would glare and its dark ink would not read.
struct Tone {
    QRgb light;
    QRgb dark;
    constexpr QRgb on(bool darkTheme) const { return darkTheme ? dark : light; }
};

}  // namespace torvan::brand
