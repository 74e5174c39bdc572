/*
 * Shows what fills the application server as bars and a folder list, and runs the removal of
 * leftover project folders. load() asks for a summary and builds a whole new page from each
 * accepted answer, while refresh() only brings the buttons and the load page in line with the
 * state held. cleanup() asks the user, sends the action and then calls load(), so the new figures
 * come from the server instead of being reckoned here. Both are coroutines that can resume after
 * the screen is closed, so they check a QPointer after each wait before touching members.
 */
#include "admin/server_storage_screen.h"

#include "admin/storage_parts.h"
#include "core/ui/ask_question.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "shared/admin_controls.h"
#include "shared/admin_icons.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 28;
// Names the action in the register of flights. The same name has to be used for sending a cleanup
// and for looking one up, or a running cleanup would not show on the button.
constexpr auto kCleanup = "storage.cleanup";

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Theme::captionFont(15));
    setTextColor(label, Theme::kText);
    return label;
}

QLabel *greyLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps the label from guessing at markup in the words it is given.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(13));
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

} // namespace

ServerStorageScreen::ServerStorageScreen(const QString &email, QWidget *parent)
    : QWidget(parent), email(email)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new ScreenTitleBar(u"Память сервера"_s, this);
    m_refresh = adminRefreshButton(u"Пересчитать"_s, bar);
    bar->addControl(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    layout->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Transparent, so that the background colour set on the screen itself shows behind the page.
    m_scroll->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    m_body = new LoadStatePage(m_scroll, {.busy = adminProgress, .failedName = u"failure"_s}, this);
    layout->addWidget(m_body, 1);
    // A cleanup started from a screen closed since shows here until it is over.
    followFlights(
        this, [](const Api::ActionKey &key) { return key.action == QLatin1String(kCleanup); },
        [this] { refresh(); });

    refresh();
    load();
}

// Only the newest request counts. If a recount is still out when a cleanup ends and calls load()
// again, the older answer is dropped at the ticket check, as its figures may date from before the
// removal.
QCoro::Task<> ServerStorageScreen::load()
{
    const auto ticket = m_loads.take();
    m_state.summary.asked();
    refresh();
    QPointer self(this);
    // A copy kept in the coroutine's frame, so that the request does not depend on a member of a
    // screen that may be deleted meanwhile.
    const QString viewer = email;
    Api::Result<StorageSummary> answer = co_await ApiClient::storageSummary(viewer);
    // The pointer is tested first, because m_loads belongs to the screen.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    switch (m_state.summary.take(std::move(answer))) {
    case ReadStatus::Stage::Shown:
        // setWidget() deletes the page shown before, along with its cleanup button. buildPage()
        // runs first and has already pointed m_clean at the new button or at null, so it is not
        // left pointing at a deleted one.
        m_scroll->setWidget(buildPage(m_state.summary.value()));
        break;
    case ReadStatus::Stage::FailedRefresh:
        showRefreshFailed(this, m_state.summary.failure().kind);
        break;
    // Nothing to build in these stages; the refresh() below shows the wait or the failure in full.
    case ReadStatus::Stage::Reading:
    case ReadStatus::Stage::FailedFirst:
        break;
    }
    refresh();
}

bool ServerStorageScreen::cleaning() const
{
    // The key includes the email, so a cleanup by another account does not count here, although
    // the followFlights() filter, which compares the action alone, lets it trigger a refresh().
    return Api::Flights::instance().underWay({QString::fromUtf8(kCleanup), email});
}

void ServerStorageScreen::refresh()
{
    const ReadState<StorageSummary> &summary = m_state.summary;
    m_refresh->setEnabled(!summary.underWay());
    // Null until a page with leftover folders has been built, and again after a page without them.
    if (m_clean) {
        showUnderWay(m_clean, cleaning());
        m_clean->setText(cleaning() ? u"УБИРАЮ…"_s : u"УБРАТЬ"_s);
    }
    // A first read that failed has no figures to keep, so the whole page gives the reason, with
    // separate words for a missing right. Returning here keeps showRead() from replacing that
    // text.
    if (summary.stage() == ReadStatus::Stage::FailedFirst) {
        const Api::Failure &failure = summary.failure();
        m_body->showFailed(u"Не удалось получить сводку.\n"_s + (failure.code == u"no_permission"
                                                                     ? u"Нужны права супер-администратора."_s
                                                                     : failedReadTitle(failure.kind) + u'.'));
        return;
    }
    m_body->showRead(summary);
}

QWidget *ServerStorageScreen::buildPage(const StorageSummary &summary)
{
    auto *page = new QWidget;
    page->setObjectName(u"summary"_s);
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kMargin, 20, kMargin, 28);
    column->setSpacing(12);
    // Cleared before the banner is considered, since only buildBanner() sets it and a summary
    // without garbage skips that call.
    m_clean = nullptr;

    // A total of zero leaves the disk bar out, which also keeps the division below from dividing
    // by zero. With a total of 500 and 125 free, 375 are used and the bar is filled to 0.75.
    if (summary.diskTotal > 0) {
        const qint64 used = summary.diskTotal - summary.diskFree;
        const UsageBar disk{u"ДИСК СЕРВЕРА"_s,
                            u"свободно "_s + prettyBytes(summary.diskFree) + u" из "_s +
                                prettyBytes(summary.diskTotal),
                            double(used) / double(summary.diskTotal)};
        auto *card = new StorageBarWidget(
            disk, {.card = true, .low = diskLow(summary.diskTotal, summary.diskFree)}, page);
        card->setObjectName(u"disk"_s);
        column->addWidget(card);
    }
    if (summary.garbageCount > 0)
        column->addWidget(buildBanner(summary, page));

    column->addSpacing(8);
    column->addWidget(heading(u"ЧТО ЗАНИМАЕТ МЕСТО"_s, page));
    column->addWidget(greyLine(u"Всего данных: "_s + prettyBytes(summary.dataBytes()), page));
    for (const UsageBar &usage : usageBars(summary))
        column->addWidget(new StorageBarWidget(usage, {}, page));

    column->addSpacing(8);
    column->addWidget(heading(u"ЧЕРТЕЖИ ПО ПРОЕКТАМ"_s, page));
    if (summary.projects.isEmpty()) {
        column->addWidget(greyLine(u"Чертежей на сервере нет."_s, page));
    } else {
        // One view paints every folder; the page scrolls, so the view is as tall as its rows.
        auto *list = new QListView(page);
        list->setObjectName(u"projects"_s);
        list->setFrameShape(QFrame::NoFrame);
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        // The folders are shown, not chosen: the page scrolls, and the cleanup is its own button.
        list->setFocusPolicy(Qt::NoFocus);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setStyleSheet(u"QListView{background:transparent;}"_s);
        list->viewport()->setAutoFillBackground(false);
        auto *model = new ProjectFolderModel(list);
        // The model takes the folders together with a list of row numbers. Every folder is shown
        // in the order received, so three projects give 0, 1, 2.
        QList<int> rows(summary.projects.size());
        std::iota(rows.begin(), rows.end(), 0);
        model->setRows(summary.projects, rows);
        list->setModel(model);
        list->setItemDelegate(new ProjectFolderDelegate(list));
        // With both scroll bars off, a row below this height could not be reached, so the height
        // has to match what the delegate gives each row. Ten folders need ten times kRowHeight.
        list->setFixedHeight(int(summary.projects.size()) * ProjectFolderDelegate::kRowHeight);
        column->addWidget(list);
    }
    column->addStretch(1);
    return page;
}

QWidget *ServerStorageScreen::buildBanner(const StorageSummary &summary, QWidget *parent)
{
    auto *banner = new QFrame(parent);
    banner->setObjectName(u"garbage"_s);
    QColor tint = Theme::kAmber;
    tint.setAlphaF(0.10);
    // The tint is written as HexArgb because the default colour name drops the alpha, which would
    // paint the banner solid amber. The #garbage selector keeps the border off the labels inside.
    banner->setStyleSheet(u"#garbage{background:%1;border:1px solid %2;border-radius:12px;}"_s.arg(
        tint.name(QColor::HexArgb), Theme::css(Theme::kAmber)));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto *icon = new QLabel(banner);
    icon->setPixmap(adminIcon(AdminIcon::Bin, Theme::kAmber, 22).pixmap(22, 22));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(
        u"Мусор: %1 папок, %2"_s.arg(summary.garbageCount).arg(prettyBytes(summary.garbageBytes)), banner);
    title->setObjectName(u"garbageTitle"_s);
    title->setFont(Theme::bodyFont(14, QFont::Bold));
    setTextColor(title, Theme::kText);
    auto *note = greyLine(u"Файлы проектов, которых в системе уже нет."_s, banner);
    texts->addWidget(title);
    texts->addWidget(note);
    row->addLayout(texts, 1);
    m_clean = new QPushButton(u"УБРАТЬ"_s, banner);
    m_clean->setObjectName(u"clean"_s);
    m_clean->setCursor(Qt::PointingHandCursor);
    m_clean->setAutoDefault(false);
    m_clean->setFixedHeight(36);
    m_clean->setStyleSheet(
        u"QPushButton{background:%1;color:#111;border:none;border-radius:8px;padding:0 16px;"
        "font-weight:bold;} QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAmber), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(m_clean, &QPushButton::clicked, this, [this] { cleanup(); });
    row->addWidget(m_clean, 0, Qt::AlignVCenter);
    return banner;
}

QCoro::Task<> ServerStorageScreen::cleanup()
{
    // hasValue() has to come first, as the next test reads the summary. The last one stops a
    // second cleanup while one by this account is out.
    if (!m_state.summary.hasValue() || m_state.summary->garbageCount == 0 || cleaning())
        co_return;
    // Copied, because a load() may replace the summary while the question is open, and the wording
    // should stay with the figures asked about.
    const StorageSummary held = m_state.summary.value();
    QPointer self(this);
    const QString text =
        u"Будет стёрто папок: %1, освободится %2.\n\nЭто файлы проектов, которых в системе уже "
        u"нет. На работающие проекты уборка не влияет."_s.arg(held.garbageCount)
            .arg(prettyBytes(held.garbageBytes));
    const bool yes = co_await askBeforeWiping(this, u"Убрать мусор?"_s, text, u"Убрать"_s);
    if (!self || !yes)
        co_return;
    const QString actor = email;
    const Api::ActionKey key{QString::fromUtf8(kCleanup), actor};
    // Filled by send through a reference, which stays valid because this coroutine waits for
    // runAction() to finish. It stays empty if no counts came back.
    std::optional<StorageCleanup> removed;
    const ActionSend send = [this, actor, &removed](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        refresh(); // the cleanup is out from here on
        const Api::Result<StorageCleanup> answer = co_await ApiClient::storageCleanup(flight, actor);
        if (answer)
            removed = *answer;
        // runAction() needs only success or failure, so the counts are dropped from the result
        // here, having been saved in removed.
        co_return answer.map([](const StorageCleanup &) {});
    };
    const Api::DoneLook look = ApiClient::storageCleanedLook(actor);
    // Holds the QPointer, so words that arrive after the screen is closed are dropped.
    const ActionTold told = [self](const QString &words) {
        if (self)
            QToast::ok(self, words);
    };
    const Api::Result<> done = co_await runAction(this, key, send, look, told);
    if (!self)
        co_return;
    // Done before the result is looked at, since a failed cleanup returns without load() and its
    // button still has to be brought up to date.
    refresh();
    if (!done) {
        if (!done.error().words.isEmpty())
            QToast::err(this, done.error().words);
        co_return;
    }
    // Waited for, so that the message appears after the recount has ended. The screen may close
    // during this wait too, hence the further checks of self; success without counts gets the
    // general wording.
    co_await load();
    if (self && removed)
        QToast::ok(
            this,
            u"Убрано папок: %1, освободилось %2"_s.arg(removed->removed).arg(prettyBytes(removed->bytes)));
    else if (self)
        QToast::ok(this, QString::fromUtf8(Api::kActionDone));
}
