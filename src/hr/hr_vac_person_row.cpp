/*
 * Builds the list-mode widget of one person from a copy of their plan row: a head line with
 * buttons, facts, figures, a warning and a line per segment. Everything is laid out once in the
 * constructor; a changed plan is shown by making a new row, not by updating this one. Clicks go
 * straight to the functions in Actions with the stored row, and every button is kept in m_buttons
 * so that setBusy() can switch them all at once.
 */
#include "hr/hr_vac_person_row.h"

#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "hr/hr_icons.h"
#include "hr/hr_vac_days.h"
#include "hr/hr_vac_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VacPersonRow::VacPersonRow(const VacRow &row, const Actions &actions, QWidget *parent)
    : QFrame(parent), m_row(row)
{
    using namespace VacText;
    setObjectName(u"person_"_s + QString::number(row.empId));
    // The selector names this object, so the border and background do not spread to the labels
    // inside; the object name therefore has to be set first.
    setStyleSheet(u"#%1{background:%2;border:1px solid %3;border-radius:10px;}"_s.arg(
        objectName(), Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(5);

    auto *head = new QHBoxLayout;
    auto *name = new ElidedLabel(row.fio, this);
    name->setObjectName(u"fio"_s);
    name->setFont(Theme::bodyFont(15, QFont::Bold));
    head->addWidget(name, 1);
    auto *print = new QToolButton(this);
    print->setObjectName(u"print"_s);
    print->setIcon(hrIcon(HrIcon::Printer, Theme::kTextSecondary, 18));
    print->setToolTip(u"Распечатать отпуск сотрудника"_s);
    print->setAutoRaise(true);
    // The function is copied into the handler, so the Actions object may go once the constructor
    // returns. It has to be set: a click on an empty one would throw std::bad_function_call.
    connect(print, &QToolButton::clicked, this, [this, act = actions.print] { act(m_row); });
    head->addWidget(print);
    m_buttons << print;
    if (row.canEdit) {
        auto *open = new QPushButton(hrIcon(HrIcon::Plus, Theme::kAccent, 16), u"Отпуск"_s, this);
        open->setObjectName(u"open"_s);
        open->setFlat(true);
        open->setCursor(Qt::PointingHandCursor);
        open->setStyleSheet(
            u"QPushButton{color:%1;font-weight:bold;padding:3px 8px;}"_s.arg(Theme::css(Theme::kAccent)));
        connect(open, &QPushButton::clicked, this, [this, act = actions.open] { act(m_row); });
        head->addWidget(open);
        m_buttons << open;
    }
    column->addLayout(head);

    QStringList facts;
    if (!row.dept.isEmpty())
        facts << row.dept;
    if (!row.position.isEmpty())
        facts << row.position;
    facts << u"график "_s + row.schedule;
    column->addWidget(styledLabel(facts.join(u" · "_s), Theme::kTextSecondary, 12, false, this, u"facts"_s));

    // The pills are pieces of rich text, joined with hard spaces because HTML folds plain ones
    // into one.
    QStringList pills{_pill(u"сегодня"_s, _days2(row.vacationLeft),
                            row.vacationLeft < 0 ? VacColors::red() : Theme::kText)};
    if (row.vacationOnStart)
        pills << _pill(u"к "_s + vacHuman(row.firstFrom), _days2(*row.vacationOnStart), VacColors::green());
    // True when fewer days are there at the start than are planned, such as 10 against 14; without
    // a start figure it stays false, and the && keeps the empty optional from being read.
    const bool advance = row.vacationOnStart && *row.vacationOnStart < row.plannedDays;
    if (row.plannedDays > 0)
        pills << _pill(u"намечено"_s, _days(row.plannedDays),
                       advance ? VacColors::red() : Theme::kTextSecondary);
    auto *figures = new QLabel(pills.join(u"&nbsp;&nbsp;&nbsp;&nbsp;"_s), this);
    figures->setObjectName(u"figures"_s);
    figures->setTextFormat(Qt::RichText);
    column->addWidget(figures);
    if (advance) {
        auto *note = styledLabel(u"Намечено больше, чем накопится к началу отпуска. Это допустимо — отпуск "
                                 u"авансом, — но проверьте."_s,
                                 VacColors::red(), 12, false, this, u"advance"_s);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    if (!row.segments.isEmpty()) {
        column->addWidget(dividerLine(Theme::kBorder, this, 1));
        for (const VacSeg &seg : row.segments)
            column->addWidget(segmentLine(seg, actions));
    }
}

QWidget *VacPersonRow::segmentLine(const VacSeg &seg, const Actions &actions)
{
    using namespace VacText;
    auto *line = new QWidget(this);
    line->setObjectName(u"segment_"_s + QString::number(seg.id));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(line);
    icon->setPixmap(hrIcon(HrIcon::Umbrella, VacColors::green(), 16).pixmap(16, 16));
    row->addWidget(icon);
    row->addWidget(styledLabel(vacHuman(seg.from) + u" — "_s + vacHuman(seg.to), Theme::kText, 13, false,
                               line, u"dates"_s));
    row->addWidget(styledLabel(_days(seg.days), Theme::kTextSecondary, 13, false, line, u"days"_s));
    auto *note = new ElidedLabel(seg.note, line);
    note->setObjectName(u"note"_s);
    setTextColor(note, Theme::kTextSecondary);
    // The note takes the spare width, which pushes the cross to the right edge.
    row->addWidget(note, 1);
    if (m_row.canEdit) {
        auto *cross = new QToolButton(line);
        cross->setObjectName(u"remove"_s);
        cross->setIcon(hrIcon(HrIcon::Cross, Theme::kTextSecondary, 14));
        cross->setAutoRaise(true);
        // The segment is captured by value, since the reference belongs to the row the caller
        // passed in, while the click comes later.
        connect(cross, &QToolButton::clicked, this, [this, seg, act = actions.remove] { act(m_row, seg); });
        row->addWidget(cross);
        m_buttons << cross;
    }
    return line;
}

void VacPersonRow::setBusy(bool busy)
{
    // The pointers stay good because the buttons are children of this row and nothing here removes
    // them before it goes.
    for (QAbstractButton *button : std::as_const(m_buttons))
        button->setEnabled(!busy);
}
