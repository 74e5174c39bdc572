#include "hr/wrapped_text_height.h"

#include <cmath>
#include <limits>

namespace {

// Latin and Cyrillic: the units of nearly every memo, kept in a flat table.
constexpr char16_t kNear = 0x0500;

// Room left for kerning and a last glyph's overhang, which the sum of advances does not see.
qreal margin(qreal width)
{
    return 4 + width / 50;
}

// Characters that a layout may break at, join, hide or take from another font: texts with them are laid out.
bool needsLayout(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

} // namespace

WrappedTextHeight::WrappedTextHeight(const QFont &font)
    : m_metrics(font), m_advances(font), m_near(kNear, std::numeric_limits<float>::quiet_NaN())
{}

inline qreal WrappedTextHeight::advance(char16_t unit)
{
    if (unit >= kNear)
        return farAdvance(unit);
    float &known = m_near[unit];
    if (std::isnan(known))
        known = float(measure(unit));
    return known;
}

int WrappedTextHeight::of(const QString &text, int width)
{
    if (text.isEmpty())
        return 0;
    const qreal room = width - margin(width);
    qsizetype lines = 1;
    qreal line = 0;
    bool simple = true;
    for (const QChar c : text) {
        if (c == u'\n') {
            // An empty line is laid out by Qt's own rules.
            simple = line > 0;
            ++lines;
            line = 0;
        } else {
            const qreal a = advance(c.unicode());
            line += a;
            simple = a >= 0 && line <= room;
        }
        if (!simple)
            break;
    }
    if (simple && line > 0)
        return linesHeight(lines);
    return m_metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

qreal WrappedTextHeight::measure(char16_t unit) const
{
    const QChar c(unit);
    return needsLayout(c) || !m_advances.inFont(c) ? -1 : m_advances.horizontalAdvance(c);
}

qreal WrappedTextHeight::farAdvance(char16_t unit)
{
    auto found = m_far.constFind(unit);
    if (found == m_far.cend())
        found = m_far.insert(unit, measure(unit));
    return *found;
}

int WrappedTextHeight::linesHeight(qsizetype lines)
{
    if (m_linesHeight.size() < lines) {
        // Measured on lines of one letter each, through the same call as any other text.
        QString sample(QChar(u'Ж'));
        for (qsizetype i = 0; i < m_linesHeight.size(); ++i)
            sample += u"\nЖ";
        while (m_linesHeight.size() < lines) {
            m_linesHeight
                << m_metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextWordWrap, sample).height();
            sample += u"\nЖ";
        }
    }
    return m_linesHeight.at(lines - 1);
}
