/*
 * Shows one personnel request, for hiring or dismissal, and sends the user's steps on it. load()
 * reads the card into m_card, and refresh() rebuilds the whole body from it, so the step buttons
 * live only until the next rebuild. A step first asks for whatever it needs, then goes through
 * act(), which runs it under a key made of the action name and the request id. The
 * application-wide register of such keys decides whether the card is busy, so cards open on the
 * same request hold their buttons together. After each wait the coroutines check that the screen
 * still exists before touching it.
 */
#include "hr/hr_hire_card_screen.h"

#include "core/ui/ask_question.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "hr/hire_api.h"
#include "hr/hire_card_texts.h"
#include "hr/hire_log_rows.h"
#include "hr/hire_salary_dialog.h"
#include "hr/hire_stages_row.h"
#include "hr/hr_api.h"
#include "hr/hr_card_body.h"
#include "hr/hr_card_parts.h"
#include "hr/hr_hire_dialog.h"
#include "hr/hr_screen_kit.h"
#include "hr/hr_staff_api.h"
#include "hr/reason_dialog.h"
#include "shared/money.h"
#include "shared/q_date_picker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QLabel *coloured(const QString &text, const QColor &color, QWidget *parent, bool bold = false)
{
    auto *label = plainLabel(text, parent);
    label->setWordWrap(true);
    setTextColor(label, color);
    if (bold) {
        QFont weight; // only the weight is set: the rest follows the parent
        weight.setBold(true);
        label->setFont(weight);
    }
    return label;
}

} // namespace

HrHireCardScreen::HrHireCardScreen(const QString &email, qint64 requestId, QWidget *parent)
    : QWidget(parent), email(email), requestId(requestId)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title = new ScreenTitleBar(u"Заявка на приём"_s, this, {.bell = true, .elide = true});
    m_edit = hrTitleAction(HrIcon::Pencil, Theme::kText, u"Править заявку"_s, m_title);
    m_edit->setObjectName(u"edit"_s);
    connect(m_edit, &QToolButton::clicked, this, [this] { edit(); });
    m_cancel = hrTitleAction(HrIcon::Block, Theme::kAccent, u"Отозвать заявку"_s, m_title);
    m_cancel->setObjectName(u"withdraw"_s);
    connect(m_cancel, &QToolButton::clicked, this, [this] { cancel(); });
    m_title->addControl(m_edit);
    m_title->addControl(m_cancel);
    layout->addWidget(m_title);

    m_body = new HrCardBody(this);
    // load() does not switch the page by itself, so the retry shows the loading state first.
    connect(m_body, &LoadStatePage::retryRequested, this, [this] {
        m_body->showLoading();
        load();
    });
    layout->addWidget(m_body, 1);

    // Draws the state before the first answer: the general title, and neither the edit nor the
    // withdraw button.
    refresh();
    // A step out on this request, from this card or another one, holds its buttons.
    // The step may have been started by a card left since, which reloads nothing when it ends: the news held
    // back meanwhile is read here then.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        // The record in a key is the request id as decimal text, so id 57 is compared as "57". The
        // this-> is needed because the bare name here means the constructor's parameter, which the
        // lambda does not capture.
        if (key.record != QString::number(this->requestId))
            return;
        refresh();
        // load() clears the flag, so news held back during a step costs one read, however many
        // events came in.
        if (m_pushHeld && !isBusy())
            load();
    });
    // While a step is on its way an event is not acted on: the reload after the answer brings the card up to
    // date.
    hrLoadAndFollow(
        this,
        [this]() -> QCoro::Task<> {
            // While a step is out only the flag is set; the handler of Flights::changed above does
            // the read once the step has ended.
            if (!isBusy())
                co_await load();
            else
                m_pushHeld = true;
        },
        [this] { load(); });
}

QCoro::Task<> HrHireCardScreen::load()
{
    QPointer self(this);
    // Cleared before the read and not after it, so an event held back while the read is out sets
    // the flag again and is not lost.
    m_pushHeld = false;
    // Loads may overlap: a retry, an event and a finished step each start one. The ticket lets
    // only the newest answer through, so a slow older one cannot overwrite it.
    const auto ticket = m_loads.take();
    ++m_loadsStarted;
    Api::Result<HireCard> card = co_await HireApi::card(email, requestId);
    // The order matters: m_loads belongs to the screen and may be asked only once the screen is
    // known to exist.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Worked out before take(), which moves the answer away and changes m_card. A failed first
    // read is not reported here, as the body itself shows it.
    const bool refreshFailed = !card && m_card.hasValue();
    m_card.take(std::move(card));
    if (refreshFailed)
        showRefreshFailed(this, m_card.failure().kind);
    refresh();
}

void HrHireCardScreen::refresh()
{
    // A request that did not read names nobody, nor its kind.
    m_title->setTitle(m_card.hasValue() ? m_card->request.fio
                      : m_card.failed() ? QString()
                                        : u"Заявка на приём"_s);
    // A dismissal request gets no edit button even when the card says it may be edited.
    m_edit->setVisible(m_card.hasValue() && m_card->canEdit && !m_card->request.isFire());
    m_cancel->setVisible(m_card.hasValue() && m_card->canCancel);
    // The old buttons belong to the page about to be replaced. The pointers are cleared before
    // buildCard(), because buildActions() sets them again only when the user has a step to take.
    m_step = nullptr;
    m_reject = nullptr;
    if (m_card.hasValue())
        m_body->setContent(buildCard());
    else
        m_body->showRead(m_card);
}

QWidget *HrHireCardScreen::buildCard()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto *stagesPanel = hrFramedBox(Theme::kBorder, page);
    auto *stagesLayout = new QVBoxLayout(stagesPanel);
    stagesLayout->addWidget(new HireStagesRow(hireStages(m_card->request), stagesPanel));
    column->addWidget(stagesPanel);
    // The builders of banners, actions, signatures and log return null when they have nothing to
    // show, and a layout must not be given a null widget.
    if (QWidget *banners = buildBanners(page))
        column->addWidget(banners);
    column->addWidget(buildData(page));
    column->addWidget(buildPay(page));
    if (QWidget *actions = buildActions(page))
        column->addWidget(actions);
    if (QWidget *signatures = buildSignatures(page))
        column->addWidget(signatures);
    if (QWidget *log = buildLog(page))
        column->addWidget(log);
    column->addStretch(1);
    return page;
}

QWidget *HrHireCardScreen::buildBanners(QWidget *parent)
{
    const HireRequest &r = m_card->request;
    // The return notice stays while the request moves on, and gives way to the closing text once
    // the request is done.
    if (r.wasRejected() && !r.isDone()) {
        auto *box = hrFramedBox(Theme::kOrange, parent);
        box->setObjectName(u"rejectBanner"_s);
        auto *row = new QHBoxLayout(box);
        auto *icon = new QLabel(box);
        icon->setPixmap(hrIcon(HrIcon::Undo, Theme::kOrange).pixmap(18, 18));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->addWidget(
            coloured(u"Возвращена на предыдущий этап · "_s + hireNameOf(m_card->names, r.rejectBy),
                     Theme::kOrange, box, true));
        texts->addWidget(coloured(r.rejectReason, Theme::kText, box));
        row->addLayout(texts, 1);
        return box;
    }
    QString text;
    if (r.isDone())
        text = hireDoneText(r);
    else if (r.isCancelled())
        text = u"Заявка отозвана автором."_s;
    // A request still under way that was never sent back has no banner.
    if (text.isEmpty())
        return nullptr;
    auto *box = hrFramedBox(Theme::kBorder, parent);
    auto *row = new QHBoxLayout(box);
    auto *label = coloured(text, Theme::kText, box);
    label->setObjectName(r.isDone() ? u"doneBanner"_s : u"cancelledBanner"_s);
    row->addWidget(label);
    return box;
}

QWidget *HrHireCardScreen::buildData(QWidget *parent)
{
    const HireRequest &r = m_card->request;
    const auto orDash = [](const QString &text) { return text.isEmpty() ? u"—"_s : text; };
    QFrame *panel = hrCardPanel(u"Данные сотрудника"_s, parent);
    panel->setObjectName(u"dataPanel"_s);
    hrCardLine(panel, u"Фамилия, имя, отчество"_s, r.fio);
    hrCardLine(panel, u"Должность"_s, orDash(r.position));
    hrCardLine(panel, u"Участок"_s, r.dept.isEmpty() ? u"не задан"_s : r.dept);
    hrCardLine(panel, u"График работы"_s, r.scheduleShown());
    if (r.isFire())
        hrCardLine(panel, u"Дата увольнения"_s,
                   r.fireDate.isEmpty() ? u"—"_s : HrEmployee::showDate(r.fireDate));
    if (!r.razryad.isEmpty())
        hrCardLine(panel, u"Разряд"_s, r.razryad);
    hrCardLine(panel, u"Дата рождения"_s, HrEmployee::showDate(r.birthDate));
    hrCardLine(panel, u"Телефон"_s, orDash(r.phone));
    hrCardLine(panel, r.isOform() ? u"Фактически работает с"_s : u"Дата приёма"_s,
               HrEmployee::showDate(r.hireDate));
    hrCardLine(panel, u"Непосредственный руководитель"_s, r.chiefShown());
    hrCardLine(panel, r.isFire() ? u"Был оформлен официально"_s : u"Официальное трудоустройство"_s,
               r.official ? u"требуется"_s : u"не требуется"_s);
    // Three cases: no official employment at all, employment wanted but without a date yet, and a
    // known date. The date is looked at only when the request is official.
    QString officialDate = u"—   не трудоустроен официально"_s;
    if (r.official)
        officialDate =
            r.officialDate.isEmpty() ? u"—   ещё не оформлен в 1С"_s : HrEmployee::showDate(r.officialDate);
    hrCardLine(panel, u"Дата официального приёма"_s, officialDate);
    if (!r.note.isEmpty())
        hrCardLine(panel, u"Примечание"_s, r.note);
    return panel;
}

QWidget *HrHireCardScreen::buildPay(QWidget *parent)
{
    const HireRequest &r = m_card->request;
    // Leaves before any pay value is read, so the page built for such a user holds only the
    // notice.
    if (!m_card->seesPay)
        return hrPayHidden(u"Оплата труда по этой заявке скрыта. Её видят согласующий и тот, кто оформляет "
                           u"официальное трудоустройство."_s,
                           parent);
    QFrame *panel = hrCardPanel(u"Оплата труда"_s, parent);
    panel->setObjectName(u"payCard"_s);
    // Without a mode the rate is not shown, since its caption depends on whether it is per hour or
    // per month.
    if (r.payMode.isEmpty()) {
        hrCardNote(panel, u"Способ оплаты не указан."_s, Theme::kOrange);
    } else {
        const bool hourly = r.payMode == u"hour";
        hrCardLine(panel, u"Способ"_s, hourly ? u"Почасово"_s : u"Оклад"_s);
        hrCardLine(panel, hourly ? u"Ставка за час"_s : u"Оклад за месяц"_s, rubFull(r.rate));
    }
    // The test for an absent salary comes first, so the value is read only when there is one. A
    // salary of 40000 and an absent one both go to rubFull, while 0 shows as a dash.
    if (r.official)
        hrCardLine(panel, u"Официальная заработная плата"_s,
                   !r.officialSalary || *r.officialSalary > 0 ? rubFull(r.officialSalary) : u"—"_s);
    return panel;
}

QWidget *HrHireCardScreen::buildActions(QWidget *parent)
{
    const HireRequest &r = m_card->request;
    const auto label = hireStepLabel(r);
    // The label is optional and is dereferenced further down, so this check must stay ahead of the
    // button. A request without a label for its stage offers no actions.
    if (!m_card->canAct || r.isDone() || r.isCancelled() || !label)
        return nullptr;
    auto *box = hrFramedBox(Theme::kAccent, parent);
    box->setObjectName(u"actions"_s);
    auto *column = new QVBoxLayout(box);
    auto *caption = coloured(u"ЭТА ЗАЯВКА ЖДЁТ ВАШЕГО СОГЛАСОВАНИЯ"_s, Theme::kAccent, box);
    caption->setObjectName(u"actionCaption"_s);
    caption->setFont(Theme::captionFont(13));
    column->addWidget(caption);
    auto *hint = coloured(hireStageHint(r), Theme::kTextSecondary, box);
    hint->setObjectName(u"stageHint"_s);
    column->addWidget(hint);
    auto *row = new QHBoxLayout;
    // The busy state is fixed at the moment of building. The buttons come back to life because a
    // change in Flights rebuilds the card.
    m_step = new QPushButton(isBusy() ? u"Отправляю…"_s : *label, box);
    m_step->setObjectName(u"step"_s);
    m_step->setEnabled(!isBusy());
    m_step->setStyleSheet(
        u"QPushButton { background: %1; color: white; border-radius: 6px; padding: 8px 16px; "
        u"font-weight: bold; } QPushButton:disabled { background: %2; }"_s.arg(Theme::css(Theme::kAccent),
                                                                               Theme::css(Theme::kBorder)));
    connect(m_step, &QPushButton::clicked, this, [this] { doStep(); });
    m_reject = new QPushButton(u"Отклонить"_s, box);
    m_reject->setObjectName(u"reject"_s);
    m_reject->setEnabled(!isBusy());
    m_reject->setStyleSheet(
        u"QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; "
        u"padding: 8px 16px; background: transparent; }"_s.arg(Theme::css(Theme::kAccent)));
    connect(m_reject, &QPushButton::clicked, this, [this] { reject(); });
    row->addWidget(m_step);
    row->addWidget(m_reject);
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

QWidget *HrHireCardScreen::buildSignatures(QWidget *parent)
{
    const auto signatures = hireSignatures(m_card->request);
    if (signatures.isEmpty())
        return nullptr;
    QFrame *panel = hrCardPanel(u"Подписи"_s, parent);
    panel->setObjectName(u"signatures"_s);
    for (const auto &[label, mail] : signatures)
        hrCardLine(panel, label, hireNameOf(m_card->names, mail));
    return panel;
}

QWidget *HrHireCardScreen::buildLog(QWidget *parent)
{
    if (m_card->log.isEmpty())
        return nullptr;
    QFrame *panel = hrCardPanel(u"Ход согласования"_s, parent);
    panel->setObjectName(u"log"_s);
    QList<HireLogRows::Line> lines;
    lines.reserve(m_card->log.size());
    for (const HireLogEntry &entry : m_card->log) {
        // Trimming removes the separator when one side is empty: without a time, the two spaces in
        // front of the name disappear.
        const QString who = hireLogTime(entry.at) + u"  "_s + hireNameOf(m_card->names, entry.actor);
        lines.append({who.trimmed(), entry.details});
    }
    // Relies on hrCardPanel giving the panel a layout; the rows go under its title.
    panel->layout()->addWidget(new HireLogRows(std::move(lines), panel));
    return panel;
}

void HrHireCardScreen::snack(const QString &text)
{
    showMessage(this, text, {.time = MessageTime::kLong});
}

namespace {

// The steps of a request and its edit: one at a time, whichever card or dialog starts it.
const QStringList kSteps{u"hr.hire.approve"_s,       u"hr.hire.reject"_s,    u"hr.hire.cancel"_s,
                         u"hr.hire.official-done"_s, u"hr.hire.skud-done"_s, u"hr.hire.update"_s};

} // namespace

bool HrHireCardScreen::isBusy() const
{
    // Asks the shared register and not a flag of this screen, so a step sent from another card
    // counts too. A new action must be added to kSteps under the exact name given to act(), or the
    // buttons will not be held while it is out.
    const QString record = QString::number(requestId);
    return std::any_of(kSteps.cbegin(), kSteps.cend(), [&record](const QString &action) {
        return Api::Flights::instance().underWay({action, record});
    });
}

QCoro::Task<Api::Result<>> HrHireCardScreen::act(QString action, ActionSend send, Api::DoneLook look)
{
    QPointer self(this);
    // Checked again although the callers may have checked before: their dialogs stay open for a
    // while, and another step may have started meanwhile. The failure carries no words, so nothing
    // is shown for it.
    if (isBusy())
        co_return Api::fail(Api::Failure{}); // another step is out: its card says so
    const Api::ActionKey key{action, QString::number(requestId)};
    // Holds a guarded pointer, because the words may arrive after the user has left the card; they
    // are dropped then.
    const ActionTold told = [self](const QString &words) {
        if (self)
            self->snack(words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    // A failure without words stays silent here, but the caller still gets it and can tell it from
    // success.
    if (self && !answer && !answer.error().words.isEmpty())
        snack(answer.error().words);
    co_return answer;
}

QCoro::Task<> HrHireCardScreen::doStep()
{
    if (isBusy() || !m_card.hasValue())
        co_return;
    // A copy, since a reload during the waits below may replace m_card. The whole step works with
    // the request as it stood at the click.
    const HireRequest r = m_card->request;
    if (r.status == u"approval" || r.status == u"exec" || r.status == u"gen") {
        co_await approve();
        co_return;
    }
    QString date;
    // Only this kind of request asks for the day official work began; another request at the
    // "official" stage sends an empty date.
    if (r.isOform() && r.status == u"official") {
        QPointer self(this);
        const QDateTime now = QDateTime::currentDateTime();
        const QString title = u"Официально работает с"_s;
        const QDateTime first(QDate(1990, 1, 1), QTime(0, 0));
        // The calendar opens on today and reaches from 1990 to 365 days ahead, so a start already
        // agreed for the coming year can be entered.
        const QDateTime last = now.addDays(365);
        const auto picked = co_await pickDateDoubleClick(this, first, now, last, title);
        if (!self || !picked)
            co_return;
        date = HrEmployee::toIso(picked->date());
    }
    const QString actor = email;
    const qint64 id = r.id;
    // Takes the status held at the click, before the step is sent, and not whatever the card shows
    // by the time of the answer.
    const Api::DoneLook look = HireApi::movedLook(actor, id, r.status);
    if (r.status == u"official") {
        // Everything is captured by value, so the sending does not depend on the screen still
        // being there.
        const ActionSend send = [actor, id, date](Api::Flight &flight) {
            return HireApi::officialDone(flight, actor, id, date);
        };
        co_await sendStep(u"hr.hire.official-done"_s, send, look);
    } else if (r.status == u"skud") {
        // A status that none of the branches names sends nothing and leaves the card as it is.
        const ActionSend send = [actor, id](Api::Flight &flight) {
            return HireApi::skudDone(flight, actor, id);
        };
        co_await sendStep(u"hr.hire.skud-done"_s, send, look);
    }
}

QCoro::Task<> HrHireCardScreen::approve()
{
    // The caller must have made sure that the card has a value. doStep() does, and nothing is
    // awaited between its check and this copy.
    const HireRequest r = m_card->request;
    double amount = 0;
    // The official salary is asked for only at the "approval" stage of an official hiring. In the
    // other cases the amount goes out as 0, and closing the dialog sends nothing at all.
    if (r.status == u"approval" && r.official && !r.isFire()) {
        QPointer self(this);
        const auto salary = co_await OfficialSalaryDialog::ask(this, r.fio);
        if (!self || !salary)
            co_return;
        amount = *salary;
    }
    const QString actor = email;
    const ActionSend send = [actor, r, amount](Api::Flight &flight) {
        return HireApi::approve(flight, actor, r.id, r.status, amount);
    };
    const Api::DoneLook look = HireApi::movedLook(actor, r.id, r.status);
    co_await sendStep(u"hr.hire.approve"_s, send, look);
}

QCoro::Task<> HrHireCardScreen::sendStep(QString action, ActionSend send, Api::DoneLook look)
{
    QPointer self(this);
    // The answer is not looked at: the card is read again after a failure too, so the stage shown
    // is the one now on record. act() has already shown the failure's words.
    co_await act(action, send, look);
    if (self)
        load();
}

QCoro::Task<> HrHireCardScreen::reject()
{
    if (isBusy() || !m_card.hasValue())
        co_return;
    QPointer self(this);
    ReasonDialog::Options options{.title = u"Отклонить заявку"_s,
                                  .text = u"Укажите причину отклонения заявки"_s,
                                  .hint = u"Например: завышена ставка, согласуйте с директором"_s,
                                  .confirmLabel = u"Отклонить"_s,
                                  .shortMessage = u"Напишите причину — хотя бы коротко."_s};
    const auto reason = co_await ReasonDialog::ask(this, std::move(options));
    if (!self || !reason)
        co_return;
    const QString actor = email;
    const qint64 id = requestId;
    // The same text goes into the request and into the look built below, so the two must not drift
    // apart.
    const QString text = *reason;
    const ActionSend send = [actor, id, text](Api::Flight &flight) {
        return HireApi::reject(flight, actor, id, text);
    };
    const Api::DoneLook look = HireApi::rejectedLook(actor, id, text);
    const Api::Result<> answer = co_await act(u"hr.hire.reject"_s, send, look);
    // Unlike sendStep(), a failed rejection reloads nothing and leaves the card as it was.
    if (self && answer)
        load();
}

QCoro::Task<> HrHireCardScreen::cancel()
{
    QPointer self(this);
    const QString title = u"Отозвать заявку?"_s;
    const QString text =
        u"Заявка будет закрыта, согласование прекратится. Восстановить её нельзя — придётся создавать заново."_s;
    const QString yesLabel = u"Отозвать"_s;
    const QString noLabel = u"Нет"_s;
    // Asked before anything is sent; the busy check comes afterwards, inside act().
    const bool yes = co_await askBeforeWiping(this, title, text, yesLabel, noLabel);
    if (!self || !yes)
        co_return;
    const QString actor = email;
    const qint64 id = requestId;
    const ActionSend send = [actor, id](Api::Flight &flight) { return HireApi::cancel(flight, actor, id); };
    const Api::DoneLook look = HireApi::cancelledLook(actor, id);
    const Api::Result<> answer = co_await act(u"hr.hire.cancel"_s, send, look);
    if (!self || !answer)
        co_return;
    // A withdrawn request leaves nothing to do on this screen, so success closes it instead of
    // reloading. After a failure the screen stays open.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

QCoro::Task<> HrHireCardScreen::edit()
{
    if (!m_card.hasValue())
        co_return;
    QPointer self(this);
    auto *dialog = new HrHireDialog(email, m_card->request, m_card->seesPay, this);
    // The dialog deletes itself on closing, so its pointer must not be used after the wait; the
    // result comes from the awaited value.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, and the coroutine is what waits for the closing. The card is read
    // again only if the dialog was accepted.
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (self && result == QDialog::Accepted)
        load();
}
