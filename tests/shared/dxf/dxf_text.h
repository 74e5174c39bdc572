#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small DXF texts for the reader's tests: groups written as "code value" pairs separated by spaces.
namespace DxfText {

inline QByteArray groups(const QString &pairs)
{
    const QStringList words = pairs.split(u' ', Qt::SkipEmptyParts);
    QByteArray text;
    for (const QString &word : words)
        text += word.toLatin1() + '\n';
    return text;
}

inline QByteArray section(const char *name, const QString &pairs)
{
    return "0\nSECTION\n2\n" + QByteArray(name) + '\n' + groups(pairs) + "0\nENDSEC\n";
}

inline QByteArray entities(const QString &pairs)
{
    return section("ENTITIES", pairs) + "0\nEOF\n";
}

} // namespace DxfText
