/*
 * Builds the widgets that HR cards and toolbars are put together from: framed boxes, titled panels
 * with their lines, notices, icon buttons and a busy bar. A panel is made first and carries a
 * named grid; the functions for lines and notes look that grid up and append a row, so the order
 * of calls is the order on screen. The parent passed in owns what is made, and returned labels may
 * be changed later by the caller.
 */
#include "hr/hr_card_parts.h"

#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "hr/hr_icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grid is nested in the panel's column layout, and findChild searches nested children too.
// Only hrCardPanel makes a grid of this name, so lines and notes need a panel that came from
// there.
QGridLayout *gridOf(QFrame *panel)
{
    return panel->findChild<QGridLayout *>(u"lines"_s);
}

} // namespace

QFrame *hrFramedBox(const QColor &frame, QWidget *parent)
{
    // Styled by a property rather than its name, so that callers may name the box for themselves.
    auto *box = new QFrame(parent);
    // Set before the style sheet, since Qt does not by itself apply a property selector anew when
    // the property changes later. Labels inside lack the property and so get no border of their
    // own.
    box->setProperty("hrBox", true);
    box->setStyleSheet(
        u"QFrame[hrBox=\"true\"] { background: %1; border: 1px solid %2; border-radius: 10px; }"_s.arg(
            Theme::css(Theme::kSurface), Theme::css(frame)));
    return box;
}

QFrame *hrCardPanel(const QString &title, QWidget *parent)
{
    QFrame *panel = hrFramedBox(Theme::kBorder, parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    if (!title.isEmpty()) {
        auto *caption = plainLabel(title.toUpper(), panel);
        caption->setFont(Theme::captionFont(13));
        setTextColor(caption, Theme::kTextSecondary);
        column->addWidget(caption);
    }
    auto *grid = new QGridLayout;
    // gridOf finds the grid by this name; the two must change together.
    grid->setObjectName(u"lines"_s);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, kHrCardCaptionWidth);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    return panel;
}

QLabel *hrCardLine(QFrame *panel, const QString &caption, const QString &value, const QColor &valueColor)
{
    QGridLayout *grid = gridOf(panel);
    // The row count is the first row past the end, so each line is appended. An empty grid already
    // counts one row: the first line lands in row 1, and row 0 stays empty without taking height.
    const int row = grid->rowCount();
    if (!caption.isEmpty()) {
        auto *label = plainLabel(caption, panel);
        setTextColor(label, Theme::kTextSecondary);
        label->setWordWrap(true);
        grid->addWidget(label, row, 0, Qt::AlignTop);
    }
    auto *text = plainLabel(value, panel);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without a caption the text is a remark and stays grey; the colour passed in is then ignored.
    setTextColor(text, caption.isEmpty() ? Theme::kTextSecondary : valueColor);
    grid->addWidget(text, row, 1, Qt::AlignTop);
    return text;
}

QLabel *hrCardNote(QFrame *panel, const QString &text, const QColor &color)
{
    QGridLayout *grid = gridOf(panel);
    auto *label = plainLabel(text, panel);
    label->setWordWrap(true);
    setTextColor(label, color);
    // Spans both columns, so a long note wraps at the panel's width and not at that of the value
    // column.
    grid->addWidget(label, grid->rowCount(), 0, 1, 2);
    return label;
}

QFrame *hrPayHidden(const QString &text, QWidget *parent)
{
    QFrame *panel = hrFramedBox(Theme::kBorder, parent);
    panel->setObjectName(u"payHidden"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 12, 16, 12);
    auto *lock = new QLabel(panel);
    lock->setPixmap(hrIcon(HrIcon::Lock, Theme::kTextSecondary).pixmap(18, 18));
    row->addWidget(lock, 0, Qt::AlignTop);
    auto *label = plainLabel(text, panel);
    label->setObjectName(u"payHiddenText"_s);
    label->setWordWrap(true);
    setTextColor(label, Theme::kTextSecondary);
    row->addWidget(label, 1);
    return panel;
}

QToolButton *hrTitleAction(HrIcon icon, const QColor &color, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(hrIcon(icon, color, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    // The button has no text, so a screen reader depends on this name.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *hrProgress(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    auto *bar = new QProgressBar(box);
    // An equal minimum and maximum of 0 makes Qt show a moving bar instead of a share done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumSize(240, 4);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    return box;
}

// Starts empty; the caller sets the text once there is something to say.
QLabel *hrCentredNote(const QColor &color, QWidget *parent)
{
    auto *label = plainLabel({}, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    setTextColor(label, color);
    return label;
}

QLabel *hrToolbarNote(const QString &text, QWidget *parent)
{
    auto *note = plainLabel(text, parent);
    note->setStyleSheet(
        u"QLabel { color: %1; border: 1px solid %2; border-radius: 6px; padding: 4px 8px; }"_s.arg(
            Theme::css(Theme::kTextSecondary), Theme::css(Theme::kBorder)));
    return note;
}
