/*
 * Turns balance figures into what the user sees: a colour, a count in words and a captioned value,
 * each made by a function of its own so callers can combine them freely. Nothing is kept between
 * calls.
 */
#include "procurement/pot_figures.h"

#include "core/ui/label_style.h"
#include "core/ui/plural.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace PotFigures {

QColor balanceColor(const Api::Read<double> &balance)
{
    // Tested before the dereference, as an unread balance has no number to compare. A balance of
    // exactly 0 is green.
    if (!balance)
        return Theme::kTextSecondary;
    return *balance < 0 ? Theme::kSalmon : Theme::kGreen;
}

QString inWorkText(qint64 count)
{
    if (count == 0)
        return u"—"_s;
    return QString::number(count) + u' ' + ruPlural(count, u"заявка"_s, u"заявки"_s, u"заявок"_s);
}

QWidget *_num(const QString &label, const QString &value, const QColor &color)
{
    // Made without a parent: it is the caller's until a layout or parent takes it.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(label);
    caption->setFont(Theme::bodyFont(11));
    setTextColor(caption, Theme::kTextSecondary);
    column->addWidget(caption);
    auto *figure = new QLabel(value);
    figure->setObjectName(u"figure"_s);
    figure->setTextFormat(Qt::PlainText);
    figure->setFont(Theme::bodyFont(15, QFont::Bold));
    setTextColor(figure, color);
    column->addWidget(figure);
    return box;
}

} // namespace PotFigures
