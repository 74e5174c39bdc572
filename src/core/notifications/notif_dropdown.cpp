#include "core/notifications/notif_dropdown.h"

#include "core/notifications/notif_list.h"
#include "core/notifications/notif_tile.h"
#include "core/ui/divider_line.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderHeight = 46;
constexpr int kFooterHeight = 42;
constexpr int kPlaceholderHeight = 120;
constexpr int kSpinnerSize = 22;

QPushButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton{color:%1;background:transparent;border:none;padding:6px 10px;}"
        "QPushButton:hover{color:%2;}"_s.arg(Theme::css(Theme::kAccent), Theme::css(Theme::kText)));
    return button;
}

} // namespace

NotifDropdown::NotifDropdown(QWidget *bell)
    : QFrame(bell, Qt::Popup | Qt::FramelessWindowHint), m_bell(bell),
      m_list(new NotifList(kSpinnerSize, this))
{
    setObjectName(u"notifDropdown"_s);
    // A click on the bell while this is open only closes it, rather than opening it again at once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(kWidth);
    setStyleSheet(u"#notifDropdown{background:%1;border:1px solid %2;}"_s.arg(Theme::css(Theme::kSurface),
                                                                              Theme::css(Theme::kBorder)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 4, 0);
    auto *caption = new QLabel(u"Уведомления"_s, header);
    caption->setFont(Theme::bodyFont(15, QFont::DemiBold));
    headerRow->addWidget(caption, 1);
    auto *readAllButton = textButton(u"Прочитать все"_s, header);
    readAllButton->setObjectName(u"readAll"_s);
    headerRow->addWidget(readAllButton);
    layout->addWidget(header);
    layout->addWidget(dividerLine(Theme::kBorder, this));
    layout->addWidget(m_list, 1);
    layout->addWidget(dividerLine(Theme::kBorder, this));
    auto *showAllButton = textButton(u"Показать все"_s, this);
    showAllButton->setObjectName(u"showAll"_s);
    showAllButton->setFixedHeight(kFooterHeight);
    layout->addWidget(showAllButton);

    connect(readAllButton, &QPushButton::clicked, this, &NotifDropdown::readAll);
    connect(showAllButton, &QPushButton::clicked, this, &NotifDropdown::showAll);
    connect(m_list, &NotifList::chosen, this, &NotifDropdown::chosen);
    connect(m_list, &NotifList::retryRequested, this, &NotifDropdown::retryRequested);
}

void NotifDropdown::showItems(bool loading, const QList<AppNotification> &items, const QString &failure)
{
    m_list->showItems(loading, items, failure);
    int listHeight = kPlaceholderHeight;
    if (!items.isEmpty()) {
        listHeight = 0;
        const int width = kWidth - 2;
        for (QWidget *tile : m_list->tiles())
            listHeight += tile->heightForWidth(width) + 1;
    }
    setFixedHeight(qMin(kMaxHeight, kHeaderHeight + kFooterHeight + 4 + listHeight));
    place();
}

void NotifDropdown::place()
{
    const QPoint corner = m_bell->mapToGlobal(QPoint(m_bell->width(), m_bell->height() + kGapBelowBell));
    move(corner.x() - width(), corner.y());
}
