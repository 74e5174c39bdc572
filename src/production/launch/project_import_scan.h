#pragma once

#include <QLatin1StringView>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

// The successive matches of an element pattern over a text, as a global search would find them, in time
// linear in the text. A pattern that runs from `<name` up to the first closing tag would, tried at every
// start tag that has no closing tag after it, read the rest of the text again each time; here the next ">"
// and the next closing tag are remembered, and the pattern is only tried where it can match, over the text
// up to that closing tag (or past that ">" for a pattern without one): every match of the pattern ends there
// at the latest.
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

    // The text is not copied: it must outlive the scan and its matches. A caller that has already checked
    // the text for broken UTF-16 (or cut a checked one at ASCII characters) says so with `checked`.
    ElementScan(QStringView text, const QRegularExpression &pattern, Shape shape, bool checked = false);

    std::optional<QRegularExpressionMatch> next();
    // Every match joined: the first capture of each.
    static QString joinedFirstCaptures(QStringView text, const QRegularExpression &pattern, Shape shape,
                                       bool checked = false);

private:
    qsizetype nextOf(QLatin1StringView needle, qsizetype from, qsizetype &cache);

    QStringView m_text;
    const QRegularExpression &m_pattern;
    Shape m_shape;
    // The pattern engine checks the whole text for broken UTF-16 before every match: tried at each of many
    // places, that check alone would read the text again each time. It is done once instead.
    bool m_checked = false;
    qsizetype m_pos = 0;
    qsizetype m_gt = -2;    // the last found ">" (-1: none is left)
    qsizetype m_close = -2; // the last found closing tag (-1: none is left)
};
