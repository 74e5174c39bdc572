#include "core/ui/keys/first_stop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

constexpr char kChromeProperty[] = "screenChrome";

bool takesTab(const QWidget *w, const QWidget *root)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && w->isEnabled() && !w->focusProxy();
}

// A scroll area around tiles or fields is no place to work: the focus given to it shows nowhere (it draws no
// ring), and the keyboard rules pass it on only to a Tab. Its first stop follows it in the chain.
bool aroundStops(const QWidget *w, const QWidget *root)
{
    const auto *area = qobject_cast<const QScrollArea *>(w);
    if (!area || !area->widget())
        return false;
    const auto inside = area->widget()->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(),
                       [root](const QWidget *c) { return takesTab(c, root); });
}

// Watches a root as it opens, until the person acts in its window (a key, a click) or it hides: while the
// focus stands where no one chose it, it goes to the first working stop as soon as one shows.
class FirstStopWatch : public QObject
{
public:
    explicit FirstStopWatch(QWidget *root) : QObject(root), m_root(root)
    {
        setObjectName(QString::fromLatin1(kWatchName));
        qApp->installEventFilter(this);
    }
    ~FirstStopWatch() override { qApp->removeEventFilter(this); }

    static constexpr char kWatchName[] = "firstStopWatch";

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (m_done)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ShowToParent:
        case QEvent::EnabledChange:
        case QEvent::LayoutRequest:
            // Shown, enabled or laid out anew (what it read has come, a stack turned to its page): once that
            // is done, its first stop may be there.
            queueRetry(w);
            break;
        case QEvent::Hide:
            if (w == m_root)
                finish();
            else
                queueRetry(w);
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // The person acts, here or in a window this one opened (a question, a signature pad): where the
            // focus is now, and where it comes back to, is theirs.
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void queueRetry(QWidget *w)
    {
        if (!m_queued && (w == m_root || m_root->isAncestorOf(w))) {
            m_queued = true;
            QMetaObject::invokeMethod(this, &FirstStopWatch::retry, Qt::QueuedConnection);
        }
    }

    void retry()
    {
        m_queued = false;
        if (m_done)
            return;
        // Only the focus no one chose is moved: on the root itself, nowhere, or on a button Qt passed it to
        // (the first of the chain as the window came up, the next one as the field in focus hid). A field
        // or list in focus stays.
        QWidget *focus = m_root->window()->focusWidget();
        const bool astray = !focus || focus == m_root || qobject_cast<QAbstractButton *>(focus);
        if (QWidget *stop = astray ? firstWorkingStop(m_root) : nullptr)
            stop->setFocus(Qt::OtherFocusReason);
    }

    void finish()
    {
        m_done = true;
        deleteLater();
    }

    QWidget *m_root;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace

QWidget *firstWorkingStop(QWidget *root)
{
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w))
            continue;
        if (takesTab(w, root) && !qobject_cast<QAbstractButton *>(w) && !inChrome(w, root) &&
            !aroundStops(w, root))
            return w;
    }
    return nullptr;
}

void focusWhereOneWorks(QWidget *root)
{
    delete root->findChild<FirstStopWatch *>(QString::fromLatin1(FirstStopWatch::kWatchName),
                                             Qt::FindDirectChildrenOnly);
    if (QWidget *stop = firstWorkingStop(root))
        stop->setFocus(Qt::OtherFocusReason);
    else
        new FirstStopWatch(root);
}

void markChrome(QWidget *bar)
{
    bar->setProperty(kChromeProperty, true);
}

bool inChrome(const QWidget *w, const QWidget *root)
{
    for (; w && w != root; w = w->parentWidget()) {
        if (w->property(kChromeProperty).toBool())
            return true;
    }
    return false;
}
