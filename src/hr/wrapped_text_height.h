#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// The height QFontMetrics::boundingRect gives a word-wrapped text, without laying most texts out. Laying out
// a text shapes it whole, which costs as much as painting it; a list of thousands of cards measures all of
// them before it paints the first. When every line of a text (between its explicit breaks) is made of the
// font's own glyphs and their advances add up to well under the width, each line stays one line whatever the
// kerning does, and n such lines are as tall as any other n lines of the font. Every other text is laid out.
class WrappedTextHeight
{
public:
    explicit WrappedTextHeight(const QFont &font);

    int of(const QString &text, int width);

private:
    // The advance of a glyph of the font, or a negative value for a character that needs a layout.
    qreal advance(char16_t unit);
    qreal measure(char16_t unit) const;
    qreal farAdvance(char16_t unit);
    int linesHeight(qsizetype lines);

    QFontMetrics m_metrics;
    QFontMetricsF m_advances;
    std::vector<float> m_near; // by code unit below kNear, NaN until asked
    QHash<char16_t, qreal> m_far;
    QList<int> m_linesHeight; // by the number of lines less one
};
