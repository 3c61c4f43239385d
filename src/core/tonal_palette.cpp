/*
 * Converts between sRGB and CIE LCh(ab) by way of linear RGB and XYZ, and produces colours of one
 * hue at a requested lightness. toLch runs the chain forwards and feeds fromColor, which keeps hue
 * and chroma and drops the lightness. tone runs it backwards through lchToRgb, giving up chroma
 * where the result would leave sRGB. XYZ is on a 0..100 scale in toLch but 0..1 in lchToRgb, hence
 * the division of the white point by 100 there.
 */
#include "core/tonal_palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvan::theme {
namespace {

// D65 white point.
constexpr double kWhiteX = 95.047;
constexpr double kWhiteY = 100.0;
constexpr double kWhiteZ = 108.883;

double toLinear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// An out-of-gamut colour can bring a negative value here. It takes the linear branch, so pow gets
// no negative base and the sign survives for inGamut to see.
double fromLinear(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// The two branches meet at e: both give 6/29 there, so dark colours show no jump.
double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double labFInverse(double f) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    const double cube = f * f * f;
    return cube > e ? cube : (116.0 * f - 16.0) / k;
}

struct Rgb {
    double r, g, b;
    bool inGamut() const {
        constexpr double eps = 1e-9;
        return r >= -eps && r <= 1 + eps && g >= -eps && g <= 1 + eps && b >= -eps && b <= 1 + eps;
    }
};

Rgb lchToRgb(double lightness, double chroma, double hueDegrees) {
    const double h = hueDegrees * std::numbers::pi / 180.0;
    const double a = chroma * std::cos(h);
    const double bb = chroma * std::sin(h);
    const double fy = (lightness + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - bb / 200.0;
    const double x = labFInverse(fx) * kWhiteX / 100.0;
    const double y = labFInverse(fy) * kWhiteY / 100.0;
    const double z = labFInverse(fz) * kWhiteZ / 100.0;
    const double rl = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double gl = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double bl = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return {fromLinear(rl), fromLinear(gl), fromLinear(bl)};
}

}  // namespace

Lch toLch(const QColor& color) {
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) * 100.0;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) * 100.0;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) * 100.0;
    const double fx = labF(x / kWhiteX);
    const double fy = labF(y / kWhiteY);
    const double fz = labF(z / kWhiteZ);
    const double lightness = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy);
    const double bb = 200.0 * (fy - fz);
    double hue = std::atan2(bb, a) * 180.0 / std::numbers::pi;
    // atan2 gives -180..180, so -90 becomes 270. For a grey both axes are close to zero and the
    // hue means nothing.
    if (hue < 0) hue += 360.0;
    return {lightness, std::hypot(a, bb), hue};
}

TonalPalette TonalPalette::fromColor(const QColor& color) {
    const Lch lch = toLch(color);
    return {lch.hue, lch.chroma};
}

QColor TonalPalette::tone(double tone) const {
    tone = std::clamp(tone, 0.0, 100.0);
    // Largest chroma up to the palette's own that still fits into sRGB.
    double low = 0.0;
    double high = _chroma;
    // The grey of this tone is the fallback, returned when every chroma tried is refused.
    Rgb best = lchToRgb(tone, 0.0, _hue);
    if (lchToRgb(tone, high, _hue).inGamut()) {
        best = lchToRgb(tone, high, _hue);
    } else {
        // Bisection: high is out of gamut, low is the largest chroma accepted so far, and best
        // follows low. 24 halvings narrow a range of 100 to about 0.000006.
        for (int i = 0; i < 24; ++i) {
            const double mid = (low + high) / 2.0;
            const Rgb rgb = lchToRgb(tone, mid, _hue);
            if (rgb.inGamut()) {
                low = mid;
                best = rgb;
            } else {
                high = mid;
            }
        }
    }
    const auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255); };
    return QColor(channel(best.r), channel(best.g), channel(best.b));
}

}  // namespace torvan::theme
