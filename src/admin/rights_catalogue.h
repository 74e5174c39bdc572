#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rights as the access panel presents them and the dependencies between them.

enum class RightKind { Section, Sub, Single };

// One item of the panel below the login row, in the panel's order: a right's row, or a heading, a note, a
// divider between groups or the space between two groups.
struct PanelItem
{
    enum class Type { Row, Heading, SmallHeading, Note, Divider, GroupGap };
    Type type = Type::Row;
    RightKind kind = RightKind::Single; // rows only
    QString key;                        // rows only
    QString label;                      // the row's label, or the heading's or note's text
    QString hint;
};

const QList<PanelItem> &rightsCatalogue();

// The one right the record and the dependencies hold but the panel has no switch for.
inline constexpr auto kRightWithoutRow = "can_manage_speed";

// Sub-right → its section's right (27 pairs).
const QList<std::pair<QString, QString>> &rightParent();
// Section's right → its sub-rights in order (6 sections).
const QList<std::pair<QString, QStringList>> &rightChildren();
// The section of a sub-right, empty for any other key.
QString parentOf(const QString &key);
// The sub-rights of a section, empty for any other key.
QStringList childrenOf(const QString &key);

// What switching key to value writes, in order: the key itself, its section when turned on, the cash pair,
// and the sub-rights of a section turned off.
QList<std::pair<QString, bool>> rightWrites(const QString &key, bool value);
