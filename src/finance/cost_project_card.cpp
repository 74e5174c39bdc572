/*
 * Draws one project's card: a header painted by hand and, below it, an optional body widget that
 * the owner sets. The constructor turns the record into ready texts, a title, a subtitle and a
 * list of sums, and the nested header reads them back from the card each time it paints. A click
 * only calls the given callback. Neither class changes the open state itself, so opening a project
 * means building a new card with another flag.
 */
#include "finance/cost_project_card.h"

#include "core/ui/cell_paint.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "finance/cost_format.h"
#include "shared/money.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace CostFormat;

// The error count and the open flag are copied when the header is built, while the texts come from
// the card through m_card, which stays valid because the card is this widget's parent.
class CostProjectCard::Header : public QWidget
{
public:
    Header(CostProjectCard *card, const CostProject &project, bool open, std::function<void()> onToggle)
        : QWidget(card), m_card(card), m_errors(project.errorCount), m_open(open),
          m_onToggle(std::move(onToggle))
    {
        setObjectName(u"header"_s);
        setCursor(Qt::PointingHandCursor);
        tapKeys(this, [this] { m_onToggle(); });
        setFixedHeight(58);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the header does nothing, so a press can be cancelled by dragging away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onToggle();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect inner = rect().adjusted(14, 10, -16, -10);
        const QFont labelFont = Theme::bodyFont(10);
        const QFont labelBold = Theme::bodyFont(10, QFont::Bold);
        const QFont amountFont = Theme::bodyFont(14);
        const QFont amountBold = Theme::bodyFont(14, QFont::Bold);
        // This edge moves left as things are painted, each taking its width plus a 14 pixel gap.
        // In a header 400 wide it starts at 399 - 16 = 383; a sum 80 wide then fills 304 to 383
        // and leaves the edge at 289.
        int right = inner.right();
        // The sums from the right end, each as wide as its longer line; one that finds no room left of the
        // ones before it is left out by the cell rule, never drawn over the title.
        const int least = inner.left() + 28;
        const QList<Money> &sums = m_card->sums();
        // Walked backwards because the card stores sections, plan, fact: the fact claims its room
        // first, and the sections are the first to be squeezed out.
        for (auto it = sums.crbegin(); it != sums.crend(); ++it) {
            const bool coloured = it->colour.isValid();
            const QFont &top = coloured ? labelBold : labelFont;
            const QFont &bottom = coloured ? amountBold : amountFont;
            const int need = int(std::ceil(std::max(QFontMetricsF(top).horizontalAdvance(it->label),
                                                    QFontMetricsF(bottom).horizontalAdvance(it->amount))));
            // Once the edge has passed least the width stays 0 and does not turn negative, however
            // many sums are left.
            const int width = std::min(need, std::max(0, right - least));
            const QRect cell(right - width + 1, inner.top(), width, inner.height());
            p.setFont(top);
            p.setPen(coloured ? it->colour : Theme::kTextSecondary);
            drawCellText(p, cell, Qt::AlignRight | Qt::AlignTop, it->label);
            p.setFont(bottom);
            p.setPen(it->stub ? Theme::kTextSecondary : coloured ? it->colour : Theme::kText);
            drawCellText(p, cell, Qt::AlignRight | Qt::AlignBottom, it->amount);
            right -= width + 14;
        }
        if (m_errors > 0) {
            const QString errors = u"⚠ "_s + QString::number(m_errors);
            const QFont font = Theme::bodyFont(13, QFont::Bold);
            const int width = QFontMetrics(font).horizontalAdvance(errors);
            p.setFont(font);
            p.setPen(Theme::kAccent);
            drawCellText(p, QRect(right - width + 1, inner.top(), width, inner.height()),
                         Qt::AlignRight | Qt::AlignVCenter, errors);
            right -= width + 14;
        }
        p.setFont(Theme::bodyFont(14));
        p.setPen(Theme::kTextSecondary);
        const QRect mark(inner.left(), inner.top(), 14, inner.height());
        drawMark(p, mark, Qt::AlignCenter, m_open ? u"▴"_s : u"▾"_s);
        const int left = mark.right() + 14;
        const int width = std::max(0, right - left);
        const QFont titleFont = Theme::bodyFont(15, QFont::Bold);
        const QFont subFont = Theme::bodyFont(12);
        p.setFont(titleFont);
        p.setPen(Theme::kText);
        drawCellText(p, QRect(left, inner.top(), width, inner.height()), Qt::AlignLeft | Qt::AlignTop,
                     m_card->title());
        p.setFont(subFont);
        p.setPen(Theme::kTextSecondary);
        drawCellText(p, QRect(left, inner.top(), width, inner.height()), Qt::AlignLeft | Qt::AlignBottom,
                     m_card->subtitle());
    }

private:
    CostProjectCard *m_card;
    int m_errors;
    bool m_open;
    std::function<void()> m_onToggle;
};

CostProjectCard::CostProjectCard(const CostProject &p, bool open, std::function<void()> onToggle,
                                 QWidget *parent)
    : CashCard(parent, p.errorCount >= 1 ? Theme::kAccent : QColor())
{
    setObjectName(u"project:"_s + QString::number(p.id));
    m_title = (p.numLabel.isEmpty() ? p.num : p.numLabel) + u"  "_s + p.name;
    QStringList sub;
    // Empty parts are skipped so that the join leaves no separator with nothing beside it.
    for (const QString &s : {p.customer, p.typeLabel})
        if (!s.isEmpty())
            sub << s;
    sub << u"позиций в расчёте: "_s + QString::number(p.rowCount);
    m_subtitle = sub.join(u"  ·  "_s);
    for (const CostSectionTotal &s : p.bySection)
        m_sums.append({s.sectionLabel.toUpper(), rubFull(s.total), QColor()});
    m_sums.append({u"ПЛАН"_s, rubFull(p.planTotal), Theme::kRust});
    // A fact of zero or less shows as a dash: the label keeps its colour and stub mutes the amount
    // alone.
    if (p.factTotal > 0)
        m_sums.append({u"ФАКТ"_s, rubFull(p.factTotal), Theme::kSteelBlue});
    else
        m_sums.append({u"ФАКТ"_s, u"—"_s, Theme::kSteelBlue, true});

    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_box->addWidget(new Header(this, p, open, std::move(onToggle)));
}

// Deleting the old body also takes it out of the layout, so the new one lands right under the
// header. The card becomes the owner of body, which must not be the widget already set, as that
// one is deleted first.
void CostProjectCard::setBody(QWidget *body)
{
    delete m_body;
    m_body = body;
    if (body)
        m_box->addWidget(body);
}
