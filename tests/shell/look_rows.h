#pragma once

// The rows of the look check: every screen and dialog the home tiles and the bell open, each named by the
// tiles that lead to it, what builds it over the screen they reach and the button that opens it. The look
// check and the read sweep go over the same rows, so a screen added here is checked by both.

#include "../shared/dxf/dxf_text.h"
#include "admin/dict_edit_dialog.h"
#include "core/net/api_base.h"
#include "core/net/api_client.h"
#include "core/notifications/notifications_screen.h"
#include "core/realtime/notification_api.h"
#include "core/records/prod_api.h"
#include "core/session/app_session.h"
#include "core/ui/app_bell.h"
#include "core/ui/ask_question.h"
#include "core/ui/card_dialog.h"
#include "core/ui/elided_label.h"
#include "core/ui/framed_chip.h"
#include "core/ui/hub_tile.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "core/ui/spinner.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "cutting/sheet_view.h"
#include "cutting/zip_builder.h"
#include "demo.h"
#include "finance/cash_api.h"
#include "finance/cash_salary.h"
#include "finance/cash_sheet_screen.h"
#include "finance/price_dialogs.h"
#include "finance/salary_detail_dialog.h"
#include "hr/hire_salary_dialog.h"
#include "hr/hr_calendar_month_dialog.h"
#include "hr/hr_card_pay_dialog.h"
#include "hr/hr_employee_screen.h"
#include "hr/hr_oform_dialog.h"
#include "hr/hr_tab_cell_dialog.h"
#include "hr/hr_tab_plan_dialog.h"
#include "hr/hr_tile.h"
#include "hr/hr_vac_who_dialog.h"
#include "hr/hr_vac_year_dialog.h"
#include "hr/reason_dialog.h"
#include "messenger/chat_fixtures.h"
#include "messenger/file_viewer_dialog.h"
#include "messenger/group_info_screen.h"
#include "messenger/messenger_screen.h"
#include "messenger/msgr_api.h"
#include "messenger/prod_chat.h"
#include "procurement/delivery_percent_dialog.h"
#include "procurement/pot_statement_screen.h"
#include "procurement/supply_menu_driver.h"
#include "procurement/writeoff_dialog.h"
#include "production/launch/project_import_preview.h"
#include "production/prod_item_history_dialog.h"
#include "production/prod_supply_request_dialog.h"
#include "production/prod_widgets.h"
#include "service/service_client_edit_screen.h"
#include "shared/dxf/dxf_viewer_dialog.h"
#include "shared/print/viewer_print.h"
#include "shared/signature_pad.h"
#include "shell/about_screen.h"
#include "shell/home_panel.h"
#include "shell/home_screen.h"
#include "shell/login_screen.h"
#include "shell/notification_routes.h"
#include "shell/quilmo_app.h"
#include "support/keyboard_walk.h"
#include "support/look_check.h"
#include "support/recording_file_dialogs.h"
#include "support/test_env.h"
#include "support/test_flight.h"
#include "tasks/task_cancel.h"
#include "tasks/task_chat_files.h"
#include "tasks/task_docs_dialog.h"
#include "tasks/to_plan_dialog.h"
#include <QAbstractAnimation>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// Builds a screen or a dialog over the window's top screen; a screen is pushed, a dialog shown.
using Make = std::function<QWidget *(QWidget *over)>;
Q_DECLARE_METATYPE(Make)

namespace lookrows {

const auto kAdmin = u"admin@quilmo.local"_s;

inline QCoro::Task<std::optional<LoginRights>> logIn()
{
    const Api::Result<LoginGrant> result = co_await ApiClient::login(kAdmin, u"admin-demo"_s);
    co_return result ? std::optional<LoginRights>(*result) : std::nullopt;
}

// Every request answered, nothing spinning and nothing sliding in, twice in a row: a screen that reads in
// steps has asked for its next step by then, and a panel stands where it stays.
inline bool settled(const QWidget *window)
{
    static int calm = 0;
    bool quiet = true;
    for (const QNetworkReply *reply : Api::network().findChildren<QNetworkReply *>())
        quiet = quiet && reply->isFinished();
    // A spinner scrolled out of view (a file's preview that is drawn once it comes into view) is no wait.
    for (const Spinner *spinner : window->findChildren<Spinner *>())
        quiet = quiet && (!spinner->isVisible() || spinner->visibleRegion().isEmpty());
    for (const QAbstractAnimation *motion : window->findChildren<QAbstractAnimation *>())
        quiet = quiet && (motion->loopCount() < 0 || motion->state() != QAbstractAnimation::Running);
    for (const LoadStatePage *page : window->findChildren<LoadStatePage *>())
        quiet = quiet && !(page->isVisible() && page->state() == LoadStatePage::State::Loading);
    // A bar still filling (files read one after another, each parsed away from the window's thread) is work
    // under way between its requests.
    for (const QProgressBar *bar : window->findChildren<QProgressBar *>())
        quiet = quiet && !(bar->isVisible() && bar->maximum() > 0 && bar->value() < bar->maximum());
    calm = quiet ? calm + 1 : 0;
    return calm >= 2;
}

// The title a tile is named by; empty for a widget that is no tile.
inline QString tileTitle(const QWidget *tile)
{
    if (auto *panel = qobject_cast<const HomePanel *>(tile))
        return panel->title();
    if (auto *hub = qobject_cast<const HubTile *>(tile))
        return hub->title();
    if (auto *hr = qobject_cast<const HrTile *>(tile))
        return hr->title();
    return {};
}

inline QWidget *shownTile(QWidget *screen, const QString &title)
{
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (w->isVisible() && tileTitle(w) == title)
            return w;
    }
    return nullptr;
}

// The visible button of the screen that reads or is named so.
inline QAbstractButton *shownButton(QWidget *screen, const QString &text)
{
    for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && (b->text() == text || b->objectName() == text || b->toolTip() == text))
            return b;
    }
    return nullptr;
}

inline QDialog *shownDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

inline Make screen(std::function<QWidget *()> make)
{
    return [make = std::move(make)](QWidget *) { return make(); };
}

// A route of the bell, as the bell opens it from the admin's list.
inline Make bell(const QString &route)
{
    return [route](QWidget *over) -> QWidget * {
        // A list that did not read opens nothing, and the row fails on what it then finds missing.
        static const LatestNotifications notices = [] {
            const auto read = await(ApiClient::fetchNotifications(kAdmin, 100));
            return read ? *read : LatestNotifications{};
        }();
        for (const AppNotification &notice : notices.items) {
            if (notice.route == route) {
                openNotificationRoute(over, notice.route, notice.taskId, RouteRights::ofSession());
                break;
            }
        }
        return nullptr;
    };
}

// The first group chat the user is in: its info screen opens from the chat's header. Looked up once: the
// reads that find it are the fixture's, not the row's, and a row opened while one of them fails must open
// the same group.
inline qint64 firstGroup()
{
    static const qint64 first = [] {
        for (qint64 id = 200; id < 240; ++id) {
            const auto chat = await(ApiClient::fetchChatContent(id, kAdmin));
            if (chat && chat->kind == u"group")
                return id;
        }
        return qint64(0);
    }();
    return first;
}

// What a click on the screen opened: nothing for a screen it pushed, the screen itself when what opened
// stays on it (a side panel, another day).
inline QWidget *openedBy(QWidget *over)
{
    return Navigator::of(over)->top() == over ? over : nullptr;
}

// Presses the button of the screen.
inline Make pressOn(const QString &button)
{
    return [button](QWidget *over) -> QWidget * {
        QAbstractButton *pressed = nullptr;
        if (!QTest::qWaitFor([&] { return (pressed = shownButton(over, button)); }, TestTime::ceilingMs()))
            return nullptr;
        QTest::mouseClick(pressed, Qt::LeftButton);
        return openedBy(over);
    };
}

// Clicks the first shown widget of the screen whose name matches and that shows the text (a card that opens
// what it stands for).
inline Make clickOn(const QString &name, const QString &text = {})
{
    return [name, text](QWidget *over) -> QWidget * {
        QWidget *card = nullptr;
        const auto shown = [&] {
            for (QWidget *w : over->findChildren<QWidget *>(QRegularExpression(name))) {
                const auto labels = w->findChildren<QLabel *>();
                if (w->isVisible() &&
                    (text.isEmpty() || std::any_of(labels.cbegin(), labels.cend(),
                                                   [&](QLabel *l) { return l->text().contains(text); })))
                    return (card = w) != nullptr;
            }
            return false;
        };
        if (!QTest::qWaitFor(shown, TestTime::ceilingMs()))
            return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
        return openedBy(over);
    };
}

// Presses the button inside the first shown card of the screen whose name matches and that shows the text
// (a card's own toggle): what it opens stays on the screen.
inline Make pressIn(const QString &name, const QString &text, const QString &button)
{
    return [name, text, button](QWidget *over) -> QWidget * {
        QAbstractButton *pressed = nullptr;
        const auto shown = [&] {
            for (QWidget *w : over->findChildren<QWidget *>(QRegularExpression(name))) {
                const auto labels = w->findChildren<QLabel *>();
                if (w->isVisible() && std::any_of(labels.cbegin(), labels.cend(),
                                                  [&](QLabel *l) { return l->text().contains(text); }))
                    return (pressed = shownButton(w, button)) != nullptr;
            }
            return false;
        };
        if (!QTest::qWaitFor(shown, TestTime::ceilingMs()))
            return nullptr;
        QTest::mouseClick(pressed, Qt::LeftButton);
        return over;
    };
}

// A move of the payments grid's row menu, on the first row that offers it: its question opens.
inline Make move(SupplyMenu::Action action)
{
    return [action](QWidget *over) -> QWidget * {
        auto *supply = qobject_cast<SupplyScreen *>(over);
        QTableView *grid = supply ? SupplyMenuDriver::grid(supply) : nullptr;
        for (int row = 0; grid && row < grid->model()->rowCount(); ++row) {
            QPointer<QMenu> menu = SupplyMenuDriver::rightClick(supply, row);
            QAction *offered = nullptr;
            for (QAction *item : menu ? menu->actions() : QList<QAction *>()) {
                if (!item->isSeparator() && item->isEnabled() &&
                    item->data().value<SupplyMenu::Action>() == action)
                    offered = item;
            }
            if (menu)
                menu->close();
            if (offered) {
                offered->trigger();
                break;
            }
        }
        return nullptr;
    };
}

// The messenger opened on the group and its last message taken by `action` from its menu; `what` says which
// when it cannot be.
inline void takeLastMessage(QWidget *over, qint64 group, const QString &action, const char *what)
{
    auto *messenger =
        new MessengerScreen(kAdmin, {.rights = {.canDeleteMessages = true}, .openChatId = group});
    Navigator::of(over)->push(messenger);
    ChatPane *pane = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                pane = messenger->findChild<ChatPane *>();
                return pane && PaneSeam::content(*pane) && !PaneSeam::loading(*pane);
            },
            TestTime::ceilingMs()))
        return;
    // The message's row comes with the list's first layout.
    if (!QTest::qWaitFor(
            [&] { return chatfix::choose(pane, PaneSeam::content(*pane)->messages.last().id, action); },
            TestTime::ceilingMs()))
        qWarning("%s", what);
}

// The group with the week's plan, a photo, a drawing, PDFs and a voice note over two days, a reply quoting
// the plan added once: the messenger opens on it and a message is selected.
inline Make chatWithSelection()
{
    return [](QWidget *over) -> QWidget * {
        static const qint64 group = [] {
            const qint64 id = firstGroup();
            const auto chat = await(ApiClient::fetchChatContent(id, kAdmin));
            if (chat && !chat->messages.isEmpty())
                await(ApiClient::sendMsgrMessage(testFlight(u"msgr.send"_s), id, kAdmin,
                                                 u"Принято, план учту"_s, chat->messages.first().id));
            return id;
        }();
        takeLastMessage(over, group, u"select"_s, "no message could be selected");
        return nullptr;
    };
}

// A message of 5,000 characters in the group, taken back into the composer to be changed: the composer at
// its tallest.
inline Make longMessageEdited()
{
    return [](QWidget *over) -> QWidget * {
        static const qint64 group = [] {
            const qint64 id = firstGroup();
            await(ApiClient::sendMsgrMessage(testFlight(u"msgr.send"_s), id, kAdmin,
                                             u"длинное сообщение "_s.repeated(300).left(5000), 0));
            return id;
        }();
        takeLastMessage(over, group, u"edit"_s, "the message could not be taken to be changed");
        return nullptr;
    };
}

// The task search opened on the screen and the number typed in it, then the task found opened beside them.
inline Make searchAndOpen(const QString &number)
{
    return [number](QWidget *over) -> QWidget * {
        QAbstractButton *search = nullptr;
        if (!QTest::qWaitFor([&] { return (search = shownButton(over, u"Поиск"_s)); }, TestTime::ceilingMs()))
            return nullptr;
        QTest::mouseClick(search, Qt::LeftButton);
        QLineEdit *field = nullptr;
        if (!QTest::qWaitFor([&] { return (field = over->findChild<QLineEdit *>(u"num"_s)); },
                             TestTime::ceilingMs()))
            return nullptr;
        QTest::keyClicks(field, number);
        return clickOn(u"^taskCard$"_s, u"№"_s + number)(over);
    };
}

// The cutting calculation with a source read: an order's archive of one part.
inline Make cuttingWithSource()
{
    return [](QWidget *over) -> QWidget * {
        static QTemporaryDir folder;
        const QString zip =
            ZipBuilder::write(folder.filePath(u"order-big.zip"_s),
                              ZipBuilder::zipOf({{u"с4к2 Ст3.dxf"_s.toUtf8(),
                                                  DxfText::entities(u"0 CIRCLE 10 0 20 0 40 100"_s)}}));
        RecordingFileDialogs dialogs;
        dialogs.answer(zip);
        QAbstractButton *archive = nullptr;
        if (!QTest::qWaitFor([&] { return (archive = shownButton(over, u"Архив заказа (ZIP)"_s)); },
                             TestTime::ceilingMs()))
            return nullptr;
        QTest::mouseClick(archive, Qt::LeftButton);
        return over;
    };
}

// The stage tab of an area's screen, tapped as a person taps it (the tabs share the row equally).
inline Make stageTab(int index)
{
    return [index](QWidget *over) -> QWidget * {
        ProdFlowTabs *tabs = nullptr;
        if (!QTest::qWaitFor([&] { return (tabs = over->findChild<ProdFlowTabs *>()) && tabs->isVisible(); },
                             TestTime::ceilingMs()))
            return nullptr;
        const int share = tabs->width() / tabs->count();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(share * index + share / 2, tabs->height() / 2));
        return over;
    };
}

// A nested sheet of two parts, as the cutting calculation shows it enlarged.
inline SheetLayout nestedSheet()
{
    SheetLayout layout{.thickness = 4, .format = {1250, 2500}, .metalLabel = u"Ст3"_s};
    for (int i = 0; i < 6; ++i)
        layout.placed.append({.key = u"a"_s,
                              .name = i < 4 ? u"Кронштейн"_s : u"Пластина опорная"_s,
                              .width = 300,
                              .height = 400,
                              .x = double(300 * (i % 3)),
                              .y = double(400 * (i / 3))});
    return layout;
}

// The rows, in the columns path, make and button; `tileRow` is told the path of each screen a tile opens.
inline void addLookRows(const std::function<void(const QString &tilePath)> &tileRow)
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("button");
    // A screen the tiles open is named by its path; a dialog a button on it opens, by the button too.
    const auto tiles = [&tileRow](const QStringList &path, const QString &button = {}) {
        if (button.isEmpty())
            tileRow(path.join(u'/'));
        const QString name = (path.isEmpty() ? QStringList{u"home"_s} : path).join(u" → "_s);
        QTest::addRow("%s", (button.isEmpty() ? name : name + u" → "_s + button).toUtf8().constData())
            << path << Make() << button;
    };
    const auto built = [](const QString &name, Make make, const QString &button = {}) {
        QTest::addRow("%s", (button.isEmpty() ? name : name + u" → "_s + button).toUtf8().constData())
            << QStringList() << make << button;
    };

    built(u"login"_s, screen([] { return new LoginScreen; }));
    tiles({});
    for (const char *area : {"МЕССЕНДЖЕР", "СНАБЖЕНИЕ ЗАВОДА", "ПРОИЗВОДСТВО", "КАДРЫ", "СЕРВИСНЫЙ ОТДЕЛ",
                             "ЛОГИСТИКА", "ФИНАНСЫ", "НАСТРОЙКИ", "МОЙ АККАУНТ", "О ПРОГРАММЕ"})
        tiles({QString::fromUtf8(area)});
    const QList<std::pair<QStringList, QStringList>> areaTiles{
        {{u"СНАБЖЕНИЕ ЗАВОДА"_s},
         {u"Отдел снабжения"_s, u"Поставки"_s, u"Балансы поставщиков"_s, u"Отчёты"_s}},
        {{u"ПРОИЗВОДСТВО"_s},
         {u"Запуск проекта"_s, u"Отчёт производства"_s, u"Участок термической обработки"_s,
          u"Участок мехобработки"_s, u"Сварочный участок"_s, u"Сборочный участок"_s, u"АСУП"_s}},
        {{u"КАДРЫ"_s},
         {u"Сотрудники"_s, u"Приём/увольнение сотрудников"_s, u"Табель"_s, u"Служебные записки"_s,
          u"План отпусков"_s, u"Табели на проверке"_s}},
        {{u"СЕРВИСНЫЙ ОТДЕЛ"_s}, {u"Клиенты"_s}},
        {{u"ФИНАНСЫ"_s},
         {u"План оплат"_s, u"Бухгалтерия"_s, u"Касса"_s, u"Согласование оплат"_s, u"Оплаты"_s,
          u"Себестоимость"_s}},
        {{u"НАСТРОЙКИ"_s},
         {u"Регистрация пользователя"_s, u"Настройка доступов"_s, u"Справочники"_s, u"Логи"_s,
          u"Память сервера"_s, u"Загрузка обновлений"_s, u"Мобильное приложение"_s}},
        {{u"ПРОИЗВОДСТВО"_s, u"Участок термической обработки"_s}, {u"Задания на резку"_s, u"Расчёты"_s}},
        {{u"НАСТРОЙКИ"_s, u"Справочники"_s},
         {u"Поставщики"_s, u"Плательщики"_s, u"Заказчики"_s, u"Приоритеты"_s, u"Номера проектов"_s,
          u"Должности"_s, u"Производственный календарь"_s, u"Уровни должностей"_s,
          u"Участки со сменным планированием"_s, u"Закупочные цены"_s}},
    };
    for (const auto &[hub, titles] : areaTiles) {
        for (const QString &title : titles)
            tiles(hub + QStringList{title});
    }

    built(u"bell hiring request"_s, bell(u"hr_hire"_s));
    built(u"bell time sheet"_s, bell(u"hr_tab"_s));
    built(u"bell memo"_s, bell(u"hr_memo"_s));
    built(u"bell logistics"_s, bell(u"logistics"_s));
    built(u"bell task in the payment plan"_s, bell(u"plan_oplat"_s));
    built(u"bell task for approval"_s, bell(u"approval"_s));
    built(u"bell task for payment"_s, bell(u"payments"_s));
    built(u"bell task comment"_s, bell(u"desk_comment"_s));

    const Make staffCard =
        screen([] { return new HrEmployeeScreen(kAdmin, Demo::staff().first().value(u"id"_s).toInteger()); });
    for (const QString &button : {QString(), u"edit"_s, u"fire"_s})
        built(u"staff card"_s, staffCard, button);
    const Make group = screen([] { return new GroupInfoScreen(firstGroup(), kAdmin); });
    built(u"group info"_s, group);
    built(u"group info"_s, group, u"addMembers"_s);
    built(u"bell task comment"_s, bell(u"desk_comment"_s), u"editButton"_s);
    built(u"bell task comment"_s, bell(u"desk_comment"_s), u"printRegistry"_s);

    tiles({u"СНАБЖЕНИЕ ЗАВОДА"_s, u"Отдел снабжения"_s}, u"Подать заявку"_s);
    tiles({u"КАДРЫ"_s, u"Приём/увольнение сотрудников"_s}, u"Принять сотрудника на работу"_s);
    tiles({u"КАДРЫ"_s, u"Приём/увольнение сотрудников"_s}, u"Уволить сотрудника"_s);
    tiles({u"КАДРЫ"_s, u"Сотрудники"_s}, u"Добавить сотрудника"_s);
    tiles({u"МЕССЕНДЖЕР"_s}, u"newGroup"_s);
    tiles({u"ФИНАНСЫ"_s, u"Касса"_s}, u"fromBox"_s);
    tiles({u"ФИНАНСЫ"_s, u"Касса"_s}, u"employee"_s);
    tiles({u"ЛОГИСТИКА"_s}, u"newRequest"_s);
    tiles({u"ПРОИЗВОДСТВО"_s, u"Запуск проекта"_s}, u"createButton"_s);
    built(u"new service client"_s, screen([] { return new ServiceClientEditScreen(kAdmin, std::nullopt); }));
    built(u"about"_s, screen([] { return new AboutScreen(VersionInfo{}, false); }));
    const Make advances = screen([] {
        const QDate today = QDate::currentDate();
        // Sheet 0, when the demo's could not be opened, is a sheet the screen says it cannot read.
        const auto sheet = await(CashApi::sheetOpen(testFlight(QStringLiteral("cash.sheet.open")), kAdmin,
                                                    today.year(), today.month()));
        return new CashSheetScreen(kAdmin, sheet ? *sheet : 0);
    });
    built(u"cash advances sheet"_s, advances);
    // The salary sheets: the earliest month's, paid in full, and the latest one's, not paid yet.
    const auto salary = [](bool latest) {
        return screen([latest] {
            // The demo's salary sheets, found once: the row is the sheet's screen, and the desk read that
            // finds them is the row's setting up, not a read of the screen (a failure of it is no failure the
            // screen could show). No state read leaves no sheet to open: sheet 0 then, which the screen says
            // it cannot read.
            static const QList<qint64> ids = [] {
                const auto read = await(CashApi::state(kAdmin, {}, {}));
                const CashState state = read ? *read : CashState{};
                QList<qint64> found;
                for (const CashSheet &sheet : state.sheets) {
                    if (sheet.kind == u"salary")
                        found << sheet.id;
                }
                std::sort(found.begin(), found.end());
                return found;
            }();
            return new CashSalaryScreen(kAdmin, ids.isEmpty() ? 0 : latest ? ids.last() : ids.first());
        });
    };
    built(u"cash salary paid"_s, salary(false));
    // The open month's buttons: a line's payout and the month's return.
    for (const QString &button : {QString(), u"Выдать"_s, u"Вернуть табели на доработку"_s})
        built(u"cash salary"_s, salary(true), button);

    built(u"dialog send to plan"_s, [](QWidget *p) { return new ToPlanDialog(1203, kAdmin, p); });
    built(u"dialog file viewer"_s, [](QWidget *p) {
        return new FileViewerDialog(ApiClient::prodFileUrl(901), u"ПГ-200.01.002 Фланец.pdf"_s, u"pdf"_s,
                                    false, p);
    });
    built(u"dialog drawing viewer"_s, [](QWidget *p) {
        return new DxfViewerDialog(ApiClient::prodFileUrl(101), u"деталь.dxf"_s, u"Деталь"_s, p);
    });
    built(u"dialog print"_s, [](QWidget *p) {
        return new ViewerPrintDialog(u"счёт"_s, u"pdf"_s, QByteArray("%PDF-1.4"), {}, p);
    });
    built(u"dialog time sheet cell"_s, [](QWidget *p) {
        return new HrTabCellDialog(u"Иванов Иван"_s, u"2026-03-02"_s, nullptr, false, p);
    });
    built(u"dialog reason"_s, [](QWidget *p) {
        return new ReasonDialog({.title = u"Причина"_s, .text = u"Укажите причину"_s}, p);
    });
    built(u"dialog calendar month"_s,
          [](QWidget *p) { return new HrCalendarMonthDialog(kAdmin, 2026, HrMonth{.month = 3}, p); });
    built(u"dialog vacation year"_s, [](QWidget *p) {
        const VacRow row{.empId = 1, .fio = u"Иванов Иван"_s, .dept = u"Сварка"_s, .canEdit = true};
        return new VacYearDialog(row, QDate::currentDate().year(), kAdmin, {}, {}, {}, {}, p);
    });
    built(u"supplier balance"_s,
          screen([] { return new PotStatementScreen(u"pot-metall"_s, kAdmin, true, [] {}); }));
    built(u"supplier balance"_s,
          screen([] { return new PotStatementScreen(u"pot-metall"_s, kAdmin, true, [] {}); }), u"adjust"_s);
    built(u"notifications"_s, screen([] { return new NotificationsScreen(kAdmin, {}); }));
    built(u"dialog official employment"_s,
          [](QWidget *p) { return new HrOformDialog(HrEmployee{.fio = u"Иванов Иван Иванович"_s}, p); });
    built(u"dialog official salary"_s,
          [](QWidget *p) { return new OfficialSalaryDialog(u"Иванов Иван Иванович"_s, p); });
    built(u"dialog dictionary entry"_s, [](QWidget *p) {
        return new DictEditDialog(kAdmin, u"postavshik"_s, u"поставщика"_s,
                                  DictItem{.name = u"ООО «Металлснаб»"_s}, p);
    });
    built(u"dialog item history"_s, [](QWidget *p) {
        return new ProdItemHistoryDialog(ProdItem{.id = 101, .name = u"Фланец"_s}, u"ПГ-200 › Рама"_s, p);
    });
    built(u"dialog success"_s,
          [](QWidget *p) { return new QSuccessDialog(p, 1214, u"Заявка создана"_s, u"Готово"_s, {}); });
    built(u"dialog signature"_s, [](QWidget *p) {
        askSignature(p, {u"Сумма: 5 000,00 ₽"_s}, u"Приход в кассу — подпись сдающего"_s);
        return nullptr;
    });
    built(u"cash advances sheet"_s, advances, u"pay"_s);
    const auto deskTask = [] {
        DeskTask task;
        task.id = Demo::deskTasks().first().value(u"id"_s).toInteger();
        task.quilmoNum = 1201;
        task.title = u"Лист 10 мм"_s;
        return task;
    };
    built(u"dialog delivery percent"_s, [=](QWidget *p) { return new DeliveryPercentDialog(deskTask(), p); });
    built(u"dialog write-off"_s, [=](QWidget *p) {
        return new WriteoffDialog(deskTask(), {}, {.actorEmail = kAdmin, .canMark = true}, p);
    });
    built(u"dialog task documents"_s, [=](QWidget *p) {
        const DeskTask task = deskTask();
        return new TaskDocsDialog(task.id, task.title, kAdmin, task.quilmoNum, true, p);
    });
    built(u"dialog screenshot"_s, [](QWidget *p) {
        QByteArray png;
        QBuffer buffer(&png);
        QImage(320, 200, QImage::Format_RGB32).save(&buffer, "PNG");
        return new ScreenshotDialog(png, u"снимок.png"_s, p);
    });
    built(u"dialog shift plan"_s, [](QWidget *p) {
        return new HrTabPlanDialog(kAdmin, u"Сборочный участок"_s, 2026, 12, {}, {}, p);
    });
    built(u"dialog supply request"_s,
          [](QWidget *p) { return new ProdSupplyRequestDialog({}, u"ПГ-200"_s, u"Рама"_s, kAdmin, p); });
    built(u"dialog salary breakdown"_s, [](QWidget *p) {
        const CashSalaryRow row{.empId = 1,
                                .fio = u"Иванов Иван Иванович"_s,
                                .dept = u"Сварка"_s,
                                .toPay = 52'000,
                                .paid = 0,
                                .left = 52'000};
        return new SalaryDetailDialog(SalaryDetail{.fio = row.fio, .dept = row.dept, .rate = 300}, row,
                                      u"декабрь"_s, 2026, p);
    });
    built(u"dialog project import"_s, [](QWidget *p) {
        return new ProjectImportPreviewDialog(ProdParsedProject{.name = u"Рама"_s, .num = u"ПГ-200"_s}, p);
    });
    built(u"dialog price"_s, [](QWidget *p) {
        askPrice(p, PriceItem{.id = 1, .material = u"Ст3"_s, .thickness = u"10"_s, .price = 95}, u"Лист"_s);
        return nullptr;
    });
    built(u"dialog card payout"_s,
          [](QWidget *p) { return new CardPayDialog(CardPayParse{}, u"выплаты.xlsx"_s, 3, p); });
    built(u"dialog question"_s, [](QWidget *p) {
        askQuestion(p, u"Удалить?"_s, u"Запись будет удалена."_s, u"Удалить"_s);
        return nullptr;
    });

    built(u"chat with quotes, files, voice and a selection"_s, chatWithSelection());
    // Over the area whose task it discusses, as the task's button opens it.
    const Make discussion = [](QWidget *p) -> QWidget * {
        showProdChatPanel(p, u"станок 24 · узел 24-101 · деталей 12"_s, 301, u"24-101 · Блок Б"_s, kAdmin,
                          117);
        ProdChatDialog *panel = openProdChatPanel(p->window());
        return panel ? panel->parentWidget() : nullptr;
    };
    QTest::addRow("ПРОИЗВОДСТВО → Сварочный участок → discussion")
        << QStringList{u"ПРОИЗВОДСТВО"_s, u"Сварочный участок"_s} << discussion << QString();
    // The flows that end or revive a supply task: each asks first.
    built(u"dialog task cancel"_s, [=](QWidget *p) {
        const DeskTask task = deskTask();
        cancelTaskWithConfirm(p, kAdmin, task.id, task.title, task.quilmoNum);
        return nullptr;
    });
    built(u"dialog task restore"_s, [=](QWidget *p) {
        uncancelTaskWithConfirm(p, kAdmin, deskTask().id, deskTask().quilmoNum);
        return nullptr;
    });
    built(u"dialog task delete"_s, [=](QWidget *p) {
        const DeskTask task = deskTask();
        deleteTaskWithConfirm(p, kAdmin, task.id, task.title, task.quilmoNum);
        return nullptr;
    });
    const QStringList plan{u"ФИНАНСЫ"_s, u"План оплат"_s};
    const QList<std::tuple<QStringList, QString, SupplyMenu::Action>> moves{
        {plan, u"order"_s, SupplyMenu::Action::setOrder},
        {plan, u"to approval"_s, SupplyMenu::Action::moveToPay},
        {plan, u"to rework"_s, SupplyMenu::Action::returnToRework},
        {{u"ФИНАНСЫ"_s, u"Согласование оплат"_s}, u"approve"_s, SupplyMenu::Action::financeApprove},
        {{u"ФИНАНСЫ"_s, u"Согласование оплат"_s}, u"rework"_s, SupplyMenu::Action::financeRework},
        {{u"ФИНАНСЫ"_s, u"Оплаты"_s}, u"paid"_s, SupplyMenu::Action::paymentDone},
        {{u"ФИНАНСЫ"_s, u"Оплаты"_s}, u"payment return"_s, SupplyMenu::Action::paymentReturn},
    };
    for (const auto &[where, name, action] : moves)
        QTest::addRow("%s", (where.join(u" → "_s) + u" → move: "_s + name).toUtf8().constData())
            << where << move(action) << QString();
    QTest::addRow("ФИНАНСЫ → План оплат → Отчёт") << plan << pressOn(u"reportButton"_s) << QString();
    built(u"dialog document edit"_s, [](QWidget *p) {
        return new DocEditDialog(
            SupplyDoc{.id = 1,
                      .kindLabel = u"УПД"_s,
                      .number = u"МС-1184"_s,
                      .docDate = QDateTime(QDate(2026, 12, 10), QTime()).toMSecsSinceEpoch(),
                      .summa = 1'254'300.5},
            p);
    });
    built(u"dialog sheet view"_s,
          [](QWidget *p) -> QWidget * { return _openSheet(p, nestedSheet(), u"Лист 2 из 3"_s, {}); });
    built(u"dialog vacation who"_s, [](QWidget *p) {
        QList<VacRow> who;
        for (const QJsonObject &person : Demo::staff().mid(0, 6))
            who.append({.empId = person.value(u"id"_s).toInteger(),
                        .fio = person.value(u"fio"_s).toString(),
                        .dept = person.value(u"dept"_s).toString(),
                        .position = person.value(u"position"_s).toString()});
        showVacWhoDialog(p, QDate::currentDate(), who);
        return nullptr;
    });
    built(u"dialog time sheet cell with a mark"_s, [](QWidget *p) {
        auto *dialog = new HrTabCellDialog(u"Иванов Иван"_s, u"2026-03-02"_s, nullptr, false, p);
        dialog->findChild<QPushButton *>(u"mark:Б"_s)->click();
        return dialog;
    });
    QTest::addRow("КАДРЫ → Табели на проверке → a sheet")
        << QStringList{u"КАДРЫ"_s, u"Табели на проверке"_s} << clickOn(u"^sheet_"_s) << QString();
    QTest::addRow("КАДРЫ → Табели на проверке → Малярный участок")
        << QStringList{u"КАДРЫ"_s, u"Табели на проверке"_s} << clickOn(u"^sheet_"_s, u"Малярный участок"_s)
        << QString();
    QTest::addRow("КАДРЫ → Табели на проверке → Сварочный участок · Ноябрь 2026 → по людям")
        << QStringList{u"КАДРЫ"_s, u"Табели на проверке"_s}
        << pressIn(u"^sheet_"_s, u"Сварочный участок · Ноябрь 2026"_s, u"togglePay"_s) << QString();
    QTest::addRow("ПРОИЗВОДСТВО → Участок термической обработки → Задания на резку → В РАБОТЕ")
        << QStringList{u"ПРОИЗВОДСТВО"_s, u"Участок термической обработки"_s, u"Задания на резку"_s}
        << stageTab(2) << QString();
    // The stage whose name takes two lines.
    QTest::addRow("ПРОИЗВОДСТВО → Участок термической обработки → Задания на резку → ОБРАБОТКА ТЕХНОЛОГОМ")
        << QStringList{u"ПРОИЗВОДСТВО"_s, u"Участок термической обработки"_s, u"Задания на резку"_s}
        << stageTab(1) << QString();
    QTest::addRow("КАДРЫ → Табель → Месяц")
        << QStringList{u"КАДРЫ"_s, u"Табель"_s} << pressOn(u"monthTab"_s) << QString();
    QTest::addRow("ФИНАНСЫ → Бухгалтерия → Поиск → 5000 → the task")
        << QStringList{u"ФИНАНСЫ"_s, u"Бухгалтерия"_s} << searchAndOpen(u"5000"_s) << QString();
    QTest::addRow("СНАБЖЕНИЕ ЗАВОДА → Отдел снабжения → Поиск → 1206 → the task")
        << QStringList{u"СНАБЖЕНИЕ ЗАВОДА"_s, u"Отдел снабжения"_s} << searchAndOpen(u"1206"_s) << QString();
    built(u"chat with a long message being changed"_s, longMessageEdited());
    QTest::addRow("ПРОИЗВОДСТВО → Участок термической обработки → Расчёты → an order's archive")
        << QStringList{u"ПРОИЗВОДСТВО"_s, u"Участок термической обработки"_s, u"Расчёты"_s}
        << cuttingWithSource() << QString();
    QTest::addRow("СНАБЖЕНИЕ ЗАВОДА → Отдел снабжения → a task")
        << QStringList{u"СНАБЖЕНИЕ ЗАВОДА"_s, u"Отдел снабжения"_s} << clickOn(u"^taskCard$"_s) << QString();
    QTest::addRow("ФИНАНСЫ → Касса → Прошлый месяц")
        << QStringList{u"ФИНАНСЫ"_s, u"Касса"_s} << pressOn(u"Прошлый месяц"_s) << QString();
    QTest::addRow("СНАБЖЕНИЕ ЗАВОДА → Поставки → card 1204")
        << QStringList{u"СНАБЖЕНИЕ ЗАВОДА"_s, u"Поставки"_s} << clickOn(u"^taskCard$"_s, u"1204"_s)
        << QString();
    QTest::addRow("ЛОГИСТИКА → the day before")
        << QStringList{u"ЛОГИСТИКА"_s} << pressOn(u"prevDay"_s) << QString();
    QTest::addRow("ЛОГИСТИКА → the day after")
        << QStringList{u"ЛОГИСТИКА"_s} << pressOn(u"nextDay"_s) << QString();
}

} // namespace lookrows
