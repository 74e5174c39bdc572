/*
 * Sets a day's label between two divider lines that share the remaining width equally; a time for
 * which chatDayLabel gives no text makes an empty widget of zero height.
 */
#include "shared/chat/day_separator.h"

#include "core/ui/divider_line.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

ChatDaySeparator::ChatDaySeparator(qint64 atMs, QWidget *parent) : QWidget(parent)
{
    const QString text = chatDayLabel(atMs);
    if (text.isEmpty()) {
        // dayRowWidget still gets a widget for such a row; it just takes no height.
        setFixedHeight(0);
        return;
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    auto *label = plainLabel(text, this);
    QFont font = Theme::bodyFont(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    label->setFont(font);
    setTextColor(label, Theme::kTextSecondary);
    layout->addWidget(dividerLine(Theme::kBorder, this), 1);
    layout->addWidget(label);
    layout->addWidget(dividerLine(Theme::kBorder, this), 1);
}
