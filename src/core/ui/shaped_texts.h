#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QPoint;

// One font's texts shaped once and drawn from their glyphs afterwards. Shaping a line costs about what
// drawing its glyphs does (twice that when it is cut to fit), and a painted list draws the same names,
// statuses and dates row after row, and every row again on each repaint. A text is drawn where
// QPainter::drawText at a baseline draws it and cut as cellText cuts it (a figure is never cut: it is left
// out, and told); texts with control characters go to those calls directly.
class ShapedTexts
{
public:
    explicit ShapedTexts(const QFont &font);

    const QFont &font() const { return m_font; }
    // The font's ascent: from a line's top to its baseline.
    int ascent() const { return m_ascent; }
    // Draws the text on one line from the baseline's left end; when wider than `width` (if not negative) it
    // is cut with "…", or left out when it is a figure. Text in its own direction is isolated so
    // (core/ui/plain_text.h). The painter's font must be this font.
    void draw(QPainter &painter, const QPoint &baseline, const QString &text, int width = -1) const;

private:
    struct Shaped
    {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
        qreal width = 0; // the advance, as elidedText measures it
        int cutAt = -1;  // the width the cut text below was made for
        QString cut;
        bool lost = false; // whether the cut left out what the cell rule tells of
    };

    Shaped &shaped(const QString &text) const;
    void drawShaped(QPainter &painter, const QPoint &baseline, const Shaped &shaped) const;

    QFont m_font;
    int m_ascent;
    mutable QHash<QString, Shaped> m_texts;
};
