/*
 * Shows a month's salary sheet as one card per employee under a row of totals, and lets the
 * cashier pay a line, mark it paid or send the whole month back. load() reads the sheet into
 * m_read and rebuilds the cards; render() redraws the rest from m_read. An action asks its
 * questions first, then runs between begin() and end(), and a payment or a mark that went through
 * ends with a fresh load(). The screen can be destroyed during a wait, so each coroutine that goes
 * on to use it checks its QPointer first.
 */
#include "finance/cash_salary.h"

#include "core/ui/ask_question.h"
#include "core/ui/busy_controls.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_api.h"
#include "finance/cash_card.h"
#include "finance/cash_icons.h"
#include "finance/cash_salary_dialogs.h"
#include "finance/cash_text.h"
#include "finance/salary_detail.h"
#include "finance/salary_detail_dialog.h"
#include "shared/money.h"
#include "shared/signature_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A small caption over an amount.
QWidget *figure(QWidget *parent, const QString &caption, QLabel *value)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(styledLabel(caption, Theme::kTextSecondary, 11, true, box));
    // The caller makes the value label without a parent and may keep the pointer to change its
    // text later; from here on the box owns it.
    value->setParent(box);
    layout->addWidget(value);
    return box;
}

QPushButton *actionButton(const QString &text, const QPixmap &icon, const QColor &color, QWidget *parent,
                          const QString &name)
{
    auto *button = new QPushButton(QIcon(icon), text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // One colour serves both text and frame, and a disabled button takes the border colour for
    // both. The icon is a pixmap already drawn in its colour, so the style does not recolour it.
    button->setStyleSheet(
        u"QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; padding: 6px 12px; }"
        " QPushButton:disabled { color: %2; border-color: %2; }"_s.arg(Theme::css(color),
                                                                       Theme::css(Theme::kBorder)));
    return button;
}

ElidedLabel *nameLine(const QString &text, const QColor &color, int px, bool bold, const QString &name)
{
    // The label has no parent yet: it gets one when the layout it is put into joins the card's.
    auto *label = new ElidedLabel(text);
    label->setFont(Theme::bodyFont(px, bold ? QFont::Bold : QFont::Normal));
    label->setObjectName(name);
    setTextColor(label, color);
    return label;
}

} // namespace

CashSalaryScreen::CashSalaryScreen(const QString &actor, qint64 sheetId, QWidget *parent)
    : CashSheetPage(actor, sheetId, parent)
{
    QWidget *page = beginFrame(title());
    // One row while the window is wide enough; in a narrow one the button and the counts go under the sums
    // rather than cut their texts.
    auto *headerBox = new QWidget(page);
    auto *header = new FlowLayout(headerBox, 28);
    m_toPay = styledLabel(QString(), Theme::kText, 20, true, nullptr, u"sumToPay"_s);
    m_paid = styledLabel(QString(), Theme::kText, 20, true, nullptr, u"sumPaid"_s);
    m_left = styledLabel(QString(), Theme::kAccent, 20, true, nullptr, u"sumLeft"_s);
    const auto add = [header](QWidget *item, Qt::Alignment align = {}) {
        header->addWidget(item);
        header->setAlignment(item, align | Qt::AlignVCenter);
    };
    add(figure(headerBox, u"К ВЫПЛАТЕ"_s, m_toPay));
    add(figure(headerBox, u"ВЫДАНО"_s, m_paid));
    add(figure(headerBox, u"ОСТАЛОСЬ"_s, m_left));
    m_reject = actionButton(u"Вернуть табели на доработку"_s, CashIcons::undo(Theme::kOrange, 18),
                            Theme::kOrange, headerBox, u"reject"_s);
    // This replaces the whole style set by actionButton(), so the button loses its frame and
    // padding and reads as a coloured text.
    m_reject->setStyleSheet(
        u"QPushButton { color: %1; border: none; background: transparent; }"
        " QPushButton:disabled { color: %2; }"_s.arg(Theme::css(Theme::kOrange), Theme::css(Theme::kBorder)));
    connect(m_reject, &QPushButton::clicked, this, [this] { rejectAll(); });
    add(m_reject);
    // The nesting matters to render(): it climbs from m_closed to this box and from there to
    // headerBox to have both measured again. Another layer between them would make it reach the
    // wrong widget.
    auto *countsBox = new QWidget(headerBox);
    auto *counts = new QVBoxLayout(countsBox);
    counts->setContentsMargins(0, 0, 0, 0);
    m_closed = styledLabel(QString(), Theme::kTextSecondary, 13, false, countsBox, u"closedCount"_s);
    m_done = styledLabel(u"Зарплата за месяц выплачена полностью"_s, Theme::kSuccess, 13, true, countsBox,
                         u"allClosed"_s);
    counts->addWidget(m_closed, 0, Qt::AlignRight);
    counts->addWidget(m_done, 0, Qt::AlignRight);
    add(countsBox, Qt::AlignRight);
    auto *headerRow = new QVBoxLayout;
    headerRow->addWidget(headerBox);
    endFrame(headerRow, u"error"_s);
}

QString CashSalaryScreen::monthYear() const
{
    // The month is held to 0 to 12 before monthName() gets it, so a 14 is shown as month 12
    // instead of going past the names.
    return CashText::monthName(std::clamp<qint64>(sheet().month, 0, 12)) + u' ' +
           QString::number(sheet().year);
}

QString CashSalaryScreen::title() const
{
    // The month is the sheet's: none is named before it has read, and a sheet that did not read is not named
    // at all.
    if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        return {};
    return m_read.hasValue() ? u"Зарплата · "_s + monthYear() : u"Зарплата"_s;
}

const QList<CashSalaryRow> &CashSalaryScreen::rows() const
{
    // The result is a reference, so the empty case needs a list that outlives the call. With a
    // sheet read, the reference points into m_read and must not be kept across the next load().
    static const QList<CashSalaryRow> none;
    return m_read.hasValue() ? m_read->rows : none;
}

void CashSalaryScreen::begin()
{
    // This is a count and not a flag: with two actions out it is 2, and the end of one leaves 1.
    // Each begin() needs its end() on every path where the screen still exists.
    ++m_running;
    render();
}

void CashSalaryScreen::end()
{
    // The floor keeps an extra end() from leaving -1, which the next begin() would raise only to
    // 0.
    m_running = std::max(0, m_running - 1);
    render();
}

// Builds one line's card from the row as it was read. The click handlers keep their own copy of
// the row, since the list in m_read is replaced by a later load. The buttons are added to
// m_actions, through which render() switches them on and off.
QWidget *CashSalaryScreen::card(const CashSalaryRow &row)
{
    auto *card = new CashCard(nullptr, row.closed ? Theme::kSuccess : Theme::kBorder);
    card->setObjectName(u"salaryRow"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);

    // Only this upper part opens the detail. The buttons below are children of the card and not of
    // this area, so pressing one does not open it too.
    auto *upper = new CashClickArea([this, row] { openDetail(row); }, card);
    upper->setObjectName(u"detail"_s);
    auto *line = new QHBoxLayout(upper);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    // The name gives up its end in a narrow window, so the sums keep their columns inside the card.
    who->addWidget(nameLine(row.fio, row.closed ? Theme::kTextSecondary : Theme::kText, 15, true, u"fio"_s));
    if (!row.dept.isEmpty())
        who->addWidget(nameLine(row.dept, Theme::kTextSecondary, 12, false, u"dept"_s));
    line->addLayout(who, 1);
    const auto cell = [upper](const QString &caption, const Api::Read<double> &amount, const QColor &color,
                              const QString &name) {
        // One width for every card's figures, so the columns line up down the list.
        QWidget *box = figure(upper, caption, styledLabel(rubFull(amount), color, 15, true, nullptr, name));
        box->setFixedWidth(140);
        return box;
    };
    line->addWidget(cell(u"Начислено"_s, row.toPay, Theme::kText, u"toPay"_s));
    line->addWidget(cell(u"Выдано"_s, row.paid, Theme::kTextSecondary, u"paid"_s));
    // The remainder is accented when it did not read or is at least half a kopeck either way: 0.01
    // and -50 stand out, while a rounding leftover of 0.004 counts as nothing left.
    line->addWidget(cell(u"Остаток"_s, row.left,
                         !row.left || std::abs(*row.left) >= 0.005 ? Theme::kAccent : Theme::kTextSecondary,
                         u"left"_s));
    auto *chevron = new QLabel(upper);
    chevron->setPixmap(CashIcons::chevron(Theme::kTextSecondary, 18));
    line->addWidget(chevron);
    layout->addWidget(upper);

    // The unread case comes first, because the branches after it take the value out. A carry of
    // exactly 0 adds no line, and -1500 is shown as a debt of 1500 without the minus, since the
    // words already say it was withheld.
    if (!row.carryIn)
        layout->addWidget(styledLabel(u"Перенос с прошлого месяца: "_s + rubFull(row.carryIn),
                                      Theme::kTextSecondary, 13, false, card, u"carryIn"_s));
    else if (*row.carryIn > 0)
        layout->addWidget(styledLabel(u"Перенос с прошлого месяца: +"_s + rubFull(*row.carryIn),
                                      Theme::kSuccess, 13, false, card, u"carryIn"_s));
    else if (*row.carryIn < 0)
        layout->addWidget(styledLabel(u"Удержан долг сотрудника: "_s + rubFull(-*row.carryIn), Theme::kOrange,
                                      13, false, card, u"carryIn"_s));
    if (!row.note.isEmpty())
        layout->addWidget(styledLabel(row.note, Theme::kTextSecondary, 12, false, card, u"note"_s));
    if (row.closed)
        layout->addWidget(
            styledLabel(salaryClosedText(row), Theme::kSuccess, 13, false, card, u"closedLine"_s));

    auto *buttons = new QHBoxLayout;
    // A closed line offers no payout: its mark has to be taken off first, and the reload then
    // brings the button back.
    if (!row.closed) {
        auto *pay = actionButton(u"Выдать"_s, CashIcons::banknote(Theme::kAccent, 18), Theme::kAccent, card,
                                 u"pay"_s);
        // The local button is also called pay and hides the method, hence the explicit this.
        connect(pay, &QPushButton::clicked, this, [this, row] { this->pay(row); });
        buttons->addWidget(pay);
        m_actions << pay;
    }
    auto *mark = row.closed
                     ? actionButton(u"Снять отметку"_s, CashIcons::undo(Theme::kTextSecondary, 18),
                                    Theme::kTextSecondary, card, u"mark"_s)
                     : actionButton(u"Зарплата выплачена"_s, CashIcons::doubleTick(Theme::kSuccess, 18),
                                    Theme::kSuccess, card, u"mark"_s);
    // This is the screen's own close(row), which sets or removes the paid mark; it hides
    // QWidget::close() and does not shut the window.
    connect(mark, &QPushButton::clicked, this, [this, row] { close(row); });
    buttons->addWidget(mark);
    m_actions << mark;
    buttons->addStretch();
    layout->addLayout(buttons);
    return card;
}

void CashSalaryScreen::render()
{
    // Everything but the cards is brought up to date here, so begin() and end() can call it
    // without rebuilding the list. Asking title() again lets the month appear once the sheet has
    // read.
    m_titleBar->setTitle(title());
    // Nothing of a sheet that never read is drawn: its failure stands alone, with «Повторить».
    m_body->showRead(m_read);
    // The totals are added up from the lines, closed ones included. Amounts that did not read are
    // counted by unread(): with 100, 200 and one unread sum, that single line is enough to show
    // the remainder as unread.
    MoneyTotal toPay;
    MoneyTotal paid;
    int closed = 0;
    for (const auto &row : rows()) {
        toPay.add(row.toPay);
        paid.add(row.paid);
        closed += row.closed ? 1 : 0;
    }
    m_toPay->setText(toPay.rubFull());
    m_paid->setText(paid.rubFull());
    // A remainder of sums that left some amounts out would be a figure of nothing.
    m_left->setText(toPay.unread() + paid.unread() > 0
                        ? rubFull(Api::Read<double>())
                        : rubFull(CashText::kopeckDiff(toPay.sum(), paid.sum())));
    m_closed->setText(u"Закрыто: "_s + QString::number(closed) + u" из "_s + QString::number(rows().size()));
    // Whether the month is fully paid is taken from the answer and not worked out from the count
    // of closed lines.
    m_done->setVisible(m_read.hasValue() && m_read->allClosed);
    // The header's flow measures its boxes by sizes they learn of their labels one event turn per level, so a
    // screen opened narrow was drawn on one row while the grown sums needed two, and the counts ran past its
    // bottom: the boxes and the header are told at once, and the header wraps as it is first shown.
    for (QLabel *label : {m_toPay, m_paid, m_left, m_closed})
        label->parentWidget()->updateGeometry();
    m_closed->parentWidget()->parentWidget()->updateGeometry();
    // A refresh that failed keeps the lines shown and says why on the message line.
    const QString error =
        m_read.stage() == ReadStatus::Stage::FailedRefresh ? m_read.failure().words : QString();
    m_messageLabel->setText(error);
    m_messageLabel->setVisible(!error.isEmpty());
    // The screen keeps the focus of the button just pressed, so the list stays at the line acted on.
    setButtonsEnabled(QList<QPushButton *>{m_reject} + m_actions, !busy(), this);
}

QCoro::Task<> CashSalaryScreen::load()
{
    QPointer self(this);
    // Loads can overlap, for instance when two actions end close together. Each takes a ticket,
    // and an answer that is no longer the latest is dropped, so a slow old answer cannot overwrite
    // a newer one.
    const auto ticket = m_loads.take();
    const Api::Result<CashSalaryRead> read = co_await CashApi::salary(m_actor, m_sheetId);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // On a failed read the cards are left alone and render() tells of the failure.
    if (m_read.take(read) != ReadStatus::Stage::Shown) {
        render();
        co_return;
    }
    // The cards are rebuilt as a whole: each answer replaces every line.
    m_actions.clear();
    // The buttons were taken out of m_actions first, so render() cannot reach one that is about to
    // go. deleteLater() leaves a card alive until control is back in the event loop, in case one
    // of its buttons is still handling a click. The stretch at the end has no widget, only an item
    // to delete.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const auto &row : rows())
        m_cards->addWidget(card(row));
    // The stretch keeps a short list at the top; it is taken out with the cards on the next load.
    m_cards->addStretch();
    render();
}

// Pays one line in three steps: the sum, the signature, the sending. Leaving either dialog ends it
// with nothing sent. The row is taken by value because the coroutine outlives the click and
// possibly the card it came from.
QCoro::Task<> CashSalaryScreen::pay(CashSalaryRow row)
{
    QPointer self(this);
    const auto typed = co_await askSalaryPay(this, row);
    if (!self || !typed)
        co_return;
    // The kopecks serve the texts and the check of what was paid before; the request itself
    // carries the sum as it was typed.
    const auto kopecks = typedSum(*typed);
    if (!kopecks) {
        QToast::err(this, u"Введите сумму больше нуля"_s);
        co_return;
    }
    const QString amount = kopecksFull(*kopecks) + u" ₽"_s;
    const QStringList lines{u"Получает: "_s + row.fio, CashText::padSum(*kopecks)};
    const auto png = co_await askSignature(this, lines, u"Зарплата за "_s + monthYear());
    if (!self || !png)
        co_return;
    // The record names the line and not the sum: sheet 12 and employee 34 give "salary 12|34"
    // whatever is being paid.
    const QString record = u"salary %1|%2"_s.arg(m_sheetId).arg(row.empId);
    const Api::ActionKey key{u"cash.add"_s, record};
    begin();
    const QString actor = m_actor;
    const qint64 sheetId = m_sheetId;
    const qint64 empId = row.empId;
    const QString sum = *typed;
    const QString reason = u"Зарплата за "_s + monthYear();
    const QByteArray signPng = *png;
    std::optional<CashAdded> added;
    // The lambda works on copies and never touches the screen. It is itself a coroutine and reads
    // its captures from the lambda object, so that object has to live through the wait, as this
    // local does. The full reply goes out through added, because the result returned carries only
    // success or failure.
    const ActionSend send = [actor, sum, empId, reason, signPng, sheetId,
                             &added](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<CashAdded> reply =
            co_await CashApi::add(flight, actor, sum, empId, u"out"_s, reason, signPng, sheetId);
        if (reply)
            added = *reply;
        co_return reply.map([](const CashAdded &) {});
    };
    // Paid: the line shows the payout on top of what it showed paid before; a line whose paid sum did not
    // read cannot tell.
    Api::DoneLook look;
    const std::optional<qint64> paidBefore = row.paid ? kopecksOf(*row.paid) : std::nullopt;
    if (paidBefore) {
        // The look gets both the sum paid before and the one being paid: with 5000 ₽ already paid
        // and 2000 ₽ now, the line is expected to show 7000 ₽.
        const qint64 before = *paidBefore;
        const qint64 paying = *kopecks;
        look = CashApi::salaryPaidLook(actor, sheetId, empId, before, paying);
    }
    // The words may come when the screen is already gone, so the pointer is checked here as well.
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> paid = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // end() comes before the result is looked at, so a refusal gives the buttons back just as a
    // success does.
    end();
    if (!paid) {
        // A salary line tells the refusal alone: the desk's balance is not its business.
        if (paid.error().refused() && paid.error().code != QLatin1String(kActionUnderWayCode))
            QToast::err(this, CashApi::errorText(paid.error().code));
        else if (!paid.error().words.isEmpty())
            QToast::err(this, paid.error().words);
        co_return;
    }
    // A payout whose signature was not stored is still a payout, but the cashier must know the paper is
    // missing.
    if (added && added->signFailed)
        QToast::err(this, u"Выдано "_s + amount + u", но ПОДПИСЬ НЕ СОХРАНИЛАСЬ. Сообщите об этом."_s);
    else
        QToast::ok(this, u"Выдано "_s + amount);
    // The reload is started and not waited for; it runs on by itself after this coroutine ends.
    load();
}

QCoro::Task<> CashSalaryScreen::close(CashSalaryRow row)
{
    QPointer self(this);
    // The direction is settled by the row as its card showed it, before any wait, so the question,
    // the request and the final message all speak of the same change.
    const bool reopen = row.closed;
    const bool yes =
        reopen ? co_await askQuestion(this, u"Снять отметку о выплате?"_s,
                                      u"Строка снова станет открытой, перенос на следующий месяц "
                                      u"обнулится. Уже выданные деньги останутся в кассе как есть."_s,
                                      u"Да"_s, u"Назад"_s)
               : co_await askQuestion(this, u"Зарплата выплачена: "_s + row.fio + u"?"_s,
                                      salaryCloseText(row), u"Да"_s, u"Назад"_s);
    if (!self || !yes)
        co_return;
    begin();
    const QString actor = m_actor;
    const qint64 sheetId = m_sheetId;
    const qint64 empId = row.empId;
    // Setting and removing the mark share one key for a line, such as "12|34", so the two count as
    // the same action.
    const Api::ActionKey key{u"cash.salary.close"_s, u"%1|%2"_s.arg(sheetId).arg(empId)};
    std::optional<CashSalaryClosed> closed;
    const ActionSend send = [actor, sheetId, empId, reopen,
                             &closed](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<CashSalaryClosed> reply =
            co_await CashApi::salaryClose(flight, actor, sheetId, empId, reopen);
        if (reply)
            closed = *reply;
        co_return reply.map([](const CashSalaryClosed &) {});
    };
    // The look is told the state wanted afterwards: closed when marking, open when the mark is
    // taken off.
    const Api::DoneLook look = CashApi::salaryClosedLook(actor, sheetId, empId, !reopen);
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> reply = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    end();
    if (!reply) {
        if (!reply.error().words.isEmpty())
            QToast::err(this, reply.error().words);
        co_return;
    }
    // The closing of the month is announced only after a mark was set and the reply says that no
    // line is left open.
    if (!reopen && closed && closed->allClosed)
        QToast::ok(this, u"Все выплачены — зарплата за месяц закрыта"_s);
    load();
}

// Sends the month back in up to two rounds. The first never allows payouts to be wiped; if the
// answer asks about them, the cashier sees the lines concerned, and only a yes starts the second
// round with the wipe allowed.
QCoro::Task<> CashSalaryScreen::rejectAll()
{
    QPointer self(this);
    const auto reason = co_await askSalaryReturnReason(this);
    if (!self || !reason)
        co_return;
    // Year and month are fixed before anything is sent, so both rounds name the same month even if
    // the sheet is read again in between.
    const int year = int(sheet().year);
    const int month = int(sheet().month);
    begin();
    const QString why = *reason;
    std::optional<CashSalaryReturned> returned;
    Api::Result<> reply = co_await returnSalary(year, month, why, false, returned);
    if (!self)
        co_return;
    if (reply && returned && returned->wipeAsked) {
        // The screen is not held busy while the question is open. The pairs stay even: a no leaves
        // after this end(), and a yes begins again.
        end();
        const bool wipe = co_await askSalaryWipe(this, returned->paidLines, returned->paid);
        if (!self || !wipe)
            co_return;
        begin();
        // The first answer is dropped, or a second round without a reply would be taken for it
        // below.
        returned.reset();
        reply = co_await returnSalary(year, month, why, true, returned);
        if (!self)
            co_return;
    }
    end();
    // A success without a stored answer is treated like a failure: there is no count to report, so
    // the sheet is read again to show where it stands.
    if (!reply || !returned) {
        if (!reply && !reply.error().words.isEmpty())
            QToast::err(this, reply.error().words);
        load();
        co_return;
    }
    QString text = u"Возвращено участков: "_s + returned->count;
    const Api::Read<double> &wiped = returned->wiped;
    // A wiped sum that did not read is still mentioned, while one of up to half a kopeck counts as
    // none and is left out.
    if (!wiped || *wiped > 0.005)
        text += u", стёрто выдач на "_s + rubFull(wiped);
    QToast::ok(this, text);
    // The screen closes only if it is still on top; otherwise pop() would take away a screen
    // opened over it. Nothing of this object is used after that.
    if (auto *navigator = Navigator::of(this); navigator && navigator->top() == this)
        navigator->pop();
}

// No read tells a returned month from one never paid out: an answer that did not come is said so.
QCoro::Task<Api::Result<>> CashSalaryScreen::returnSalary(int year, int month, QString reason, bool wipePaid,
                                                          std::optional<CashSalaryReturned> &returned)
{
    // The caller waits for this coroutine, so the reference to its returned stays valid. Both
    // rounds share a key such as "2024-3", which does not tell whether wiping is allowed.
    const QString actor = m_actor;
    const Api::ActionKey key{u"cash.salary.reject"_s, u"%1-%2"_s.arg(year).arg(month)};
    const ActionSend send = [actor, year, month, reason, wipePaid,
                             &returned](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<CashSalaryReturned> reply =
            co_await CashApi::salaryReject(flight, actor, year, month, reason, wipePaid);
        if (reply)
            returned = *reply;
        co_return reply.map([](const CashSalaryReturned &) {});
    };
    const Api::DoneLook none;
    co_return co_await runAction(this, key, send, none);
}

QCoro::Task<> CashSalaryScreen::openDetail(CashSalaryRow row)
{
    QPointer self(this);
    // This only reads, yet it counts as an action while the answer is awaited. It ends before the
    // dialog opens, so the screen is not held busy while the detail is being looked at.
    begin();
    const Api::Result<SalaryDetail> detail = co_await CashApi::salaryDetail(m_actor, m_sheetId, row.empId);
    if (!self)
        co_return;
    end();
    if (!detail) {
        QToast::err(this, detail.error().words);
        co_return;
    }
    const QString month = CashText::monthName(std::clamp<qint64>(sheet().month, 0, 12));
    // The detail lives in this coroutine, so the dialog is waited for and not just started.
    co_await showSalaryDetail(this, *detail, row, month, int(sheet().year));
}
