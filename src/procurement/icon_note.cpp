/*
 * Sets a pixmap and a grey text of size 11 side by side, 4 px apart, with zero margins, so the
 * host layout alone decides the space around them.
 */
#include "procurement/icon_note.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>

QWidget *iconNote(const QPixmap &icon, const QString &text, QWidget *parent)
{
    auto *note = new QWidget(parent);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *iconLabel = new QLabel(note);
    iconLabel->setPixmap(icon);
    row->addWidget(iconLabel);
    row->addWidget(styledLabel(text, Theme::kTextSecondary, 11, false, note));
    return note;
}
