/*
 * Makes a task number copyable by putting its view inside a wrapper widget. A left click and the
 * handler given to tapKeys both end in copy(), which fills the clipboard and then shows a brief
 * message. Entering the wrapper starts a single-shot timer whose timeout shows the hint, and
 * leaving stops it, so a pointer that only passes over shows nothing.
 */
#include "core/ui/copyable_number.h"

#include "core/ui/keys/tap_keys.h"
#include "core/ui/screen_message.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTooltipDelay = std::chrono::milliseconds(400);
constexpr auto kHint = "Нажмите, чтобы скопировать номер";

class CopyableNumber : public QWidget
{
public:
    CopyableNumber(QWidget *screen, qint64 number, QWidget *view) : m_screen(screen), m_number(number)
    {
        setObjectName(u"copyableTaskNumber"_s);
        setCursor(Qt::PointingHandCursor);
        tapKeys(this, [this] { copy(); });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        m_hintTimer.setSingleShot(true);
        m_hintTimer.setInterval(kTooltipDelay);
        connect(&m_hintTimer, &QTimer::timeout, this,
                [this] { QToolTip::showText(QCursor::pos(), QString::fromUtf8(kHint), this); });
    }

protected:
    void enterEvent(QEnterEvent *) override { m_hintTimer.start(); }
    void leaveEvent(QEvent *) override
    {
        m_hintTimer.stop();
        QToolTip::hideText();
    }
    // The click is the number's own from its press on: a card under it would otherwise take the press for
    // the start of a long press, never see the release, and open its menu.
    void mousePressEvent(QMouseEvent *event) override
    {
        // Presses of the other buttons stay unaccepted, so Qt offers them to the parent widget.
        event->setAccepted(event->button() == Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the wrapper copies nothing, so a press can be called off by dragging
        // away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            copy();
    }

private:
    void copy()
    {
        const QString text = QString::number(m_number);
        QApplication::clipboard()->setText(text);
        // The screen is held weakly: once it is destroyed the pointer reads null, and the wrapper
        // hosts the message instead.
        QWidget *host = m_screen ? m_screen.data() : this;
        showMessage(host, u"Номер %1 скопирован"_s.arg(text), {.time = MessageTime::kGlance});
    }

    QPointer<QWidget> m_screen;
    qint64 m_number;
    QTimer m_hintTimer;
};

} // namespace

QWidget *copyableTaskNumber(QWidget *screen, qint64 number, QWidget *view, bool enabled)
{
    if (!enabled || number < 1)
        return view;
    // The wrapper starts without a parent, and its layout makes the view its child.
    return new CopyableNumber(screen, number, view);
}
