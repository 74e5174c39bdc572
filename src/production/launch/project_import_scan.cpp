#include "production/launch/project_import_scan.h"

namespace {

bool isWordChar(QChar c)
{
    const auto u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

} // namespace

ElementScan::ElementScan(QStringView text, const QRegularExpression &pattern, Shape shape, bool checked)
    : m_text(text), m_pattern(pattern), m_shape(shape), m_checked(checked || text.isValidUtf16())
{}

qsizetype ElementScan::nextOf(QLatin1StringView needle, qsizetype from, qsizetype &cache)
{
    if (cache == -1 || cache >= from)
        return cache;
    cache = m_text.indexOf(needle, from);
    return cache;
}

std::optional<QRegularExpressionMatch> ElementScan::next()
{
    static constexpr QLatin1StringView kGt(">");
    // The engine fails every match over broken UTF-16.
    if (!m_checked)
        return std::nullopt;
    while (m_pos < m_text.size()) {
        const auto start = m_text.indexOf(m_shape.open, m_pos);
        if (start < 0)
            return std::nullopt;
        const auto after = start + m_shape.open.size();
        if (m_shape.wordBoundary && after < m_text.size() && isWordChar(m_text[after])) {
            m_pos = start + 1;
            continue;
        }
        const auto gt = m_shape.open.endsWith(u'>') ? after - 1 : nextOf(kGt, after, m_gt);
        if (gt < 0)
            return std::nullopt;
        const bool closesItself = gt > start && m_text[gt - 1] == u'/';
        qsizetype end = gt + 1;
        if (!m_shape.close.isEmpty() && !(m_shape.selfClosing && closesItself)) {
            const auto close = nextOf(m_shape.close, gt + 1, m_close);
            if (close < 0) {
                // No closing tag is left: only a self-closing element further on can still match.
                if (!m_shape.selfClosing)
                    return std::nullopt;
                m_pos = gt + 1;
                continue;
            }
            end = close + m_shape.close.size();
        }
        // A match here ends by `end` at the latest, so the text past it is left out. The search is not
        // anchored: an anchored one would run without the compiled machine code. A match that starts further
        // on is the sign that none starts here.
        auto match = m_pattern.match(m_text.first(end), start, QRegularExpression::NormalMatch,
                                     QRegularExpression::DontCheckSubjectStringMatchOption);
        if (match.hasMatch() && match.capturedStart() == start) {
            m_pos = std::max(match.capturedEnd(), start + 1);
            return match;
        }
        // Start tags inside this one's attributes end at the same ">" and fail the same way.
        m_pos = gt + 1;
    }
    return std::nullopt;
}

QString ElementScan::joinedFirstCaptures(QStringView text, const QRegularExpression &pattern, Shape shape,
                                         bool checked)
{
    QString joined;
    ElementScan scan(text, pattern, shape, checked);
    while (const auto match = scan.next())
        joined += match->capturedView(1);
    return joined;
}
