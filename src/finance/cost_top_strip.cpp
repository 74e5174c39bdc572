/*
 * Builds a horizontal row of titled figures followed by a short explanatory note. The constructor
 * only prepares an empty row; setValues() fills it and rebuilds it completely on each call, so no
 * label is kept between calls. The cells come from one helper, which picks font size, weight and
 * colour from a CellLook.
 */
#include "finance/cost_top_strip.h"

#include "core/ui/clear_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "finance/cost_format.h"
#include "shared/money.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace CostFormat;

namespace {

// How a cell's value stands out: with a colour the label is bold and the value takes the colour, without one
// an accent turns the value red; strong makes the value larger.
struct CellLook
{
    // A default QColor is invalid, which is how a cell says it has no colour of its own.
    QColor color;
    bool accent = false;
    bool strong = false;
};

// A label above a value.
QWidget *_cell(const QString &name, const QString &title, const QString &value, const CellLook &look = {})
{
    const auto &[color, accent, strong] = look;
    // Created without a parent: adding it to the strip's row makes the strip its owner.
    auto *cell = new QWidget;
    cell->setObjectName(name);
    auto *box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    const bool coloured = color.isValid();
    box->addWidget(
        styledLabel(title, coloured ? color : Theme::kTextSecondary, 11, coloured, cell, u"label"_s));
    // A valid colour wins over the accent, so the accent counts only in cells without one.
    const QColor valueColour = coloured ? color : accent ? Theme::kAccent : Theme::kText;
    box->addWidget(styledLabel(value, valueColour, strong ? 19 : 15, true, cell, u"value"_s));
    return cell;
}

} // namespace

CostTopStrip::CostTopStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"topStrip"_s);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 0, 4, 4);
    m_row->setSpacing(36);
}

void CostTopStrip::setValues(qint64 projects, qint64 planKopecks, qint64 factKopecks, qint64 errors)
{
    // Without emptying the row first, a second call would append another set of cells, stretch and
    // note after the old ones.
    clearLayout(m_row);
    m_row->addWidget(_cell(u"projects"_s, u"Проектов"_s, QString::number(projects)));
    m_row->addWidget(
        _cell(u"plan"_s, u"ПЛАН"_s, rubFull(roubles(planKopecks)), {.color = Theme::kRust, .strong = true}));
    m_row->addWidget(_cell(u"fact"_s, u"ФАКТ"_s, rubFull(roubles(factKopecks)),
                           {.color = Theme::kSteelBlue, .strong = true}));
    // Zero errors keep the plain text colour; from one upwards the number is accented.
    m_row->addWidget(
        _cell(u"errors"_s, u"Ошибок в тех.картах"_s, QString::number(errors), {.accent = errors > 0}));
    // The stretch takes the spare width, which holds the cells to the left and the note to the
    // right edge.
    m_row->addStretch();
    QLabel *note = styledLabel(u"План: листовой металл и метизы.\nФакт: оплаченные задачи снабжения."_s,
                               Theme::kTextSecondary, 12, false, this, u"note"_s);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_row->addWidget(note);
}
