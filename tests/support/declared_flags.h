#pragma once

#include "support/source_lines.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

// A member declared in a source whose name says it keeps a state a shared piece should keep: the file
// relative to src/, the name as declared, and why (its line when found, the reason on an allow-list).
struct DeclaredFlag
{
    QString path;
    QString name;
    QString why;
};

inline bool listedFlag(const QList<DeclaredFlag> &list, const DeclaredFlag &flag)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const DeclaredFlag &entry) {
        return entry.path == flag.path && entry.name == flag.name;
    });
}

// Every declaration under `srcDir` that `declaration` matches (its capture 1 the declared name) and `isFlag`
// takes, in the files `skipped` leaves.
inline QList<DeclaredFlag> declaredFlags(const QString &srcDir, const QRegularExpression &declaration,
                                         const std::function<bool(const QRegularExpressionMatch &)> &isFlag,
                                         const std::function<bool(const QString &relative)> &skipped)
{
    QList<DeclaredFlag> found;
    forEachSourceLine(srcDir, skipped, [&](const QString &relative, int number, const QByteArray &line) {
        const QRegularExpressionMatch match = declaration.match(QString::fromUtf8(line));
        if (match.hasMatch() && isFlag(match))
            found.append({relative, match.captured(1), QStringLiteral("line %1").arg(number)});
    });
    return found;
}

// What is wrong between the flags found and the allow-list: a flag found and not listed, told with `advice`;
// an entry listed and no longer found, to be taken off the list. Empty when they agree.
inline QStringList flagsAgainstList(const QList<DeclaredFlag> &found, const QList<DeclaredFlag> &allowed,
                                    const QString &advice)
{
    QStringList wrong;
    QStringList unlisted;
    for (const DeclaredFlag &flag : found) {
        if (!listedFlag(allowed, flag))
            unlisted << QStringLiteral("%1 (%2): %3").arg(flag.path, flag.why, flag.name);
    }
    if (!unlisted.isEmpty())
        wrong << advice + QLatin1Char('\n') + unlisted.join(QLatin1Char('\n'));
    for (const DeclaredFlag &entry : allowed) {
        if (!listedFlag(found, entry))
            wrong
                << QStringLiteral("no longer found, take it off the list: %1 %2").arg(entry.path, entry.name);
    }
    return wrong;
}
