#pragma once

#include "core/ui/theme.h"
#include "hr/hr_icons.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// The pieces the employee card and the hiring request card are built of.

// The width of the grey caption column of a panel's lines.
constexpr int kHrCardCaptionWidth = 260;

// A rounded box on the surface colour with a frame of that colour.
QFrame *hrFramedBox(const QColor &frame, QWidget *parent);
// A framed block with its title in capitals (none when the title is empty); lines go into its layout.
QFrame *hrCardPanel(const QString &title, QWidget *parent);
// One line of a panel: the grey caption in a fixed column and the value beside it; an empty caption makes
// the value a remark under the line before it.
QLabel *hrCardLine(QFrame *panel, const QString &caption, const QString &value,
                   const QColor &valueColor = Theme::kText);
// A plain text line of a panel in the given colour (notes, warnings).
QLabel *hrCardNote(QFrame *panel, const QString &text, const QColor &color = Theme::kTextSecondary);
// The pay that the server keeps from this user: a framed notice with a lock.
QFrame *hrPayHidden(const QString &text, QWidget *parent);
// An icon button of a card's title bar, named by its tooltip.
QToolButton *hrTitleAction(HrIcon icon, const QColor &color, const QString &tooltip, QWidget *parent);
// The indeterminate bar a card shows during its first load.
QWidget *hrProgress(QWidget *parent);
// A centred wrapped text (an error in red, "not found" in grey).
// The grey framed note a toolbar shows in place of an action the user has no right to.
QLabel *hrToolbarNote(const QString &text, QWidget *parent);
QLabel *hrCentredNote(const QColor &color, QWidget *parent);
