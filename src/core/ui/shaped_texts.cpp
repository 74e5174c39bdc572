#include "core/ui/shaped_texts.h"

#include "core/ui/cell_text.h"
#include "core/ui/left_out.h"
#include "core/ui/plain_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {

// Enough for every text of a few screens of rows; past it the cache starts again rather than grow with a
// list of thousands of distinct texts.
constexpr qsizetype kMaxTexts = 1000;

// Texts that drawText and elidedText treat in ways of their own (line breaks, the multi-length separator,
// other control characters) are left to them.
bool plainLine(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

ShapedTexts::ShapedTexts(const QFont &font) : m_font(font), m_ascent(QFontMetrics(font).ascent()) {}

void ShapedTexts::draw(QPainter &painter, const QPoint &baseline, const QString &given, int width) const
{
    if (given.isEmpty())
        return;
    const QString text = isolated(given);
    if (painter.layoutDirection() != Qt::LeftToRight || !plainLine(text)) {
        painter.drawText(baseline, width < 0 ? text : cellText(QFontMetricsF(m_font), text, width));
        return;
    }
    Shaped &whole = shaped(text);
    if (width < 0 || whole.width <= width) {
        drawShaped(painter, baseline, whole);
        return;
    }
    if (whole.cutAt != width) {
        const CellCut cut = cutCell(QFontMetricsF(m_font), text, width);
        whole.cut = cut.shown;
        whole.lost = cut.lost;
        whole.cutAt = width;
    }
    // Told each time it is drawn, as the rule tells of a cut it makes anew.
    if (whole.lost)
        LeftOut::tell(text, width);
    if (whole.cut == text)
        drawShaped(painter, baseline, whole);
    else if (!whole.cut.isEmpty())
        drawShaped(painter, baseline, shaped(QString(whole.cut))); // a copy: shaping it may move `whole`
}

ShapedTexts::Shaped &ShapedTexts::shaped(const QString &text) const
{
    const auto found = m_texts.find(text);
    if (found != m_texts.end())
        return *found;
    if (m_texts.size() >= kMaxTexts)
        m_texts.clear();
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true); // else the glyph runs shape the line a second time
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(text.size()));
    layout.endLayout();
    Shaped shaped;
    shaped.runs = layout.glyphRuns();
    shaped.ascent = line.ascent();
    shaped.width = line.naturalTextWidth();
    return *m_texts.insert(text, shaped);
}

void ShapedTexts::drawShaped(QPainter &painter, const QPoint &baseline, const Shaped &shaped) const
{
    const QPointF origin(baseline.x(), baseline.y() - shaped.ascent);
    for (const QGlyphRun &run : shaped.runs)
        painter.drawGlyphRun(origin, run);
}
