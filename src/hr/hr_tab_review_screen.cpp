/*
 * Shows the time sheets waiting for a signature, grouped by stage, and lets the user sign a month
 * at once, load a card payout file, open a sheet or unfold its pay. Data goes one way: load() puts
 * the server's list into m_data, refresh() has body() build the page from it, and clicks start
 * coroutines that lead back to refresh(). What is unfolded, read or failed is kept by sheet id in
 * m_expanded, m_lines and m_linesFailed, so it outlives the rebuilt widgets. The coroutines can
 * outlive the screen, so after a wait a QPointer is checked before members are touched.
 */
#include "hr/hr_tab_review_screen.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/ask_question.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/first_show.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/tinted_pill.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "core/ui/vertical_scroll.h"
#include "hr/hr_api.h"
#include "hr/hr_card_pay_dialog.h"
#include "hr/hr_icons.h"
#include "hr/hr_tab_api.h"
#include "hr/hr_tab_pay_table.h"
#include "hr/hr_tab_review_rules.h"
#include "hr/hr_tab_screen.h"
#include "shared/click_frame.h"
#include "shared/money.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QPushButton *textButton(const QString &text, const QColor &color, const QIcon &icon, QWidget *parent,
                        int px = 13)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::bodyFont(px, QFont::Medium));
    button->setStyleSheet(u"QPushButton{color:%1;border:none;padding:4px 8px;background:transparent;}"
                          "QPushButton:hover{background:%2;border-radius:6px;}"
                          "QPushButton:disabled{color:%3;}"_s.arg(Theme::css(color),
                                                                  Theme::css(Theme::kSurfaceHover),
                                                                  Theme::css(Theme::kBorder)));
    setTextColor(button, color);
    return button;
}

QLabel *wrapped(const QString &text, const QColor &color, int px, QWidget *parent, const QString &name = {},
                QFont::Weight weight = QFont::Normal)
{
    auto *label = plainLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(px, weight));
    setTextColor(label, color);
    return label;
}

// The screen's actions, one out at a time from this screen or one closed since.
const QStringList kReviewActions{u"hr.tab.sign-all"_s, u"hr.card-pay.load"_s};

} // namespace

HrTabReviewScreen::HrTabReviewScreen(const QString &actorEmail, QWidget *parent)
    : QWidget(parent), actorEmail(actorEmail)
{
    setObjectName(u"hrTabReviewScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar(u"Табели на проверке"_s, this);
    m_refresh = new QToolButton(bar);
    m_refresh->setObjectName(u"refresh"_s);
    m_refresh->setToolTip(u"Обновить"_s);
    m_refresh->setIcon(hrIcon(HrIcon::Refresh, Theme::kText, 20));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    bar->addControl(m_refresh);
    layout->addWidget(bar);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    // The scroll area has to be the first widget of the stack: refresh() keeps index 0 and clears
    // away everything after it.
    m_scroll = verticalScroll(this);
    m_scroll->setObjectName(u"reviewList"_s);
    m_stack->addWidget(m_scroll);
    // A signing or a payout load out from a screen closed since holds this one back until it is over.
    followNamed(this, kReviewActions, [this] { refresh(); });
    // refresh() uses m_refresh, m_stack and m_scroll, so all three must exist by now. The request
    // itself waits until the screen is first shown.
    refresh();
    onFirstShow(this, [this] { load(); });
}

QCoro::Task<> HrTabReviewScreen::load(bool silent)
{
    QPointer self(this);
    // A silent read (back from a sheet) does not hold the «Обновить» button.
    if (!silent) {
        m_data.asked();
        refresh();
    }
    const Api::Result<HrTabPending> answer = co_await TabApi::pending(actorEmail);
    if (!self)
        co_return;
    // Worked out before take() changes m_data: it tells whether a list was there when the read
    // failed. With no list, body() gives the reason on the page itself.
    const bool refreshFailed = !answer && m_data.hasValue();
    m_data.take(answer);
    if (refreshFailed)
        showRefreshFailed(this, m_data.failure().kind);
    refresh();
}

bool HrTabReviewScreen::isBusy() const
{
    // m_matching covers the earlier part of a payout load, the staff read and the parsing, when no
    // action is under way by name yet.
    return m_matching || namedUnderWay(kReviewActions);
}

void HrTabReviewScreen::setMatching(bool matching)
{
    m_matching = matching;
    refresh();
}

// Rebuilds the page from the current state. Call it after a change to m_data, m_expanded, m_lines,
// m_linesFailed or m_matching: the widgets are not bound to these and show the change only once
// built anew.
void HrTabReviewScreen::refresh()
{
    m_refresh->setEnabled(!m_data.underWay());
    // Read before body() swaps the list's content, since setWidget() there puts the scroll bar
    // back to the top.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    QWidget *next = body();
    // The list keeps its place across rebuilds; the other pages are made anew each time.
    while (m_stack->count() > 1) {
        QWidget *old = m_stack->widget(1);
        m_stack->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (next != m_scroll)
        m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    // The new content may be laid out only once the event loop runs again; until then a position
    // beyond the bar's old range would be cut. With m_scroll as the context, the call is dropped
    // if the list is gone by then.
    if (next == m_scroll)
        QTimer::singleShot(
            0, m_scroll, [scroll = m_scroll, scrolled] { scroll->verticalScrollBar()->setValue(scrolled); });
}

QWidget *HrTabReviewScreen::center(const QString &text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    auto *label = wrapped(text, Theme::kTextSecondary, 14, page, u"center"_s);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1, Qt::AlignCenter);
    return page;
}

// Tries the outcomes in a fixed order: spinner, failure, empty list, sheets. m_data->items may be
// read only past the hasValue() check. The first three return a new page, the last returns the
// lasting m_scroll with new content, which is how refresh() tells them apart.
QWidget *HrTabReviewScreen::body()
{
    // Sheets shown stay through their refresh; only a list not shown yet waits behind the spinner.
    if (m_data.stage() == ReadStatus::Stage::Reading) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new Spinner(32, page), 0, Qt::AlignCenter);
        page->setObjectName(u"loading"_s);
        return page;
    }
    if (!m_data.hasValue())
        return center(
            m_data.failure().code == u"no_permission"
                ? u"Раздел вам не открыт.\n\nДоступ даёт право «Табели на проверке» либо любое из трёх "
                  "прав подписи табеля. Обратитесь к администратору."_s
            : m_data.failure().answered()
                ? u"Список не загрузился.\n\n"_s + failedReadTitle(m_data.failure().kind) +
                      u". Нажмите «Обновить» вверху справа."_s
                : u"Список не загрузился.\n\nПроверьте связь и нажмите «Обновить» вверху справа."_s);
    if (m_data->items.isEmpty())
        return center(
            u"Сейчас на проверке нет ни одного табеля.\n\nОни появляются здесь, как только начальник "
            "участка нажимает «Табель готов»."_s);
    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(20, 16, 20, 24);
    list->setSpacing(10);
    if (m_data->viewOnly)
        list->addWidget(viewOnlyNote(content));
    // Blocks follow the order of the route, while rows inside a block keep the order of the
    // answer. A stage with no sheets gets no header, and a sheet whose status is none of these
    // stages is not drawn.
    for (const QString &stage : hrReviewStages()) {
        const QList<HrTabPendingRow> rows = hrReviewSheetsAt(m_data->items, stage);
        if (rows.isEmpty())
            continue;
        list->addWidget(stageHeader(stage, int(rows.size()), content));
        for (const HrTabPendingRow &row : rows)
            list->addWidget(card(row, content));
    }
    list->addStretch(1);
    // Taken out first because setWidget() would delete the old content at once, while the click of
    // a button inside it may still be running: togglePay() can call refresh() straight from such a
    // click. deleteLater() puts the deletion off until the event loop runs again.
    QWidget *old = m_scroll->takeWidget();
    if (old)
        old->deleteLater();
    m_scroll->setWidget(content);
    return m_scroll;
}

QWidget *HrTabReviewScreen::viewOnlyNote(QWidget *parent)
{
    auto *note = new QWidget(parent);
    note->setObjectName(u"viewOnlyNote"_s);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 4);
    auto *eye = new QLabel(note);
    eye->setPixmap(hrIcon(HrIcon::Eye, Theme::kTextSecondary, 18).pixmap(18, 18));
    row->addWidget(eye);
    row->addWidget(
        wrapped(u"Только просмотр: подписывать табели вам не разрешено."_s, Theme::kTextSecondary, 13, note),
        1);
    return note;
}

// The stage's name and figures at the left and its buttons at the right end, on one line while the window is
// wide enough; in a narrow one the buttons move under the name, still at the right end.
QWidget *HrTabReviewScreen::stageHeader(const QString &stage, int count, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(u"stage_"_s + stage);
    auto *flow = new FlowLayout(header, 10);
    flow->setContentsMargins(0, 12, 0, 2);
    auto *lead = new QWidget(header);
    auto *row = new QHBoxLayout(lead);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *name = plainLabel(hrReviewStageName(stage).toUpper(), lead);
    name->setFont(Theme::captionFont(15));
    setTextColor(name, Theme::kText);
    row->addWidget(name);
    auto *number = plainLabel(QString::number(count), lead);
    number->setObjectName(u"count"_s);
    number->setFont(Theme::bodyFont(13, QFont::Bold));
    setTextColor(number, Theme::kTextSecondary);
    row->addWidget(number);
    const QString total = hrReviewStageTotal(m_data->items, stage);
    if (!total.isEmpty()) {
        auto *label = plainLabel(total, lead);
        label->setObjectName(u"stageTotal"_s);
        label->setFont(Theme::bodyFont(13, QFont::Bold));
        setTextColor(label, Theme::kText);
        row->addWidget(label);
    }
    flow->addWidget(lead);
    flow->setAlignment(lead, Qt::AlignVCenter);
    auto *end = new QWidget(header);
    auto *buttons = new QHBoxLayout(end);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    cardPayButtons(stage, buttons, end);
    signAllButtons(stage, buttons, end);
    // Both calls may add nothing, for instance at a later stage where the user can sign no sheet.
    // The holder is then deleted before the flow gets it, so no empty item takes up room.
    if (buttons->isEmpty()) {
        delete end;
        return header;
    }
    flow->addWidget(end);
    flow->setAlignment(end, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

void HrTabReviewScreen::signAllButtons(const QString &stage, QHBoxLayout *row, QWidget *parent)
{
    for (const HrTabYearMonth when : hrReviewSignAllMonths(m_data->items, stage)) {
        auto *button = textButton(u"Подписать все за "_s + hrReviewMonthName(when.month), Theme::kAccent,
                                  hrIcon(HrIcon::DoubleTick, Theme::kAccent, 18), parent);
        button->setObjectName(u"signAll"_s);
        // The buttons of a stage share one object name; the year and month properties tell them
        // apart.
        button->setProperty("year", when.year);
        button->setProperty("month", when.month);
        showUnderWay(button, namedUnderWay(kReviewActions), !m_matching);
        connect(button, &QPushButton::clicked, this,
                [this, when, stage] { signAll(when.year, when.month, stage); });
        row->addWidget(button);
    }
}

void HrTabReviewScreen::cardPayButtons(const QString &stage, QHBoxLayout *row, QWidget *parent)
{
    // Payouts are offered only for months with a sheet at technical check, the first stage. Unlike
    // sign-all, a sheet the user may not sign still brings its month a button.
    if (stage != u"check" || m_data->viewOnly)
        return;
    for (const HrTabYearMonth when : hrReviewCardPayMonths(m_data->items)) {
        auto *button =
            textButton(u"Выплаты на карту за "_s + hrReviewMonthName(when.month), Theme::kTextSecondary,
                       hrIcon(HrIcon::Upload, Theme::kTextSecondary, 18), parent);
        button->setObjectName(u"cardPay"_s);
        button->setProperty("year", when.year);
        button->setProperty("month", when.month);
        showUnderWay(button, namedUnderWay(kReviewActions), !m_matching);
        connect(button, &QPushButton::clicked, this, [this, when] { loadCardPay(when.year, when.month); });
        row->addWidget(button);
    }
}

QWidget *HrTabReviewScreen::card(const HrTabPendingRow &row, QWidget *parent)
{
    // The click handlers keep the id, not the row: row lives in a list local to body(), which is
    // gone by the time of a click.
    const qint64 id = row.sheet.id;
    auto *box = new ClickFrame([this, id] { open(id); }, parent);
    box->setObjectName(u"sheet_"_s + QString::number(id));
    // The #name selector keeps the border and background to the frame; without it the labels
    // inside would take them too. So the object name has to be set first: id 17 gives "#sheet_17".
    box->setStyleSheet(u"#%1{background:%2;border:1px solid %3;border-radius:10px;}"_s.arg(
        box->objectName(), Theme::css(Theme::kSurface),
        Theme::css(row.canSign ? Theme::kAccent : Theme::kBorder)));
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(14, 10, 14, 10);
    lines->setSpacing(4);

    auto *titleRow = new QHBoxLayout;
    auto *title = plainLabel(row.sheet.dept + u" · "_s + hrReviewMonthName(row.sheet.month) + u" "_s +
                                 QString::number(row.sheet.year),
                             box);
    title->setObjectName(u"title"_s);
    title->setFont(Theme::bodyFont(15, QFont::Bold));
    setTextColor(title, Theme::kText);
    titleRow->addWidget(title, 1);
    if (row.canSign) {
        QWidget *chip = tintedPill(u"ВАША ПОДПИСЬ"_s, Theme::kAccent, 11, {}, box);
        chip->setObjectName(u"yourSign"_s);
        titleRow->addWidget(chip);
    }
    lines->addLayout(titleRow);

    lines->addWidget(wrapped(u"Сдал: "_s + (row.sheet.readyBy.isEmpty() ? u"—"_s : row.sheet.readyBy),
                             Theme::kTextSecondary, 13, box, u"readyBy"_s));
    if (!row.waitDepts.isEmpty())
        lines->addWidget(wrapped(u"Ждём табели: "_s + row.waitDepts.join(u", "_s), Theme::kOrange, 13, box,
                                 u"waitDepts"_s));
    // Zero people stands for no saved calculation: paySum is then left out even if it holds a
    // number, and there is nothing to unfold.
    if (row.payCount != 0)
        lines->addWidget(wrapped(u"Начислено: "_s + moneyFull(row.paySum) + u" руб. · человек: "_s +
                                     QString::number(row.payCount),
                                 Theme::kText, 13, box, u"pay"_s, QFont::DemiBold));
    else
        lines->addWidget(wrapped(u"Расчёт не сохранён — табель сдавали до появления расчёта"_s,
                                 Theme::kOrange, 13, box, u"pay"_s));
    if (row.payCount > 0) {
        const bool expanded = m_expanded.contains(id);
        auto *toggle = textButton(
            expanded ? u"Свернуть расчёт"_s : u"Показать по людям"_s, Theme::kTextSecondary,
            hrIcon(expanded ? HrIcon::ChevronUp : HrIcon::ChevronDown, Theme::kTextSecondary, 14), box, 12);
        toggle->setObjectName(u"togglePay"_s);
        connect(toggle, &QPushButton::clicked, this, [this, id] { togglePay(id); });
        lines->addWidget(toggle, 0, Qt::AlignLeft);
        if (expanded)
            lines->addWidget(payTable(id, box));
    }
    return box;
}

// Two maps hold the state of a sheet's lines: an entry in m_linesFailed is a failed read, one in
// m_lines a finished read, perhaps empty, and none in either a read still out. Failures are looked
// up first, so readPay() has to drop the old one before a retry, or it would hide «Загружаю…».
QWidget *HrTabReviewScreen::payTable(qint64 sheetId, QWidget *parent)
{
    if (const auto failed = m_linesFailed.constFind(sheetId); failed != m_linesFailed.cend()) {
        // Why, and «Повторить», which reads the lines again.
        auto *line = new ReadFailedLine(parent, u"payState"_s, u"payRetry"_s);
        line->say(u"Расчёт не загрузился. "_s + failed->words);
        connect(line, &ReadFailedLine::retryRequested, this, [this, sheetId] { readPay(sheetId); });
        return line;
    }
    const auto found = m_lines.constFind(sheetId);
    if (found == m_lines.cend())
        return wrapped(u"Загружаю…"_s, Theme::kTextSecondary, 13, parent, u"payState"_s);
    if (found->isEmpty())
        return wrapped(u"Расчёт пуст."_s, Theme::kTextSecondary, 13, parent, u"payState"_s);
    return new HrTabPayTable(*found, parent);
}

// Asks, sends one request for the whole month and stage, tells the outcome and reads the list
// again. stage is taken by value because the caller's text belongs to a button's click handler,
// and a refresh() during the question deletes that button.
QCoro::Task<> HrTabReviewScreen::signAll(int year, int month, QString stage)
{
    QPointer self(this);
    const QString monthName = hrReviewMonthName(month);
    // Counted before the question opens, from the list the user sees; a read that ends during the
    // question does not change the number.
    const int count = hrReviewSignAllCount(m_data->items, {year, month}, stage);
    const bool yes = co_await askQuestion(this, u"Подписать все табели за "_s + monthName + u"?"_s,
                                          u"Подпись будет поставлена сразу по "_s + QString::number(count) +
                                              u" участкам, и они уйдут "_s + hrReviewStageDestination(stage) +
                                              u". Вернуть табель после этого можно только отклонением."_s,
                                          u"Подписать"_s, u"Назад"_s);
    if (!self || !yes)
        co_return;
    const QString actor = actorEmail;
    // The name has to be one of kReviewActions, or the buttons would not be held during the
    // signing. The second part tells requests apart: year 2024, month 5 at check gives
    // "2024-5|check".
    const Api::ActionKey key{u"hr.tab.sign-all"_s, u"%1-%2|%3"_s.arg(year).arg(month).arg(stage)};
    std::optional<HrTabCount> signedCount;
    // signedCount is written by reference into this coroutine's frame, which lasts because
    // runAction is awaited to its end. The count is put aside here since map() strips it from the
    // result passed on.
    const ActionSend send = [actor, year, month, stage,
                             &signedCount](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<HrTabCount> answer = co_await TabApi::signAll(flight, actor, year, month, stage);
        if (answer)
            signedCount = *answer;
        co_return answer.map([](const HrTabCount &) {});
    };
    // Done once no sheet of the month waits at that stage for this signer.
    const Api::DoneLook look = TabApi::signedAllLook(actor, year, month, stage);
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> answer = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // signedCount is set only by a good reply to send itself; a success without one has no number
    // to show and gets the general words.
    if (answer && signedCount)
        QToast::ok(this, u"Подписано участков: "_s + QString::number(signedCount->count));
    else if (answer)
        QToast::ok(this, QString::fromUtf8(Api::kActionDone));
    else if (!answer.error().words.isEmpty())
        QToast::err(this, answer.error().words);
    // Runs after a failure as well as a success, so the list shows where the sheets stand now.
    co_await load();
}

QCoro::Task<> HrTabReviewScreen::open(qint64 sheetId)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer self(this);
    co_await navigator->pushForResult(new HrTabScreen(actorEmail, sheetId));
    if (!self)
        co_return;
    // Read whatever the result was, since the sheet may have changed while it was open.
    co_await load(true);
}

QCoro::Task<> HrTabReviewScreen::togglePay(qint64 sheetId)
{
    // remove() returns true when the sheet was unfolded, and has then just folded it. Its lines
    // stay in m_lines, so unfolding it again needs no request; after a failed read there are none,
    // so unfolding tries again.
    if (m_expanded.remove(sheetId)) {
        refresh();
        co_return;
    }
    m_expanded.insert(sheetId);
    if (m_lines.contains(sheetId))
        refresh();
    else
        co_await readPay(sheetId);
}

// The result is filed under its sheet id, so reads for several sheets may overlap and end in
// whatever order. A sheet folded meanwhile still gets its lines stored for later.
QCoro::Task<> HrTabReviewScreen::readPay(qint64 sheetId)
{
    m_linesFailed.remove(sheetId);
    refresh();
    QPointer self(this);
    const Api::Result<QList<HrTabPayLine>> lines = co_await TabApi::payLines(actorEmail, sheetId);
    if (!self)
        co_return;
    if (lines)
        m_lines.insert(sheetId, *lines);
    else
        m_linesFailed.insert(sheetId, lines.error());
    refresh();
}

// Picks a file, reads it within a size limit, matches it to the staff, has the user confirm and
// sends the matched rows. Nothing is sent for loading before the confirmation. Year and month come
// from the button pressed; the parser is not given them.
QCoro::Task<> HrTabReviewScreen::loadCardPay(int year, int month)
{
    QPointer self(this);
    const QString path =
        FileDialogs::current().openFile(this, u"Выплаты на карту"_s, u"Excel (*.xlsx *.xls)"_s);
    // openFile() is a plain call, but a dialog can run its own event loop in which the screen is
    // deleted, so self is checked here too.
    if (!self || path.isEmpty())
        co_return;
    const BoundedFile file = co_await readFileWithinInBackground(path, kCardPayFileLimit);
    if (!self)
        co_return;
    if (file.status != BoundedFile::Status::ok) {
        QToast::err(this, u"Не удалось прочитать файл"_s);
        co_return;
    }
    // Holds the buttons until setMatching(false) below. The returns in between need no reset, as
    // they are taken only when the screen is gone.
    setMatching(true);
    const Api::Result<HrStaff> staff = co_await HrApi::employees(actorEmail, true);
    if (!self)
        co_return;
    // A bank's workbook may be tens of megabytes: it is read off the window's thread.
    QFuture<CardPayParse> parsing =
        QtConcurrent::run([bytes = file.bytes, staff = staff ? staff->items : QList<HrEmployee>()] {
            // Runs on a worker thread with its own copies of the bytes and the staff and no
            // pointer to the screen, so it can go on after the screen is closed.
            return parseCardPayFile(bytes, staff);
        });
    const CardPayParse parse = co_await parsing;
    if (!self)
        co_return;
    setMatching(false);
    if (!parse.ok) {
        QToast::err(this, parse.error);
        co_return;
    }
    const QString fileName = QFileInfo(path).fileName();
    const bool confirmed = co_await CardPayDialog::ask(this, parse, fileName, month);
    if (!self || !confirmed)
        co_return;
    const QList<CardPayRow> matched = parse.matched();
    const QString actor = actorEmail;
    // The file name goes in with the last arg(), so a percent sign in it cannot be taken for a
    // placeholder. As part of the key it makes two files for one month two different actions.
    const Api::ActionKey key{u"hr.card-pay.load"_s, u"%1-%2|%3"_s.arg(year).arg(month).arg(fileName)};
    std::optional<HrTabCount> loaded;
    const ActionSend send = [actor, year, month, fileName, matched,
                             &loaded](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<HrTabCount> answer =
            co_await TabApi::cardPayLoad(flight, actor, year, month, fileName, matched);
        if (answer)
            loaded = *answer;
        co_return answer.map([](const HrTabCount &) {});
    };
    // No read shows which payments a file brought.
    const Api::DoneLook none;
    const Api::Result<> answer = co_await runAction(this, key, send, none);
    if (!self)
        co_return;
    if (!answer) {
        if (!answer.error().words.isEmpty())
            QToast::err(this, answer.error().words);
        co_return;
    }
    QToast::counted(this, u"Загружено: "_s + QString::number(loaded ? loaded->count : 0) +
                              u" чел., пересчитано табелей: "_s +
                              QString::number(loaded ? loaded->sheets : 0));
    // The answer counts recalculated sheets, so the sums on the cards may be out of date and are
    // read again.
    co_await load();
}
