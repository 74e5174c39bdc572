#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QPainter;
class QRectF;

// The one palette of the whole program. Screens use these names, never literal colour values.
namespace Theme {

inline const QColor kBackground{0xFF0D0D0F};
inline const QColor kSurface{0xFF17181B};
inline const QColor kSurfaceHover{0xFF1D1E22};
inline const QColor kAccent{0xFFD32027};
inline const QColor kError{0xFFCF6679};
inline const QColor kSuccess{0xFF4ADE80};
inline const QColor kText{0xFFE8E9EC};
inline const QColor kTextSecondary{0xFF8A8D94};
inline const QColor kBorder{0xFF34363B};
inline const QColor kAmber{0xFFFFC02E}; // warnings that are not failures
inline const QColor kOrange{0xFFF08C2E};
inline const QColor kBlue{0xFF4C9AFF};
// The colours that carry a meaning on more than one screen.
inline const QColor kGreen{0xFF2E9E5B};     // paid, delivered or documented in full; a balance not below 0
inline const QColor kYellow{0xFFE0B000};    // paid or delivered in part, a foreign currency
inline const QColor kSlate{0xFF2A3140};     // the empty rest of a progress scale
inline const QColor kOchre{0xFFD9A441};     // arrived but not paid
inline const QColor kSteelBlue{0xFF4F8FD6}; // paid from a supplier's balance; actual costs
inline const QColor kSkyBlue{0xFF6FA8DC};   // the payer; night hours
inline const QColor kRust{0xFFE0912F};      // weekends and marks of the time sheet; planned costs
inline const QColor kCoral{0xFFE5484D};     // a planned day off
inline const QColor kRose{0xFFE84A50};      // an overdue deadline
inline const QColor kSalmon{0xFFEF6B6B};    // a confirmed deletion, a balance below 0, a disk running full
inline const QColor kRoyalBlue{0xFF3B82F6}; // paid from a balance; sent back to the payment plan
inline const QColor kTangerine{0xFFEF9F27}; // sent back for rework

inline constexpr auto kBodyFamily = "Roboto";
inline constexpr auto kCaptionFamily = "Oswald";

// Loads the bundled faces, sets the program's style, the dark palette and Roboto.
void apply(QApplication &app);
// The same without the bundled faces, which loadFonts adds before the first caption is laid out: the start
// shows its first frame before any font is read.
void applyLook(QApplication &app);
// Adds the bundled caption faces, once per process.
void loadFonts();

// Oswald for upper-case captions; falls back to Roboto where Oswald is not installed.
QFont captionFont(qreal pixelSize, QFont::Weight weight = QFont::Bold);
QFont bodyFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// A rounded card on the surface colour, with a 1 px border unless border is transparent; rect is the
// widget's. A radius of 0 gives a square card with crisp corners.
void paintCard(QPainter &painter, const QRectF &rect, qreal radius, const QColor &border = kBorder);

// The contrast of two opaque colours as WCAG measures it, 1 … 21.
double contrast(const QColor &a, const QColor &b);
// The colour a fraction t of the way from one colour to another (hover and glow animations).
QColor mix(const QColor &from, const QColor &to, qreal t);

// "#rrggbb" or "rgba(...)" for style sheets built from the palette.
QString css(const QColor &color);

} // namespace Theme
