#pragma once
// Material-style tonal palettes: one hue and chroma, any tone (0 black .. 100 white).
// Tone is CIE L*; hue and chroma are taken in CIE LCh(ab), and chroma is reduced
// until the colour fits into sRGB.

#include <QColor>

namespace torvan::theme {

class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
    static TonalPalette fromColor(const QColor& color);

    double hue() const { return _hue; }
    double chroma() const { return _chroma; }
    QColor tone(double tone) const;

private:
    double _hue;
    double _chroma;
};

// CIE LCh(ab) of an sRGB colour: {L*, C*, h in degrees}.
struct Lch {
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
};
Lch toLch(const QColor& color);

}  // namespace torvan::theme
