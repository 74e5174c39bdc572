#include "finance/cost_project_card.h"

#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "finance/cost_format.h"
#include "shared/money.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace CostFormat;

namespace {

// A label above an amount, both aligned right; with a colour both take it and the label is bold.
QWidget *moneyCell(const QString &title, const QString &amount, const QColor &color, bool stub = false)
{
    auto *cell = new QWidget;
    auto *box = new QVBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(1);
    const bool coloured = color.isValid();
    QLabel *top =
        styledLabel(title, coloured ? color : Theme::kTextSecondary, 10, coloured, cell, u"label"_s);
    QLabel *value = styledLabel(amount, stub ? Theme::kTextSecondary : (coloured ? color : Theme::kText), 14,
                                coloured, cell, u"amount"_s);
    top->setAlignment(Qt::AlignRight);
    value->setAlignment(Qt::AlignRight);
    box->addWidget(top);
    box->addWidget(value);
    return cell;
}

} // namespace

CostProjectCard::CostProjectCard(const CostProject &p, bool open, std::function<void()> onToggle,
                                 QWidget *parent)
    : CashCard(parent, p.errorCount >= 1 ? kRed : QColor())
{
    setObjectName(u"project:"_s + QString::number(p.id));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    auto *head = new CashClickArea(std::move(onToggle), this);
    head->setObjectName(u"header"_s);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(14, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(styledLabel(open ? u"▴"_s : u"▾"_s, Theme::kTextSecondary, 14, false, head, u"mark"_s));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new ElidedLabel((p.numLabel.isEmpty() ? p.num : p.numLabel) + u"  "_s + p.name, head);
    title->setObjectName(u"title"_s);
    title->setFont(Theme::bodyFont(15, QFont::Bold));
    setTextColor(title, Theme::kText);
    QStringList sub;
    for (const QString &s : {p.customer, p.typeLabel})
        if (!s.isEmpty())
            sub << s;
    sub << u"позиций в расчёте: "_s + QString::number(p.rowCount);
    auto *subtitle = new ElidedLabel(sub.join(u"  ·  "_s), head);
    subtitle->setObjectName(u"subtitle"_s);
    subtitle->setFont(Theme::bodyFont(12));
    setTextColor(subtitle, Theme::kTextSecondary);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    if (p.errorCount > 0) {
        row->addWidget(
            styledLabel(u"⚠ "_s + QString::number(p.errorCount), kRed, 13, true, head, u"errors"_s));
    }
    for (const CostSectionTotal &s : p.bySection)
        row->addWidget(moneyCell(s.sectionLabel.toUpper(), rubFull(s.total), QColor()));
    QWidget *plan = moneyCell(u"ПЛАН"_s, rubFull(p.planTotal), kPlan);
    plan->setObjectName(u"plan"_s);
    row->addWidget(plan);
    QWidget *fact = p.factTotal > 0 ? moneyCell(u"ФАКТ"_s, rubFull(p.factTotal), kFact)
                                    : moneyCell(u"ФАКТ"_s, u"—"_s, kFact, true);
    fact->setObjectName(u"fact"_s);
    row->addWidget(fact);
    m_box->addWidget(head);
}

void CostProjectCard::setBody(QWidget *body)
{
    delete m_body;
    m_body = body;
    if (body)
        m_box->addWidget(body);
}
