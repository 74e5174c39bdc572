#pragma once

#include <QLatin1StringView>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The successive matches of an element pattern over a text, as a global search would find them, in time
// linear in the text. A pattern that runs from `<name` up to the first closing tag would, tried at every
// start tag that has no closing tag after it, read the rest of the text again each time; here the next ">"
// and the next closing tag are remembered, and the pattern is only tried, anchored, where it can match.
class ElementScan
{
public:
    struct Shape
    {
        QLatin1StringView open;   // the literal start of the pattern: "<row", "<si>"
        QLatin1StringView close;  // the closing tag; empty for a pattern that ends with its start tag
        bool wordBoundary = true; // the pattern wants \b after `open`
        bool selfClosing = false; // the pattern also takes "<name .../>"
    };

    ElementScan(const QString &text, const QRegularExpression &pattern, Shape shape);

    std::optional<QRegularExpressionMatch> next();
    // Every match joined: the first capture of each.
    static QString joinedFirstCaptures(const QString &text, const QRegularExpression &pattern, Shape shape);

private:
    qsizetype nextOf(QLatin1StringView needle, qsizetype from, qsizetype &cache);

    const QString &m_text;
    const QRegularExpression &m_pattern;
    Shape m_shape;
    QRegularExpression::MatchOptions m_matchOptions = QRegularExpression::AnchorAtOffsetMatchOption;
    qsizetype m_pos = 0;
    qsizetype m_gt = -2;    // the last found ">" (-1: none is left)
    qsizetype m_close = -2; // the last found closing tag (-1: none is left)
};
