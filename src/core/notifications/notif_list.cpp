#include "core/notifications/notif_list.h"

#include "core/notifications/notif_tile.h"
#include "core/ui/divider_line.h"
#include "core/ui/empty_hint.h"
#include "core/ui/load_state_page.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kEmpty = "Пока нет уведомлений";
constexpr int kEmptyPixels = 13;
constexpr int kPullDistance = 60; // pixels of a drag down from the top that ask for a reload
} // namespace

NotifList::NotifList(int spinnerSize, QWidget *parent) : QWidget(parent), m_scroll(verticalScroll(this))
{
    m_scroll->viewport()->installEventFilter(this);
    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    m_scroll->setWidget(content);

    m_pages = new LoadStatePage(m_scroll,
                                {.spinnerSize = spinnerSize,
                                 .label =
                                     [this](QWidget *parent) {
                                         QLabel *hint = emptyHint({}, parent);
                                         hint->setFont(Theme::bodyFont(kEmptyPixels));
                                         // The list is narrow: a failure's sentence breaks into lines
                                         // instead of being cut at both ends.
                                         hint->setWordWrap(true);
                                         // The empty page also takes wheel turns and drags, so an empty
                                         // list can be pulled as well.
                                         hint->installEventFilter(this);
                                         return hint;
                                     },
                                 .retryText = u"Повторить"_s},
                                this);
    connect(m_pages, &LoadStatePage::retryRequested, this, &NotifList::retryRequested);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

void NotifList::showItems(bool loading, const QList<AppNotification> &items, const QString &failure)
{
    while (m_rows->count() > 1) {
        QLayoutItem *row = m_rows->takeAt(0);
        delete row->widget();
        delete row;
    }
    if (items.isEmpty()) {
        if (loading)
            m_pages->showLoading();
        else if (!failure.isEmpty())
            m_pages->showFailed(failure);
        else
            m_pages->showEmpty(QString::fromUtf8(kEmpty));
        return;
    }
    int at = 0;
    for (const AppNotification &item : items) {
        if (at > 0) {
            m_rows->insertWidget(at++, dividerLine(Theme::kBorder, m_rows->parentWidget()));
        }
        auto *tile = new NotifTile(item, m_rows->parentWidget());
        connect(tile, &NotifTile::chosen, this, [this, item] { Q_EMIT chosen(item); });
        m_rows->insertWidget(at++, tile);
    }
    m_pages->showContent();
}

QString NotifList::failureText() const
{
    if (m_pages->state() != LoadStatePage::State::Failed)
        return {};
    const auto *message = m_pages->findChild<QLabel *>(u"error"_s);
    return message ? message->text() : QString();
}

bool NotifList::showsSpinner() const
{
    return m_pages->state() == LoadStatePage::State::Loading;
}

bool NotifList::showsEmpty() const
{
    return m_pages->state() == LoadStatePage::State::Empty;
}

QList<NotifTile *> NotifList::tiles() const
{
    return m_rows->parentWidget()->findChildren<NotifTile *>();
}

bool NotifList::atTop() const
{
    return m_pages->state() != LoadStatePage::State::Content ||
           m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum();
}

bool NotifList::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_pull)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        if (static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 && atTop())
            Q_EMIT pulled();
        break;
    case QEvent::MouseButtonPress:
        m_dragFrom = atTop() ? static_cast<QMouseEvent *>(event)->position().toPoint().y() : -1;
        break;
    case QEvent::MouseMove:
        if (m_dragFrom >= 0 &&
            static_cast<QMouseEvent *>(event)->position().toPoint().y() - m_dragFrom > kPullDistance) {
            m_dragFrom = -1;
            Q_EMIT pulled();
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragFrom = -1;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
