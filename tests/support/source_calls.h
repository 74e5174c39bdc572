#pragma once

#include "support/source_lines.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// A source allowed to make a call the project's own rule keeps elsewhere, and why.
struct AllowedSource
{
    QString path; // relative to src/
    QString why;
};

// "file:line" of every line of the headers and sources under `srcDir` that makes `call` ("drawText("),
// outside the sources `allowed` names; a line that is a comment, or a call written after "//", is skipped.
inline QStringList callsOutside(const QString &srcDir, const QByteArray &call,
                                const QList<AllowedSource> &allowed)
{
    QStringList found;
    const auto isAllowed = [&allowed](const QString &relative) {
        return std::any_of(allowed.cbegin(), allowed.cend(),
                           [&](const AllowedSource &source) { return source.path == relative; });
    };
    forEachSourceLine(srcDir, isAllowed, [&](const QString &relative, int number, const QByteArray &read) {
        const QByteArray line = read.trimmed();
        if (line.startsWith("//"))
            return;
        const qsizetype at = line.indexOf(call);
        if (at >= 0 && line.left(at).indexOf("//") < 0)
            found << QStringLiteral("%1:%2").arg(relative).arg(number);
    });
    found.sort();
    return found;
}

// The allowed sources that no longer exist: each is taken off its list.
inline QStringList goneSources(const QString &srcDir, const QList<AllowedSource> &allowed)
{
    QStringList gone;
    for (const AllowedSource &source : allowed) {
        if (!QFileInfo::exists(srcDir + u'/' + source.path))
            gone << source.path;
    }
    return gone;
}
