#include "core/ui/load_state_page.h"

#include "core/ui/empty_hint.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *blankHint(QWidget *parent)
{
    return emptyHint({}, parent);
}

} // namespace

LoadStatePage::LoadStatePage(QWidget *content, Look look, QWidget *parent) : QStackedWidget(parent)
{
    auto *loading = new QWidget(this);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(look.busy ? look.busy(loading) : new Spinner(look.spinnerSize, loading), 0,
                             Qt::AlignCenter);

    QWidget *failed = look.failedPage ? look.failedPage(this) : buildFailed(look);
    QWidget *empty = nullptr;
    if (look.emptyPage) {
        empty = look.emptyPage(this);
    } else {
        m_empty = (look.label ? look.label : blankHint)(this);
        m_empty->setObjectName(look.emptyName);
        empty = m_empty;
    }

    content->setParent(this);
    insertWidget(int(State::Loading), loading);
    insertWidget(int(State::Failed), failed);
    insertWidget(int(State::Empty), empty);
    insertWidget(int(State::Content), content);
}

QWidget *LoadStatePage::buildFailed(const Look &look)
{
    auto *failed = new QWidget(this);
    auto *failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    if (look.failedHeading) {
        failedColumn->addWidget(look.failedHeading(failed), 0, Qt::AlignCenter);
        failedColumn->addSpacing(look.iconGap);
    } else if (!look.failedIcon.isNull()) {
        auto *icon = new QLabel(failed);
        icon->setPixmap(look.failedIcon);
        failedColumn->addWidget(icon, 0, Qt::AlignCenter);
        failedColumn->addSpacing(look.iconGap);
    }
    m_failed = (look.label ? look.label : blankHint)(failed);
    m_failed->setObjectName(look.failedName);
    if (look.failedColor.isValid())
        m_failed->setStyleSheet(u"color:%1;"_s.arg(Theme::css(look.failedColor)));
    failedColumn->addWidget(m_failed); // full width, so a long message wraps inside the page
    if (look.failedAction) {
        failedColumn->addWidget(look.failedAction(failed), 0, Qt::AlignHCenter);
    } else if (!look.retryText.isEmpty()) {
        auto *retry = new QPushButton(look.retryIcon, look.retryText, failed);
        retry->setObjectName(u"retry"_s);
        retry->setCursor(Qt::PointingHandCursor);
        connect(retry, &QPushButton::clicked, this, &LoadStatePage::retryRequested);
        failedColumn->addWidget(retry, 0, Qt::AlignCenter);
    }
    failedColumn->addStretch(1);
    return failed;
}

void LoadStatePage::showLoading()
{
    setCurrentIndex(int(State::Loading));
}

void LoadStatePage::showFailed(const QString &message)
{
    if (m_failed && !message.isNull())
        m_failed->setText(message);
    setCurrentIndex(int(State::Failed));
}

void LoadStatePage::showEmpty(const QString &hint)
{
    if (m_empty && !hint.isNull())
        m_empty->setText(hint);
    setCurrentIndex(int(State::Empty));
}

void LoadStatePage::showContent()
{
    setCurrentIndex(int(State::Content));
}

LoadStatePage::State LoadStatePage::state() const
{
    return State(currentIndex());
}
