/*
 * Builds the tile of one supply task once, in the constructor, from a copy of the task, and later
 * only paints its background and turns gestures into the owner's callbacks. The rows are stacked
 * from top to bottom, and the facts, supplier and money rows are left out when they have nothing
 * to show. Changed data therefore needs a new card. Mouse handlers share the long-press timer, the
 * press position and a flag that keeps one press from being both a menu and a tap. Context menu
 * and long press meet in one function that builds the menu. Callbacks may delete the card, so they
 * are run from copies.
 */
#include "procurement/task_card.h"

#include "core/records/currency.h"
#include "core/ui/copyable_number.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/framed_chip.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/legible_ink.h"
#include "core/ui/plain_text.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "logistics/logi_chip.h"
#include "procurement/mini_bar.h"
#include "shared/money.h"
#include "shared/task_icons.h"
#include "tasks/task_status_widgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPx = 12;
constexpr int kIcon = 14;
// Below this the title would read as a bare ellipsis.
constexpr int kTitleMinWidth = 96;

QLabel *text(const QString &value, const QColor &color, int px = kPx, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(isolated(value));
    // QLabel guesses the format by default, so a task text holding something like "<b>" would be
    // drawn as markup; plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(px, weight));
    // Through the palette, not a style sheet: a sheet per label is parsed and matched for every card built.
    setTextColor(label, color);
    return label;
}

ElidedLabel *elided(const QString &value, const QColor &color, int px = kPx,
                    QFont::Weight weight = QFont::Normal)
{
    auto *label = new ElidedLabel(value);
    label->setFont(Theme::bodyFont(px, weight));
    setTextColor(label, color);
    return label;
}

QLabel *icon(const QPixmap &pixmap)
{
    auto *label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

QLabel *listIcon(ListIcon shape, const QColor &color)
{
    return icon(listPixmap(shape, color, kIcon));
}

// The layout is installed on the owner at once, so the owner must not have one yet. The margins
// are zeroed because these rows are nested, and the style's default margins would add up at each
// level.
QHBoxLayout *row(QWidget *owner, int spacing = 6)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A chip painted by itself: its text in `color` on that colour faint, in a frame of it.
QLabel *chip(const QString &label, const QColor &color, const QFont &font, const ChipLook &look)
{
    auto *chip = new FramedChip(label, font, look);
    setTextColor(chip, color);
    return chip;
}

// The label in its colour on that colour faint, with a frame of it half strong. A dark colour (the accent's
// red) would not read on its own tint over the card: its text is lightened as far as it takes.
QLabel *statusChip(const QString &label, const QColor &color)
{
    constexpr qreal kTint = 0.18;
    QFont font = Theme::bodyFont(10, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QColor ground = color;
    ground.setAlphaF(kTint);
    QColor frame = color;
    frame.setAlphaF(0.5);
    // The ground is translucent, so the ink is judged against the blend of the card's surface and
    // the colour. Both must use the same kTint, or the text would be fitted to a background that
    // is not the one painted.
    const QColor ink = legibleInk(color, Theme::mix(Theme::kSurface, color, kTint));
    return chip(label, ink, font, {.ground = ground, .frame = frame, .radius = 4, .padding = {6, 1, 6, 1}});
}

QLabel *currencyChip(const QString &code)
{
    QColor ground = Theme::kYellow;
    ground.setAlphaF(0.2);
    QLabel *currency =
        chip(Currency::signOf(code) + u' ' + code, Theme::kYellow, Theme::bodyFont(11, QFont::Bold),
             {.ground = ground, .frame = Theme::kYellow, .radius = 4, .padding = {5, 0, 5, 0}});
    currency->setObjectName(u"currencyChip"_s);
    return currency;
}

// Takes the result of a badge builder as it comes: a null pointer means no badge and leaves the
// row unchanged.
void addIfAny(QHBoxLayout *layout, QWidget *widget)
{
    if (widget)
        layout->addWidget(widget);
}

} // namespace

TaskCard::TaskCard(const DeskTask &task, TaskCardLook look, TaskCardActions actions, const QDateTime &now,
                   QWidget *parent)
    : QFrame(parent), m_task(task), m_selected(look.selected), m_actions(std::move(actions)),
      m_dimmed(look.dimmed)
{
    setObjectName(u"taskCard"_s);
    // Makes Qt repaint the card when the pointer enters or leaves, which paintEvent relies on for
    // its hover colour.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    tapKeys(this, [this] {
        // The callback is copied before the call because it may rebuild the list and delete this
        // card together with m_actions. The copy keeps the running function alive, and nothing of
        // the card is touched after it returns.
        if (const auto tap = m_actions.onTap)
            tap();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(7);
    column->addWidget(headerRow());
    // A null row is skipped rather than added empty, since an empty widget would still cost the
    // column its spacing of 7.
    if (QWidget *facts = factsRow(now))
        column->addWidget(facts);
    column->addWidget(peopleRow());
    if (QWidget *supplier = supplierLine(m_task.supplier.trimmed()))
        column->addWidget(supplier);
    if (_hasMoneyBlock(m_task))
        column->addWidget(moneyBlock());
    if (m_dimmed) {
        // The effect covers the card together with its child widgets, so text, icons and chips
        // fade along with the background.
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.45);
        setGraphicsEffect(fade);
    }
    // One press gives at most one timeout. The timer is started by a left press and stopped by a
    // release or by a move that goes too far.
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, &TaskCard::longPressed);
}

bool TaskCard::isTinted() const
{
    // Both sums must be known, so a missing one (0) gives no tint, and differences up to 0.01
    // count as rounding. An invoice of 1000 with 900 to pay is tinted; 1000 with 999.995 is not.
    return !m_dimmed && m_task.summaScheta > 0 && m_task.summaKOplate > 0 &&
           std::abs(m_task.summaScheta - m_task.summaKOplate) > 0.01;
}

// The chips and the number keep their size; the title with the badges takes the rest of the line, and moves
// under the chips when too little is left for a readable title.
QWidget *TaskCard::headerRow()
{
    auto *box = new QWidget;
    box->setObjectName(u"headerRow"_s);
    auto *layout = new FlowLayout(box, 6);
    const auto add = [layout](QWidget *item, Qt::Alignment align = {}) {
        layout->addWidget(item);
        // The alignment is set after the widget is added, because a layout looks the widget up
        // among its own items and would not find it before.
        layout->setAlignment(item, align | Qt::AlignVCenter);
    };
    const QColor statusColor = _statusColor(m_task);
    auto *status = statusChip(_statusLabel(m_task), statusColor);
    status->setObjectName(u"statusChip"_s);
    add(status);
    // Shows what is still to be paid on top: with documents for 1000 and 700 paid, the chip is
    // followed by 300. A remainder of 0.01 or less counts as settled and adds nothing.
    if (m_task.status == u"need_extra_pay"_s && m_task.docsSum - m_task.paid > 0.01) {
        auto *extra = text(rubFull(m_task.docsSum - m_task.paid), statusColor, kPx, QFont::Bold);
        extra->setObjectName(u"extraPay"_s);
        add(extra);
    }
    if (!m_task.logiState.isEmpty())
        add(logiChip(m_task.logiState));
    if (m_task.quilmoNum > 0) {
        // The number and the dot after it share one box, so the flow layout wraps them together
        // and the dot cannot start a line alone.
        auto *numberBox = new QWidget;
        QHBoxLayout *numberRow = row(numberBox);
        auto *number = text(u"№%1"_s.arg(m_task.quilmoNum), Theme::kAccent, kPx + 1, QFont::Bold);
        number->setObjectName(u"taskNumber"_s);
        numberRow->addWidget(copyableTaskNumber(this, m_task.quilmoNum, number, true));
        numberRow->addWidget(text(u" · "_s, Theme::kTextSecondary));
        add(numberBox);
    }
    auto *titleBox = new QWidget;
    QHBoxLayout *titleRow = row(titleBox);
    auto *title = elided(m_task.title, Theme::kText, kPx + 1, QFont::DemiBold);
    title->setObjectName(u"title"_s);
    title->setMinimumWidth(kTitleMinWidth);
    titleRow->addWidget(title, 1);
    if (m_task.docsPercent > 0)
        addIfAny(titleRow, docsBadge(int(std::min<qint64>(m_task.docsPercent, 1000))));
    // The goods have arrived in full while the invoice is still not fully paid. Tasks paid from
    // the balance are excluded, and so is an invoice without a sum; a gap of up to 0.01 counts as
    // paid.
    if (m_task.deliveryPercent >= 100 && !m_task.fromBalance && m_task.summaScheta > 0 &&
        m_task.summaScheta > m_task.paid + 0.01)
        addIfAny(titleRow, deliveredBadge());
    if (m_task.isBalance)
        addIfAny(titleRow, balanceTopUpBadge());
    if (m_task.fromBalance)
        addIfAny(titleRow, balanceSpendBadge());
    layout->addFillingWidget(titleBox);
    layout->setAlignment(titleBox, Qt::AlignVCenter);
    return box;
}

// Each fact is added only when the task has it, and the icon goes in with its text. `now` comes
// from the caller, so the overdue colour and the texts are those of the moment the card was built
// and do not change by themselves.
QWidget *TaskCard::factsRow(const QDateTime &now)
{
    auto *box = new QWidget;
    box->setObjectName(u"factsRow"_s);
    QHBoxLayout *layout = row(box, 8);
    if (!m_task.zakazchik.isEmpty()) {
        layout->addWidget(listIcon(_zakazchikIcon(m_task.zakazchik), Theme::kTextSecondary));
        auto *zakazchik = elided(m_task.zakazchik, Theme::kTextSecondary);
        zakazchik->setObjectName(u"zakazchik"_s);
        layout->addWidget(zakazchik);
    }
    if (QWidget *payer = payerChip(m_task.payer)) {
        payer->setMinimumWidth(0);
        payer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(payer, 0);
    }
    if (!m_task.prioritet.isEmpty()) {
        auto *prioritet = text(m_task.prioritet, _prioritetColor(m_task.prioritet), kPx, QFont::DemiBold);
        prioritet->setObjectName(u"prioritet"_s);
        layout->addWidget(prioritet);
    }
    if (m_task.deadline > 0) {
        const bool overdue = _overdue(m_task.deadline, now);
        layout->addWidget(listIcon(ListIcon::clock, overdue ? Theme::kRose : Theme::kTextSecondary));
        auto *deadline = elided(_deadlineText(m_task.deadline, now), overdue ? Theme::kRose : Theme::kText);
        deadline->setObjectName(u"deadline"_s);
        layout->addWidget(deadline);
    }
    if (QWidget *delivery = deliveryDateChip(m_task.deliveryDate, int(m_task.deliveryPercent), now.date()))
        layout->addWidget(delivery);
    if (layout->count() == 0) {
        // The box has no parent yet, so nobody else would free it. The count is taken before the
        // stretch is added, as the stretch is an item too and would make the row look filled.
        delete box;
        return nullptr;
    }
    layout->addStretch(1);
    return box;
}

// This row is always built, even for a task without an assignee. The avatar depends on the email
// and the text on the name, so a task with an email but no name shows the avatar beside the "no
// assignee" text.
QWidget *TaskCard::peopleRow()
{
    auto *box = new QWidget;
    box->setObjectName(u"peopleRow"_s);
    QHBoxLayout *layout = row(box);
    if (!m_task.assigneeEmail.isEmpty())
        layout->addWidget(new QAvatar(m_task.assigneeEmail, m_task.assigneeName, 16, false));
    else
        layout->addWidget(listIcon(ListIcon::person, Theme::kTextSecondary));
    auto *assignee =
        elided(m_task.assigneeName.isEmpty() ? u"без исполнителя"_s : m_task.assigneeName, Theme::kText);
    assignee->setObjectName(u"assignee"_s);
    // The assignee and the project have the same stretch, so they share the spare width and
    // shorten with an ellipsis, while the date keeps its full size.
    layout->addWidget(assignee, 1);
    if (!m_task.proekt.isEmpty()) {
        layout->addWidget(listIcon(ListIcon::folder, Theme::kTextSecondary));
        auto *proekt = elided(m_task.proekt, Theme::kTextSecondary);
        proekt->setObjectName(u"proekt"_s);
        layout->addWidget(proekt, 1);
    }
    if (m_task.createdAt > 0) {
        auto *created = text(u"от "_s + _dateFull(m_task.createdAt), Theme::kTextSecondary, 11);
        created->setObjectName(u"createdAt"_s);
        layout->addWidget(created);
    }
    return box;
}

QWidget *TaskCard::moneyBlock()
{
    auto *box = new QWidget;
    box->setObjectName(u"moneyBlock"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(dividerLine(Theme::kBorder));

    const QString invoice = m_task.nomerScheta.trimmed();
    if (!invoice.isEmpty()) {
        auto *invoiceRow = new QWidget;
        QHBoxLayout *layout = row(invoiceRow);
        layout->addWidget(listIcon(ListIcon::tag, Theme::kTextSecondary), 0, Qt::AlignTop);
        auto *number = new QLabel;
        number->setObjectName(u"invoiceNumber"_s);
        number->setTextFormat(Qt::RichText);
        number->setWordWrap(true);
        number->setFont(Theme::bodyFont(kPx));
        setTextColor(number, Theme::kTextSecondary);
        // The label takes rich text to make the number bold, so the number is escaped: an invoice
        // "A<1>" must not be read as a tag. The accessible name below carries the same words
        // without markup.
        number->setText(u"номер счёта <b style=\"color:%1\">%2</b>"_s.arg(Theme::css(Theme::kText),
                                                                          invoice.toHtmlEscaped()));
        number->setAccessibleName(u"номер счёта "_s + invoice);
        layout->addWidget(number, 1);
        column->addWidget(invoiceRow);
    }
    // The currency chip lives inside this row, between the two sums, so a foreign currency is
    // shown only when at least one sum is above zero.
    if (m_task.summaScheta > 0 || m_task.summaKOplate > 0) {
        auto *sums = new QWidget;
        sums->setObjectName(u"sumsRow"_s);
        auto *flow = new FlowLayout(sums, 8);
        // A sum wraps to the next line together with its icon.
        const auto addSum = [flow](ListIcon shape, QLabel *sum) {
            auto *pair = new QWidget;
            QHBoxLayout *pairRow = row(pair, 8);
            pairRow->addWidget(listIcon(shape, Theme::kTextSecondary));
            pairRow->addWidget(sum);
            flow->addWidget(pair);
        };
        if (m_task.summaScheta > 0) {
            auto *summa = text(u"сумма счёта "_s + moneyShort(m_task.summaScheta), Theme::kText);
            summa->setObjectName(u"summaScheta"_s);
            addSum(ListIcon::receipt, summa);
        }
        if (Currency::isForeign(m_task.currency))
            flow->addWidget(currencyChip(m_task.currency));
        if (m_task.summaKOplate > 0) {
            auto *toPay = text(u"к оплате "_s + moneyShort(m_task.summaKOplate), Theme::kText);
            toPay->setObjectName(u"summaKOplate"_s);
            addSum(ListIcon::payments, toPay);
        }
        column->addWidget(sums);
    }
    auto *bars = new QWidget;
    QHBoxLayout *layout = row(bars, 12);
    layout->addWidget(
        new MiniBar(u"Оплата"_s, _paidPercent(m_task), m_task.paid > 0 ? moneyShort(m_task.paid) : QString()),
        1);
    // The bar gets 0 to 100: a delivery of 135 percent is drawn as 100. The clamp is done on the
    // 64-bit value, before the cast to int. Equal stretches give the three bars the same share of
    // the width.
    layout->addWidget(new MiniBar(u"Приход"_s, int(std::clamp<qint64>(m_task.deliveryPercent, 0, 100)), {}),
                      1);
    layout->addWidget(new MiniBar(u"Доки"_s, int(std::clamp<qint64>(m_task.docsPercent, 0, 100)),
                                  m_task.docsCount >= 1 ? u"%1 шт"_s.arg(m_task.docsCount) : QString()),
                      1);
    column->addWidget(bars);
    return box;
}

void TaskCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the rectangle is drawn in by half the pen's width. The
    // selected frame of 1.4 is inset by 0.7 and stays wholly within the widget instead of being
    // cut at its edge.
    const qreal width = m_selected ? 1.4 : 0.5;
    const QRectF rect = QRectF(this->rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(underMouse() ? Theme::kSurfaceHover : Theme::kSurface);
    painter.drawRoundedRect(rect, 10, 10);
    if (isTinted()) {
        // fromRgba keeps the alpha byte, here 0x33 or 20 percent, which the plain QRgb constructor
        // of QColor would drop. The tint goes over the surface and under the frame, so hover and
        // selection stay visible.
        painter.setBrush(QColor::fromRgba(0x33E0B000));
        painter.drawRoundedRect(rect, 10, 10);
    }
    painter.setPen(QPen(m_selected ? Theme::kAccent : Theme::kBorder, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, 10, 10);
}

void TaskCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->position().toPoint();
        // Each left press starts afresh, so a flag left by an earlier long press whose release
        // never reached the card cannot swallow this tap.
        m_longPressFired = false;
        if (_hasMenu())
            m_longPress.start();
    }
    // Accepting keeps the press from going on to the parent widget.
    event->accept();
}

void TaskCard::mouseMoveEvent(QMouseEvent *event)
{
    // A small tremor does not cancel the long press. With a drag distance of 10, a move of 6
    // across and 4 down keeps the timer running, and 6 across and 5 down stops it. Only the menu
    // is cancelled; a release within the card still counts as a tap.
    if (m_longPress.isActive() &&
        (event->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance())
        m_longPress.stop();
}

void TaskCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_longPress.stop();
    // A release after the long press opened the menu is not also a click.
    if (std::exchange(m_longPressFired, false))
        return;
    // Releasing outside the card calls the tap off. As with the keys, the callback is copied first
    // because it may delete the card.
    if (rect().contains(event->position().toPoint()) && m_actions.onTap) {
        const auto tap = m_actions.onTap;
        tap();
    }
}

void TaskCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_actions.onDoubleTap) {
        const auto doubleTap = m_actions.onDoubleTap;
        doubleTap();
    }
}

void TaskCard::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted even without a menu, so that the request does not travel up to a parent and open
    // something else there.
    event->accept();
    if (_hasMenu())
        _showMenu(event->globalPos());
}

void TaskCard::longPressed()
{
    // Set before the menu opens, so the release that ends this press is not taken for a tap. The
    // menu is placed at the centre of the window, not at the press position.
    m_longPressFired = true;
    QWidget *top = window();
    _showMenu(top->mapToGlobal(top->rect().center()));
}

void TaskCard::_showMenu(const QPoint &globalPos)
{
    const QList<MenuEntry> entries = menuEntries();
    if (entries.isEmpty())
        return;
    // Owned by the window: the owner may rebuild its list, and so delete this card, from inside an action.
    auto *menu = new QMenu(window());
    menu->setObjectName(u"taskCardMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            menu->addSeparator();
        const MenuEntry &entry = entries.at(i);
        QIcon glyph;
        std::function<void()> action;
        // The entry's value picks both the icon and the callback. The last branch takes whatever
        // the others do not, so a new kind of entry needs its own branch here or it would run the
        // delete action.
        if (entry.value == u"delivery"_s) {
            glyph = taskIcon(TaskIcon::truck, Theme::kText, 16);
            action = m_actions.onDelivery;
        } else if (entry.value == u"docs"_s) {
            // The outlined yellow icon stands up to 99 percent, the filled one from 100.
            glyph = m_task.docsPercent < 100 ? taskIcon(TaskIcon::document, Theme::kYellow, 16)
                                             : taskIcon(TaskIcon::documentFilled, Theme::kSuccess, 16);
            action = m_actions.onDocs;
        } else if (entry.value == u"cancel"_s) {
            glyph = QIcon(listPixmap(ListIcon::block, Theme::kText, 16));
            action = m_actions.onCancel;
        } else if (entry.value == u"uncancel"_s) {
            glyph = QIcon(listPixmap(ListIcon::undo, Theme::kText, 16));
            action = m_actions.onUncancel;
        } else {
            glyph = taskIcon(TaskIcon::bin, Theme::kAccent, 16);
            action = m_actions.onDelete;
        }
        QAction *item = menu->addAction(glyph, entry.text);
        item->setData(entry.value);
        // The lambda holds its own copy of the callback and has the menu as its context, not the
        // card, so the entry still works if the card is deleted while the menu is open.
        connect(item, &QAction::triggered, menu, [action] { action(); });
    }
    // popup returns at once, without waiting for a choice, so the menu outlives this function and
    // frees itself when closed.
    menu->popup(globalPos);
}
