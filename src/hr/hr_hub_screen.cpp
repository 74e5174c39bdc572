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
    QSize sizeHint() const override { return {HrTile::kWidth, heightForWidth(HrTile::kWidth)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget *tile : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QSize size = tile->size();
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
    qDeleteAll(tiles());
    const QString email = m_email;
    const auto open = [this](std::function<QWidget *()> make) {
        return [this, make] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->push(make());
        };
    };
    const auto add = [this](HrIcon icon, const QString &title, const QString &subtitle,
                            std::function<void()> action) {
        auto *tile = new HrTile(icon, title, subtitle, std::move(action), m_wrap);
        tile->show();
    };
    using S = AppSession;
    add(HrIcon::Badge, u"Сотрудники"_s, u"Список, должности, оплата труда"_s,
        open([email] { return new HrEmployeesScreen(email); }));
    add(HrIcon::ClipboardTick, u"Приём/увольнение сотрудников"_s, u"Маршрут согласования"_s,
        open([email] { return new HrHireListScreen(email); }));
    add(HrIcon::CalendarPage, u"Табель"_s, u"Заполнение рабочих часов сотрудников"_s,
        open([email] { return new HrTabScreen(email, 0); }));
    if (S::superAdmin || S::canHrMemo || S::canHrApprove || S::canHrExec || S::canHrGen)
        add(HrIcon::Document, u"Служебные записки"_s, u"Премирование и депремирование"_s,
            open([email] { return new HrMemoScreen(email); }));
    if (S::superAdmin || S::canHrTab || S::canHrVacAll || S::canViewHrPay)
        add(HrIcon::Umbrella, u"План отпусков"_s, u"Планируемые даты отпусков по участкам"_s,
            open([email] { return new HrVacPlanScreen(email); }));
    if (S::canHrTabReview || S::canHrTabCheck || S::canHrTabProd || S::canHrTabDir || S::superAdmin)
        add(HrIcon::ListTick, u"Табели на проверке"_s, u"Закрытые табели, ждущие согласования"_s,
            open([email] { return new HrTabReviewScreen(email); }));
    m_wrap->updateGeometry();
    QResizeEvent relayout(m_wrap->size(), m_wrap->size());
    QCoreApplication::sendEvent(m_wrap, &relayout);
}
