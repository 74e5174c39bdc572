/*
 * Builds a modal card listing the people away on one day and opens it without waiting for it to
 * close. The rows are sorted first, then laid out as wrapped labels in a fixed-width column inside
 * a scroll area. Nothing is returned or reported back to the caller.
 */
#include "hr/hr_vac_who_dialog.h"

#include "core/ui/card_dialog.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "hr/hr_vac_texts.h"

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnWidth = 380;
constexpr int kMaxListHeight = 420;

} // namespace

// The list is taken by value, so sorting it leaves the caller's order alone. The sort is stable:
// people whose names differ only in case keep the order they came in.
void showVacWhoDialog(QWidget *parent, const QDate &day, QList<VacRow> who)
{
    std::stable_sort(who.begin(), who.end(),
                     [](const VacRow &a, const VacRow &b) { return a.fio.toLower() < b.fio.toLower(); });
    auto *dialog = new CardDialog(parent);
    dialog->setObjectName(u"vacWho"_s);
    // open() returns at once, so the dialog has to outlive this function and delete itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(u"В отпуске "_s + VacText::_humanD(day) + u" — "_s + QString::number(who.size()) +
                           u" чел."_s);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = styledLabel(dialog->windowTitle(), Theme::kText, 16, true, dialog, u"title"_s);
    layout->addWidget(title);
    auto *scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *column = new QWidget(scroll);
    column->setFixedWidth(kColumnWidth);
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    for (const VacRow &row : std::as_const(who)) {
        const QString text = row.dept.isEmpty() ? row.fio : row.fio + u" · "_s + row.dept;
        auto *line = plainLabel(text, column);
        line->setObjectName(u"who"_s);
        line->setWordWrap(true);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    scroll->setWidget(column);
    // The lines wrap inside the column, so the list never needs a sideways bar; the area takes the column's
    // whole width (a wrapped label asks for less, which left the names cut behind a horizontal scroll bar).
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(kColumnWidth + scroll->verticalScrollBar()->sizeHint().width());
    // A column 300 high asks for 304 and shows whole; one 900 high is held to 420 and scrolls.
    scroll->setMinimumHeight(std::min(kMaxListHeight, column->sizeHint().height() + 4));
    layout->addWidget(scroll, 1);
    auto *close = new QPushButton(u"Закрыть"_s, dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog->open();
}
