/*
 * Builds the control panel from its constructor: header, heading, scrolling grid of tiles and
 * version footer, stacked in one layout. The rights passed in decide which section tiles exist,
 * and a few sections also consult the session's static flags. A section tile builds its screen
 * only when clicked and hands it to the navigator found from this widget. TileGrid spreads the
 * tiles over two to four columns and does so again when a resize changes that number. Logging out
 * disables the panel, waits for the realtime side to stop and then resets the navigator to a login
 * screen.
 */
#include "shell/home_screen.h"

#include "admin/account_screen.h"
#include "admin/settings_screen.h"
#include "core/net/installed_version.h"
#include "core/notifications/notification_bell.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/divider_line.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "finance/finance_hub_screen.h"
#include "hr/hr_hub_screen.h"
#include "logistics/logistics_screen.h"
#include "procurement/supply_hub_screen.h"
#include "production/production_hub_screen.h"
#include "service/service_hub_screen.h"
#include "shell/about_panel.h"
#include "shell/brand_marks.h"
#include "shell/home_panel.h"
#include "shell/login_screen.h"
#include "shell/messenger_panel.h"
#include "shell/notification_routes.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both limits are exclusive and are compared with the grid's own width, which is at most the
// panel's width less kMargin on either side. A panel 1564 pixels wide leaves the grid 1500, which
// is still three columns.
constexpr int kFourColumnsAbove = 1500;
constexpr int kThreeColumnsAbove = 1100;
constexpr int kHeaderHeight = 64;
constexpr int kMargin = 32;
constexpr int kTileSpacing = 18;
// Tiles share the height of the grid but stop growing here: a short tile set stays a row of cards at the top
// rather than a few towering ones.
constexpr int kTileMaxHeight = 150;
constexpr int kLogoutIconSize = 22;
constexpr qreal kFooterOpacity = 0.7;

// Lays its tiles out in as many columns as its width allows, all tiles the same size.
class TileGrid : public QWidget
{
public:
    // The layout is installed on the grid itself, so the tiles added to it become the grid's
    // children.
    explicit TileGrid(QWidget *parent) : QWidget(parent), m_layout(new QGridLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(kTileSpacing);
        m_layout->setAlignment(Qt::AlignTop);
    }

    // Lays the tiles out at once, possibly while the grid still has its default width; resizeEvent
    // corrects the column count when the real width arrives. Call it once: relayout takes out only
    // the tiles now in m_tiles, so those of an earlier list would stay in the layout.
    void setTiles(const QList<HomePanel *> &tiles)
    {
        m_tiles = tiles;
        for (QWidget *tile : tiles)
            tile->setMaximumHeight(kTileMaxHeight);
        relayout();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Within one column count the layout's stretches do the resizing: going from 1200 to 1400
        // pixels is three columns both times and moves no tile.
        if (HomeScreen::columnsFor(width()) != m_columns) {
            relayout();
            // Fewer columns need more height: the scroll area must hear of it now, or until its next layout
            // pass the rows squeeze into the old height and the tiles overlap.
            updateGeometry();
        }
    }

private:
    // Puts tile i in row i / m_columns and column i % m_columns, so with three columns tile 5
    // lands in row 1, column 2. The column count is refreshed first: columnsFor returns at least
    // 2, so the divisions never meet the initial 0.
    void relayout()
    {
        m_columns = HomeScreen::columnsFor(width());
        // Every tile leaves its old cell before any of them gets a new one.
        for (QWidget *tile : std::as_const(m_tiles))
            m_layout->removeWidget(tile);
        for (int i = 0; i < m_tiles.size(); ++i)
            m_layout->addWidget(m_tiles.at(i), i / m_columns, i % m_columns);
        // Runs to 4, the largest count columnsFor returns, so that columns emptied by a narrower
        // width lose their stretch; otherwise they would go on taking width from the tiles.
        for (int column = 0; column < 4; ++column)
            m_layout->setColumnStretch(column, column < m_columns ? 1 : 0);
        // Rounded up: 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows. The row count of a
        // QGridLayout does not shrink when widgets leave, so going from 2 columns to 4 turns 4
        // used rows into 2, and the leftover ones must have their stretch cleared.
        const int rows = (m_tiles.size() + m_columns - 1) / m_columns;
        for (int row = 0; row < m_layout->rowCount(); ++row)
            m_layout->setRowStretch(row, row < rows ? 1 : 0);
    }

    QGridLayout *m_layout;
    QList<HomePanel *> m_tiles;
    // The count used by the last relayout, 0 before the first one.
    int m_columns = 0;
};

// Draws a frame open on the right with an arrow leaving through it. The pixmap has 44 by 44 real
// pixels and a ratio of 2, so the drawing works in 22 logical units and stays sharp on
// high-density screens.
QIcon logoutIcon()
{
    QPixmap pixmap(kLogoutIconSize * 2, kLogoutIconSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::kTextSecondary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal s = kLogoutIconSize;
    p.drawPolyline(
        QPolygonF{{s * 0.45, s * 0.15}, {s * 0.15, s * 0.15}, {s * 0.15, s * 0.85}, {s * 0.45, s * 0.85}});
    p.drawLine(QPointF(s * 0.4, s * 0.5), QPointF(s * 0.88, s * 0.5));
    p.drawPolyline(QPolygonF{{s * 0.7, s * 0.32}, {s * 0.88, s * 0.5}, {s * 0.7, s * 0.68}});
    return QIcon(pixmap);
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *result = plainLabel(text, parent);
    result->setFont(font);
    setTextColor(result, color);
    return result;
}

} // namespace

// A width equal to a limit belongs to the smaller count: 1100 gives 2, 1101 gives 3, 1500 gives 3
// and 1501 gives 4. The result is never below 2, however narrow the grid, and TileGrid divides by
// it.
int HomeScreen::columnsFor(int width)
{
    if (width > kFourColumnsAbove)
        return 4;
    return width > kThreeColumnsAbove ? 3 : 2;
}

// The e-mail and the rights are stored before the body runs because buildHeader and buildGrid read
// them from the members.
HomeScreen::HomeScreen(const QString &email, const HomeRights &rights, QWidget *parent)
    : QWidget(parent), m_email(email), m_rights(rights)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    auto *body = new QVBoxLayout();
    body->setContentsMargins(kMargin, 28, kMargin, 16);
    body->setSpacing(0);
    auto *heading = new QHBoxLayout();
    heading->setSpacing(10);
    QFont headingFont = Theme::captionFont(22, QFont::Bold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    heading->addWidget(label(u"ПУЛЬТ УПРАВЛЕНИЯ"_s, headingFont, Theme::kText, this));
    auto *dot = new QLabel(this);
    dot->setFixedSize(8, 8);
    // A radius of half the 8-pixel side turns the square into a disc.
    dot->setStyleSheet(u"background:%1;border-radius:4px;"_s.arg(Theme::css(Theme::kAccent)));
    heading->addWidget(dot, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    body->addLayout(heading);
    body->addSpacing(4);
    body->addWidget(label(u"Выберите раздел"_s, Theme::bodyFont(13), Theme::kTextSecondary, this));
    body->addSpacing(24);
    // The only stretch in the body, so the grid gets the height that the heading and footer leave
    // over.
    body->addWidget(buildGrid(), 1);
    body->addSpacing(16);
    QFont footerFont = Theme::bodyFont(12);
    footerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QColor footerColor = Theme::kTextSecondary;
    footerColor.setAlphaF(kFooterOpacity);
    auto *footer =
        label(u"КВИЛМО-2 · v"_s + QString::fromLatin1(kInstalledVersion), footerFont, footerColor, this);
    footer->setAlignment(Qt::AlignCenter);
    body->addWidget(footer);
    layout->addLayout(body, 1);
}

// Fills the header from left to right; the stretch in the middle pushes the bell, the name and the
// logout button to the right edge. It also sets m_name, which showEvent uses without a check, so
// it has to run before the panel is first shown.
QWidget *HomeScreen::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(u"homeHeader"_s);
    markChrome(header);
    header->setFixedHeight(kHeaderHeight);
    header->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background and the bottom border off the widgets
    // inside the header.
    header->setStyleSheet(u"#homeHeader{background:%1;border-bottom:1px solid %2;}"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(new CompassMark(34, header));
    row->addWidget(new TarsuWordmark(22, header));
    QWidget *divider = verticalDividerLine(Theme::kBorder, header);
    divider->setFixedHeight(22);
    row->addWidget(divider);
    row->addWidget(new QuilmoWordmark(20, 4, header));
    row->addStretch(1);

    // The panel's bell opens routes with the panel's own rights rather than the session's.
    const HomeRights &r = m_rights;
    auto *bellSlot = new NotificationBell(
        m_email,
        [this, r](const QString &route, qint64 taskId) {
            // Runs when the bell calls back, after this method has returned. Capturing r by value
            // copied the rights themselves, although r is a reference, while the e-mail is read
            // from the panel at that moment.
            openNotificationRoute(this, route, taskId,
                                  {.email = m_email,
                                   .canManageSupply = r.canManageSupply,
                                   .canManageFinance = r.canManageFinance,
                                   .canManagePayments = r.canManagePayments,
                                   .canDeleteTasks = r.canDeleteTasks,
                                   .canDeleteMessages = r.canDeleteMessages,
                                   .superAdmin = r.superAdmin});
        },
        header);
    bellSlot->setObjectName(u"bellSlot"_s);
    row->addWidget(bellSlot);

    m_name = label(AppSession::shownName(), Theme::bodyFont(13), Theme::kTextSecondary, header);
    m_name->setObjectName(u"shownName"_s);
    row->addWidget(m_name);

    auto *logoutButton = new QToolButton(header);
    logoutButton->setObjectName(u"logout"_s);
    logoutButton->setIcon(logoutIcon());
    logoutButton->setIconSize(QSize(kLogoutIconSize, kLogoutIconSize));
    logoutButton->setToolTip(u"Выйти"_s);
    logoutButton->setAutoRaise(true);
    logoutButton->setCursor(Qt::PointingHandCursor);
    connect(logoutButton, &QToolButton::clicked, this, [this] { logout(); });
    row->addWidget(logoutButton);
    return header;
}

QWidget *HomeScreen::buildGrid()
{
    QScrollArea *scroll = verticalScroll(this);
    auto *grid = new TileGrid(scroll);
    grid->setAutoFillBackground(false);
    // Has to come before setTiles, which takes the list as it stands.
    addTiles();
    grid->setTiles(m_tiles);
    scroll->setWidget(grid);
    return scroll;
}

// Appends the tiles in the order the grid shows them. The messenger comes first and the account
// and About tiles last, whatever the rights; each tile between them depends on a right of its own
// or on a super-administrator flag.
void HomeScreen::addTiles()
{
    const HomeRights &r = m_rights;
    // A local copy for the lambdas below to capture by value, since they run long after this
    // method has returned.
    const QString email = m_email;
    // Takes a factory rather than a screen, so nothing is built until the click and each click
    // gets a fresh screen. The panel is created without a parent and becomes a child of the grid
    // when the layout takes it in.
    const auto tile = [this](HomeIcon icon, const QString &title, const QString &subtitle, auto makeScreen) {
        m_tiles.append(new HomePanel(icon, title, subtitle, [this, makeScreen] { open(makeScreen()); }));
    };

    m_tiles.append(new MessengerPanel(email, {.canDeleteMessages = r.canDeleteMessages || r.superAdmin,
                                              .canManageGroups = r.canManageGroups || r.superAdmin}));
    // The viewing right only opens this tile and is not passed on: the hub picks its own tiles by
    // the rights listed here. A user with canViewSupply alone therefore reaches a hub that shows
    // its empty notice.
    if (r.canViewSupply || r.superAdmin)
        tile(HomeIcon::Lorry, u"СНАБЖЕНИЕ ЗАВОДА"_s, u"Планирование и очерёдность оплат"_s, [r, email] {
            return new SupplyHubScreen(email, {.canManageSupply = r.canManageSupply,
                                               .canCreateTask = r.canCreateTask,
                                               .canManageDelivery = r.canManageDelivery,
                                               .canViewPot = r.canViewPot,
                                               .canViewReports = r.canViewReports,
                                               .mayDeleteMessages = r.canDeleteMessages || r.superAdmin,
                                               .mayDeleteTasks = r.canDeleteTasks || r.superAdmin,
                                               .superAdmin = r.superAdmin});
        });
    if (r.canViewProd || r.superAdmin)
        tile(HomeIcon::Factory, u"ПРОИЗВОДСТВО"_s, u"Запуск проектов и участки завода"_s,
             [r, email] { return new ProductionHubScreen(email, r, r.superAdmin); });
    if (r.canViewHr || r.superAdmin)
        tile(HomeIcon::People, u"КАДРЫ"_s, u"Сотрудники, должности, оплата труда"_s,
             [email] { return new HrHubScreen(email); });
    if (AppSession::canViewService || r.superAdmin)
        tile(HomeIcon::Engineer, u"СЕРВИСНЫЙ ОТДЕЛ"_s, u"Клиенты и установленное оборудование"_s,
             [email] { return new ServiceHubScreen(email); });
    // Logistics alone is decided by the session's rights, the session's super-administrator flag included.
    if (AppSession::canLogisticsView || AppSession::canLogistics || AppSession::superAdmin)
        tile(HomeIcon::Route, u"ЛОГИСТИКА"_s, u"Забор и доставка грузов, маршрут на карте"_s,
             [email] { return new LogisticsScreen(email); });
    // The two cash flags are read from the session at the time of the click; the other rights come
    // from the copy captured when the tile was made.
    if (r.canViewFinance || r.superAdmin)
        tile(HomeIcon::Bank, u"ФИНАНСЫ"_s, u"Согласование, оплаты, бухгалтерия"_s, [r, email] {
            return new FinanceHubScreen(email, {.canManageSupply = r.canManageSupply,
                                                .canManageFinance = r.canManageFinance,
                                                .canManagePayments = r.canManagePayments,
                                                .canViewBuh = r.canViewBuh,
                                                .canViewCost = r.canViewCost,
                                                .canCashView = AppSession::canCashView,
                                                .canCashManage = AppSession::canCashManage,
                                                .superAdmin = r.superAdmin});
        });
    if (r.canViewSettings || r.superAdmin)
        tile(HomeIcon::Gear, u"НАСТРОЙКИ"_s, u"Доступы, права и параметры системы"_s, [r, email] {
            return new SettingsScreen(email, {.isSuper = r.superAdmin,
                                              .canManageAccess = r.canManageAccess,
                                              .canManageDicts = r.canManageDicts,
                                              .canManageStorage = r.canManageStorage,
                                              .canViewLogs = r.canViewLogs,
                                              .canManagePrices = r.canManagePrices});
        });
    tile(HomeIcon::AccountGear, u"МОЙ АККАУНТ"_s, u"Смена пароля"_s,
         [email] { return new AccountScreen(email); });
    m_tiles.append(new AboutPanel());
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_name->setText(AppSession::shownName());
}

// Takes over a screen that has no parent yet: it goes to the navigator, or is deleted when there
// is none, as nothing else would own it.
void HomeScreen::open(QWidget *screen)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(screen);
    else
        delete screen;
}

// A QCoro task starts running as soon as it is called and carries on after the click handler drops
// the returned task. Because the panel is disabled before the first suspension, a second click on
// the button cannot start another logout.
QCoro::Task<> HomeScreen::logout()
{
    // Stopping waits for the server to hear the user leave; the old session's tiles must not open anything
    // meanwhile, and whatever was opened above the panel goes with it.
    setEnabled(false);
    // The panel may be destroyed while the coroutine is suspended. The pointer is then null, and
    // the remaining steps, which use this, are skipped.
    QPointer<HomeScreen> self(this);
    co_await Realtime::stop();
    if (!self)
        co_return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->resetTo(new LoginScreen());
}
