/*
 * Shows the payouts of one advance sheet and runs the steps of paying a further one. load() reads
 * the sheet and then the employees, keeps both in members, and lets render() refresh the header
 * and message while rebuildCards() redraws the list. pay() walks through the dialog, the signature
 * and the sending, then starts a new load(). The coroutines here hold a QPointer to the screen and
 * check it after waiting, since the screen can be closed meanwhile.
 */
#include "finance/cash_sheet_screen.h"

#include "core/ui/clear_layout.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_api.h"
#include "finance/cash_card.h"
#include "finance/cash_employee_field.h"
#include "finance/cash_pay_dialog.h"
#include "finance/cash_screen_frame.h"
#include "finance/cash_sign_viewer.h"
#include "finance/cash_text.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "shared/money.h"
#include "shared/signature_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The labels, the staff line and the button are created between beginFrame() and endFrame():
// endFrame() already calls render() and load(), and both use these pointers, which have no initial
// value in the header.
CashSheetScreen::CashSheetScreen(const QString &actor, qint64 sheetId, QWidget *parent)
    : CashSheetPage(actor, sheetId, parent)
{
    QWidget *page = beginFrame(title());
    auto *header = new QHBoxLayout;
    m_totalLabel = addCashBigSum(header, u"ВЫДАНО ПО ВЕДОМОСТИ"_s, u"total"_s, page);
    header->addSpacing(24);
    m_count = styledLabel(QString(), Theme::kTextSecondary, 14, false, page, u"count"_s);
    header->addWidget(m_count, 0, Qt::AlignBottom);
    header->addSpacing(24);
    // The people to pay did not read: said in the header, beside the action it keeps away, so that the
    // payouts keep their room.
    m_staffFailed = new ReadFailedLine(page, u"staffFailed"_s, u"staffRetry"_s);
    connect(m_staffFailed, &ReadFailedLine::retryRequested, this, [this] { load(); });
    header->addWidget(m_staffFailed, 1, Qt::AlignBottom);
    header->addStretch();
    m_pay = new QPushButton(u"Выдать аванс"_s, page);
    m_pay->setObjectName(u"pay"_s);
    m_pay->setMinimumHeight(40);
    m_pay->setCursor(Qt::PointingHandCursor);
    connect(m_pay, &QPushButton::clicked, this, [this] { pay(); });
    header->addWidget(m_pay);
    endFrame(header, u"message"_s);
    // A payout made from a screen of this sheet closed since holds this one's button until it is over.
    followFlights(
        this, [this](const Api::ActionKey &key) { return isPayout(key); }, [this] { render(); });
}

// Matches by the start of the record that pay() builds. The bar closes the number, so sheet 7
// looks for "sheet 7|" and does not take a payout of "sheet 70|" for its own.
bool CashSheetScreen::isPayout(const Api::ActionKey &key) const
{
    return key.action == u"cash.add"_s && key.record.startsWith(u"sheet %1|"_s.arg(m_sheetId));
}

bool CashSheetScreen::paying() const
{
    return Api::Flights::instance().anyUnderWay([this](const Api::ActionKey &key) { return isPayout(key); });
}

QString CashSheetScreen::title() const
{
    // A sheet that did not read is not named, not even by its kind.
    if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        return {};
    // Until the first read arrives, or when the sheet comes without a name, the title gives the
    // kind alone and leaves the month out.
    if (!m_read.hasValue() || !m_read->named)
        return u"Ведомость авансов"_s;
    return u"Ведомость авансов · "_s + m_read->month;
}

// Returns a reference, so the empty case needs a static list to refer to. Do not hold the
// reference across a load(), which can replace the payouts.
const QList<CashOp> &CashSheetScreen::rows() const
{
    static const QList<CashOp> none;
    return m_read.hasValue() ? m_read->payouts : none;
}

QWidget *CashSheetScreen::rowCard(const CashOp &row)
{
    auto *card = new CashCard;
    card->setObjectName(u"payout"_s);
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(16, 12, 16, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(styledLabel(row.empFio, Theme::kText, 15, true, card, u"empFio"_s));
    const QString &receiver = row.receiverFio;
    if (!receiver.isEmpty())
        texts->addWidget(
            styledLabel(u"получил за него: "_s + receiver, Theme::kOrange, 13, false, card, u"receiver"_s));
    texts->addWidget(styledLabel(CashText::when(row.createdAt) + u"   ·   выдал: "_s +
                                     cashNameOf(m_read->names, row.createdBy),
                                 Theme::kTextSecondary, 12, false, card, u"when"_s));
    line->addLayout(texts, 1);
    auto *right = new QVBoxLayout;
    const Api::Read<double> &amount = row.amount;
    // The minus goes only before an amount that read; otherwise rubFull() gets the unread value
    // itself and supplies the text.
    right->addWidget(styledLabel(amount ? u"− "_s + rubFull(*amount) : rubFull(amount), Theme::kAccent, 17,
                                 true, card, u"amount"_s),
                     0, Qt::AlignRight);
    if (row.hasSign) {
        auto *sign = new QPushButton(u"Подпись"_s, card);
        sign->setObjectName(u"sign"_s);
        sign->setCursor(Qt::PointingHandCursor);
        // The id and the title are copied for the click handler, because `row` refers into m_read
        // and a later load() can replace it while the button still exists.
        const qint64 id = row.id;
        const QString signTitle = u"Аванс · "_s + row.empFio + u" · "_s + rubFull(amount);
        connect(sign, &QPushButton::clicked, this,
                [this, id, signTitle] { showCashSignature(this, signTitle, m_actor, id); });
        right->addWidget(sign, 0, Qt::AlignRight);
    } else {
        right->addWidget(styledLabel(u"без подписи"_s, Theme::kOrange, 12, false, card, u"noSign"_s), 0,
                         Qt::AlignRight);
    }
    line->addLayout(right);
    return card;
}

void CashSheetScreen::render()
{
    // Set before the early return, so that the title also follows a first read that failed.
    m_titleBar->setTitle(title());
    // Nothing of a sheet that never read is drawn: its failure stands alone, with «Повторить».
    m_body->showRead(m_read);
    if (!m_read.hasValue())
        return;
    m_totalLabel->setText(rubFull(m_read->total));
    m_count->setText(u"Выдач: "_s + QString::number(rows().size()));
    m_pay->setVisible(m_read->canManage);
    // No one to pay before the people have read.
    showUnderWay(m_pay, paying(), m_employees.has_value());
    m_messageLabel->setText(m_message);
    m_messageLabel->setVisible(!m_message.isEmpty());
}

// Kept apart from render(), which also runs when a payout starts or ends or a message changes; the
// cards change only when a sheet has been read.
void CashSheetScreen::rebuildCards()
{
    clearLayout(m_cards);
    for (const CashOp &row : rows())
        m_cards->addWidget(rowCard(row));
    if (rows().isEmpty()) {
        auto *empty = styledLabel(u"По этой ведомости пока никому не выдавали."_s, Theme::kTextSecondary, 14,
                                  false, nullptr, u"empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        m_cards->addWidget(empty);
    }
    // The stretch takes the spare height, so that a few cards stay at the top instead of spreading
    // out.
    m_cards->addStretch();
}

QCoro::Task<> CashSheetScreen::load()
{
    QPointer self(this);
    // Loads can overlap: the constructor, a change of the cash desk, a retry and a finished payout
    // all start one. Each takes a ticket, and after either wait an older load gives up, so a late
    // answer cannot overwrite a newer one.
    const auto ticket = m_loads.take();
    const Api::Result<CashSheetRead> read = co_await CashApi::sheet(m_actor, m_sheetId);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    const Api::Result<HrStaff> staff = co_await HrApi::employees(m_actor);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // A failed read keeps the sheet shown and says so; with none shown its words stand in its place.
    const bool refreshFailed = !read && m_read.hasValue();
    // The cards are rebuilt from a read that came; one that failed leaves them as they are.
    if (m_read.take(read) == ReadStatus::Stage::Shown)
        rebuildCards();
    // Told only when an earlier sheet is still on view; a failed first read is shown by the body
    // in render().
    if (refreshFailed)
        showRefreshFailed(this, m_read.failure().kind);
    // A failed staff read keeps the people of the last good one for the payout dialog.
    if (staff) {
        m_employees = staff->items;
        m_staffFailed->hide();
    } else {
        m_staffFailed->say(HrApi::staffFailure(staff.error()));
    }
    render();
}

// Does nothing until both the people and the sheet have read, or while a payout on this sheet is
// under way. Cancelling the dialog or the signature ends it with nothing sent.
QCoro::Task<> CashSheetScreen::pay()
{
    QPointer self(this);
    if (!m_employees || !m_read.hasValue() || paying())
        co_return;
    // A copy, because a load() that finishes while the dialog is open can replace m_employees, and
    // the names below must come from the list the dialog offered.
    const QList<HrEmployee> employees = *m_employees;
    const auto result = co_await askAdvancePay(this, employees);
    if (!self || !result)
        co_return;
    const QString fio = CashEmployeeField::fioOf(employees, result->empId);
    // A taker is named only when someone else collects the money: with empId 5, a receiverId of 0
    // or 5 leaves this empty, and both the signature lines and the reason go without it.
    const QString taker = result->receiverId >= 1 && result->receiverId != result->empId
                              ? CashEmployeeField::fioOf(employees, result->receiverId)
                              : QString();
    const QString month = m_read->month;
    QStringList lines{u"Аванс за: "_s + fio};
    if (!taker.isEmpty())
        lines << u"Получает за него: "_s + taker;
    // The dialog let only an amount above zero through.
    lines << CashText::padSum(typedSum(result->amount).value_or(0));
    const auto png = co_await askSignature(this, lines, u"Аванс за "_s + month);
    if (!self || !png)
        co_return;
    QString reason = u"Аванс за "_s + month;
    if (!taker.isEmpty())
        reason += u", получил "_s + taker;
    // For sheet 7 and employee 12 this gives "sheet 7|12|" and then the reason. isPayout() depends
    // on this beginning, so the two must change together. The reason is filled in last, so a
    // percent sign in a name is not taken for a placeholder.
    const QString record = u"sheet %1|%2|%3"_s.arg(m_sheetId).arg(result->empId).arg(reason);
    const Api::ActionKey key{u"cash.add"_s, record};
    m_message.clear();
    const QString actor = m_actor;
    const qint64 sheetId = m_sheetId;
    const QString amount = result->amount;
    const qint64 empId = result->empId;
    const qint64 receiverId = result->receiverId;
    const QByteArray signPng = *png;
    std::optional<CashAdded> added;
    // The action's result carries no value, so the reply's details leave through `added`, a local
    // of this coroutine, which waits for runAction() below. It stays empty unless a reply has
    // read.
    const ActionSend send = [this, actor, amount, empId, reason, signPng, sheetId, receiverId,
                             &added](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        render(); // the payout is out from here on
        const Api::Result<CashAdded> reply = co_await CashApi::add(flight, actor, amount, empId, u"out"_s,
                                                                   reason, signPng, sheetId, receiverId);
        if (reply)
            added = *reply;
        co_return reply.map([](const CashAdded &) {});
    };
    // Paid: the sheet holds a payout of this reason that it did not hold before.
    QSet<qint64> known;
    // Gathered before sending, from the payouts last read, so that the new one cannot be among the
    // known ids.
    for (const CashOp &op : rows())
        known.insert(op.id);
    const Api::DoneLook look = CashApi::advancePaidLook(actor, sheetId, reason, known);
    const ActionTold told = [self](const QString &words) {
        if (self) {
            self->m_message = words;
            self->render();
        }
    };
    const Api::Result<> paid = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // Clears what `told` may have put on the message line during the run; a failure then puts its
    // own words there.
    m_message.clear();
    if (!paid) {
        m_message = paid.error().words;
        render();
        co_return;
    }
    render();
    if (added && added->signFailed)
        QToast::err(this, u"Аванс выдан, но ПОДПИСЬ НЕ СОХРАНИЛАСЬ. Сообщите об этом."_s);
    else
        QToast::ok(this, u"Аванс выдан"_s);
    // Not awaited: the new payout's card appears when this read arrives.
    load();
}
