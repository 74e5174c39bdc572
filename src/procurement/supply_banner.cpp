/*
 * Words and paints the strip that warns of goods that arrived unpaid. The owner passes rows, error
 * and panel state to present(), which sets the text and swaps the link for the retry button. A
 * mouse click, a key press and the button all end in the same clicked() signal, so the owner
 * decides from its own state what the click means.
 */
#include "procurement/supply_banner.h"

#include "core/records/currency.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plural.h"
#include "core/ui/theme.h"
#include "shared/money.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

QString arrivedBannerText(const QList<ArrivedUnpaidRow> &rows, const QString &error)
{
    if (!error.isEmpty())
        return u"Не удалось проверить поступления без оплаты"_s;
    const auto count = rows.size();
    QString text = u"Товар пришёл, а оплаты не было — "_s + QString::number(count) + u' ' +
                   ruPlural(count, u"задача"_s, u"задачи"_s, u"задач"_s);
    // One foreign row is enough to leave out the sum, since amounts in different currencies cannot
    // be added up. With rows of 100 and 200 rubles the text ends in the total of 300; if one of
    // them is foreign, it ends in the note on currencies.
    bool mixed = false;
    MoneyTotal total;
    for (const ArrivedUnpaidRow &row : rows) {
        mixed = mixed || Currency::isForeign(row.currency);
        total.add(row.summaScheta);
    }
    return mixed ? text + u" (разные валюты)"_s : text + u" на "_s + total.rubFull();
}

ArrivedBanner::ArrivedBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"arrivedBanner"_s);
    setCursor(Qt::PointingHandCursor);
    tapKeys(this, [this] { Q_EMIT clicked(); });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    m_text = new QLabel(this);
    m_text->setObjectName(u"bannerText"_s);
    m_text->setFont(Theme::bodyFont(14, QFont::Bold));
    setTextColor(m_text, Theme::kYellow);
    // A narrow left part takes the text on more lines rather than cut it.
    m_text->setWordWrap(true);
    m_link = new QLabel(this);
    m_link->setObjectName(u"bannerLink"_s);
    setTextColor(m_link, Theme::kYellow);
    // The failed check's way to read again is a button of its own, reached and pressed like any other.
    m_retry = dialogTextButton(this, u"⟳ Повторить"_s, Theme::kYellow, QFont::Normal);
    m_retry->setObjectName(u"arrivedRetry"_s);
    connect(m_retry, &QPushButton::clicked, this, &ArrivedBanner::clicked);
    row->addWidget(m_text, 1);
    row->addWidget(m_link);
    row->addWidget(m_retry);
    // The strip starts hidden and present() does not show it: that is left to the owner.
    setVisible(false);
}

void ArrivedBanner::present(const QList<ArrivedUnpaidRow> &rows, const QString &error, bool panelOpen)
{
    m_text->setText(arrivedBannerText(rows, error));
    // The button and the link depend on the same test with opposite results, so exactly one of
    // them is offered.
    m_retry->setVisible(!error.isEmpty());
    m_link->setVisible(error.isEmpty());
    m_link->setText(panelOpen ? u"‹ Скрыть список"_s : u"Показать список ›"_s);
}

void ArrivedBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the strip does not count, which lets the user drag off to cancel a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ArrivedBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = Theme::kYellow;
    fill.setAlphaF(0.14);
    // The opaque background goes first, so the 14% yellow blends with a known colour.
    painter.fillRect(rect(), Theme::kBackground);
    painter.fillRect(rect(), fill);
    painter.setPen(Theme::kYellow);
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
