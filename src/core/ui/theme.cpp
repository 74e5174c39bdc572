/*
 * Supplies the program's look: fonts, palette, card painting and colour arithmetic. Starting up
 * goes through apply, which loads the font files and then sets the style, palette and default
 * font; applyLook does the second half alone. The two font functions share one flag, set by
 * loadFonts and read by captionFont, so a caption font made before loading has the body family.
 */
#include "core/ui/theme.h"

#include "core/ui/app_style.h"
#include "core/ui/card_outline.h"
#include "core/ui/font_folder.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>

#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace Theme {
namespace {

bool &oswaldLoaded()
{
    static bool loaded = false;
    return loaded;
}

} // namespace

QString css(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    // The alpha is written as 0 … 255, not as the 0 … 1 of web CSS: white at alpha 128 gives
    // "rgba(255,255,255,128)".
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

void paintCard(QPainter &painter, const QRectF &rect, qreal radius, const QColor &border)
{
    painter.save();
    const bool framed = border.alpha() > 0;
    if (radius <= 0) {
        // A square card lies on whole pixels: filled and framed without antialiasing, its corners are as
        // solid as its sides (a smoothed stroke leaves them partly see-through).
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRect box = rect.toAlignedRect();
        painter.fillRect(box, kSurface);
        if (framed) {
            painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), border);
            painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), border);
            // The side strips leave out the first and last rows, already painted by the top and
            // bottom strips; otherwise a translucent border would be laid twice on the corners.
            // For a box 10 px high they cover rows 1 to 8.
            painter.fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), border);
            painter.fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), border);
        }
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px border lies on whole pixels.
    const QRectF box = framed ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, kSurface);
    // The ordinary pen is the fallback for when strokeCardOutline returns false; after a true the
    // border isn't drawn again.
    if (framed && !strokeCardOutline(painter, path, rect, border)) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    painter.restore();
}

// Each channel is made linear and the three are weighted into a luminance. The lighter colour goes
// on top, so the order of arguments doesn't matter: black and white give 1.05 / 0.05 = 21, equal
// colours give 1. Alpha is ignored.
double contrast(const QColor &a, const QColor &b)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&channel](const QColor &c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Mixes each channel and the alpha in a straight line: 0 gives `from`, 1 gives `to`, and black to
// white at 0.25 gives channels of 0.25. t is not clamped, so it has to stay within 0 … 1.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

QFont bodyFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(kBodyFamily));
    // Pixel sizes are whole numbers in QFont, so a fraction is rounded: 13.5 becomes 14.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont captionFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = bodyFont(pixelSize, weight);
    if (oswaldLoaded())
        font.setFamily(QString::fromLatin1(kCaptionFamily));
    return font;
}

void loadFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the folder is read, so a later call returns at once even when no font was found.
    loaded = true;
    const QDir dir(fontFolder(QCoreApplication::applicationDirPath()));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(kCaptionFamily)))
            oswaldLoaded() = true;
    }
    // Without a bundled caption face, one installed on the system serves as well; the families are
    // listed only in that case.
    if (!oswaldLoaded())
        oswaldLoaded() = QFontDatabase::families().contains(QLatin1String(kCaptionFamily));
}

void apply(QApplication &app)
{
    loadFonts();
    applyLook(app);
}

void applyLook(QApplication &app)
{
    // The application takes ownership of the style. It is set before the palette because a new
    // style can bring a standard palette of its own.
    app.setStyle(new AppStyle);

    QPalette palette;
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Base, kSurface);
    palette.setColor(QPalette::AlternateBase, kSurfaceHover);
    palette.setColor(QPalette::ToolTipBase, kSurface);
    palette.setColor(QPalette::ToolTipText, kText);
    palette.setColor(QPalette::PlaceholderText, kTextSecondary);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::Button, kSurface);
    palette.setColor(QPalette::ButtonText, kText);
    palette.setColor(QPalette::BrightText, kError);
    palette.setColor(QPalette::Highlight, kAccent);
    palette.setColor(QPalette::HighlightedText, kText);
    palette.setColor(QPalette::Link, kAccent);
    palette.setColor(QPalette::Mid, kBorder);
    palette.setColor(QPalette::Dark, kBackground);
    // setColor without a group writes the colour for all groups, so the disabled colours have to
    // follow the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, kTextSecondary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, kTextSecondary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kTextSecondary);
    app.setPalette(palette);
    app.setFont(bodyFont(14));
}

} // namespace Theme
