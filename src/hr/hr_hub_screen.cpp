/*
 * Builds the section's start page, a wrapping field of tiles where a press opens the tile's
 * screen. The constructor puts a TileWrap in a scroll area and calls rebuild(), and each show
 * event calls it again. rebuild() derives the wanted tiles from AppSession's rights, compares
 * their titles with those on screen and replaces the whole set only when they differ. A tile holds
 * a factory, so its screen is made at the press and handed to the Navigator. TileWrap positions
 * its children itself, without a QLayout, so new tiles need an explicit relayout.
 */
#include "hr/hr_hub_screen.h"

#include "core/session/app_session.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "hr/hr_employees_screen.h"
#include "hr/hr_hire_list_screen.h"
#include "hr/hr_memo_screen.h"
#include "hr/hr_tab_review_screen.h"
#include "hr/hr_tab_screen.h"
#include "hr/hr_tile.h"
#include "hr/hr_vac_plan_screen.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSpacing = 16;
constexpr int kMargin = 24;

// Lays its children out left to right in their fixed sizes, wrapping into further rows.
class TileWrap : public QWidget
{
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // One tile is the preferred width; the height is what the tiles take when wrapped to it.
    QSize sizeHint() const override { return {HrTile::kWidth, heightForWidth(HrTile::kWidth)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Measures and places with the same walk, so the height promised to the layout matches the
    // rows drawn; tiles move only when `move` is set. With 200-wide tiles and a width of 450, the
    // second starts at 216 and ends at 416, while the third would run from 432 to 632 and so opens
    // a new row.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget *tile : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QSize size = tile->size();
            // The first tile of a row stays even when it is wider than the space; wrapping it
            // would only add a gap above.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + kSpacing;
                rowHeight = 0;
            }
            if (move)
                tile->move(x, y);
            x += size.width() + kSpacing;
            rowHeight = std::max(rowHeight, size.height());
        }
        return y + rowHeight;
    }
};

} // namespace

HrHubScreen::HrHubScreen(const QString &email, QWidget *parent) : QWidget(parent), m_email(email)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Кадры"_s, this));
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget(scroll);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_wrap = new TileWrap(page);
    pageLayout->addWidget(m_wrap);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    rebuild();
}

QList<HrTile *> HrHubScreen::tiles() const
{
    return m_wrap->findChildren<HrTile *>(Qt::FindDirectChildrenOnly);
}

void HrHubScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuild();
}

void HrHubScreen::rebuild()
{
    struct Entry
    {
        HrIcon icon;
        QString title;
        QString subtitle;
        std::function<QWidget *()> make;
    };
    const QString email = m_email;
    using S = AppSession;
    QList<Entry> entries{
        {HrIcon::Badge, u"Сотрудники"_s, u"Список, должности, оплата труда"_s,
         [email] { return new HrEmployeesScreen(email); }},
        {HrIcon::ClipboardTick, u"Приём/увольнение сотрудников"_s, u"Маршрут согласования"_s,
         [email] { return new HrHireListScreen(email); }},
        {HrIcon::CalendarPage, u"Табель"_s, u"Заполнение рабочих часов сотрудников"_s,
         [email] { return new HrTabScreen(email, 0); }},
    };
    if (S::superAdmin || S::canHrMemo || S::canHrApprove || S::canHrExec || S::canHrGen)
        entries.append({HrIcon::Document, u"Служебные записки"_s, u"Премирование и депремирование"_s,
                        [email] { return new HrMemoScreen(email); }});
    if (S::superAdmin || S::canHrTab || S::canHrVacAll || S::canViewHrPay)
        entries.append({HrIcon::Umbrella, u"План отпусков"_s, u"Планируемые даты отпусков по участкам"_s,
                        [email] { return new HrVacPlanScreen(email); }});
    if (S::canHrTabReview || S::canHrTabCheck || S::canHrTabProd || S::canHrTabDir || S::superAdmin)
        entries.append({HrIcon::ListTick, u"Табели на проверке"_s, u"Закрытые табели, ждущие согласования"_s,
                        [email] { return new HrTabReviewScreen(email); }});

    // Tiles that stay as they are are kept: the one that opened a screen takes the focus back when it closes.
    const QList<HrTile *> before = tiles();
    QStringList shown;
    QStringList wanted;
    for (const HrTile *tile : before)
        shown << tile->title();
    for (const Entry &entry : std::as_const(entries))
        wanted << entry.title;
    if (shown == wanted)
        return;
    // Deleted at once, not later, so the relayout below finds only the new tiles among the
    // children.
    qDeleteAll(before);
    for (const Entry &entry : std::as_const(entries)) {
        const std::function<QWidget *()> make = entry.make;
        auto *tile = new HrTile(
            entry.icon, entry.title, entry.subtitle,
            [this, make] {
                if (Navigator *navigator = Navigator::of(this))
                    navigator->push(make());
            },
            m_wrap);
        // A child added to a parent already on screen stays hidden until it is shown.
        tile->show();
    }
    m_wrap->updateGeometry();
    // The wrap may keep its size, and then Qt sends no resize event and the new tiles would stay
    // piled at the origin; this one is delivered before the call returns.
    QResizeEvent relayout(m_wrap->size(), m_wrap->size());
    QCoreApplication::sendEvent(m_wrap, &relayout);
}
