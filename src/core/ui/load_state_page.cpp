/*
 * Stacks a page for each state and turns between them. The constructor makes the pages from the
 * look's callbacks or the defaults, and remembers the texts and colours the labels start with. A
 * show call writes its state's text and colour into the label, where there is one, and then
 * showState turns the page. The failure and the hint can share one page and label, so both are
 * written anew at each show. showRead picks the show call from the stage of a read.
 */
#include "core/ui/load_state_page.h"

#include "core/ui/empty_hint.h"
#include "core/ui/label_style.h"
#include "core/ui/spinner.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The look's own label maker wins over its plain line, and the shared empty hint is used when
// neither is set.
QLabel *messageLabel(const LoadStatePage::Look &look, QWidget *parent)
{
    if (look.label)
        return look.label(parent);
    if (!look.line)
        return emptyHint({}, parent);
    QLabel *label = centredLabel(look.line->color, look.line->px, parent);
    label->setWordWrap(look.line->wrap);
    return label;
}

} // namespace

LoadStatePage::LoadStatePage(QWidget *content, Look look, QWidget *parent) : QStackedWidget(parent)
{
    auto *loading = new QWidget(this);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(look.busy ? look.busy(loading) : new Spinner(look.spinnerSize, loading), 0,
                             Qt::AlignCenter);

    const bool shared = !look.sharedName.isEmpty();
    // Must come before the empty page: buildFailed sets m_failed, which the shared case below
    // reuses. With a failedPage m_failed stays null, and showFailed then only turns the page.
    QWidget *failed = look.failedPage ? look.failedPage(this) : buildFailed(look);
    QWidget *empty = nullptr;
    if (look.emptyPage) {
        empty = look.emptyPage(this);
    } else if (shared && m_failed) {
        m_empty = m_failed;
        empty = failed;
    } else {
        // Also reached with a shared name when the failure has a page of its own: there is no
        // failure label to share, so the hint gets its own under emptyName.
        m_empty = messageLabel(look, this);
        m_empty->setObjectName(look.emptyName);
        empty = m_empty;
    }
    if (m_empty) {
        // A text the label maker has already put in becomes the fixed hint, kept until showEmpty
        // is given a non-null one.
        m_emptyText = m_empty->text();
        // A shared line shows the failure in its own colour, so the hint's colour comes back with the hint.
        if (m_empty == m_failed && m_failedColor.isValid())
            m_emptyColor = m_empty->palette().color(QPalette::WindowText);
    }

    content->setParent(this);
    m_pages[int(State::Loading)] = loading;
    m_pages[int(State::Failed)] = failed;
    m_pages[int(State::Empty)] = empty;
    m_pages[int(State::Content)] = content;
    // A shared page stands in two slots but is added once, as indexOf finds it the second time.
    // The loading page goes in first and so becomes the current one, in step with the initial
    // m_state.
    for (QWidget *page : m_pages) {
        if (indexOf(page) < 0)
            addWidget(page);
    }
}

// Centres the column between two stretches. Whatever is not the message itself goes into
// m_failedOnly, so that showState can hide it when the hint uses the same label. A heading wins
// over an icon, and an action over the retry button.
QWidget *LoadStatePage::buildFailed(const Look &look)
{
    auto *failed = new QWidget(this);
    auto *failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    if (look.failedHeading) {
        QWidget *heading = look.failedHeading(failed);
        m_failedOnly << heading;
        failedColumn->addWidget(heading, 0, Qt::AlignCenter);
        failedColumn->addSpacing(look.iconGap);
    } else if (!look.failedIcon.isNull()) {
        auto *icon = new QLabel(failed);
        icon->setPixmap(look.failedIcon);
        m_failedOnly << icon;
        failedColumn->addWidget(icon, 0, Qt::AlignCenter);
        failedColumn->addSpacing(look.iconGap);
    }
    m_failed = messageLabel(look, failed);
    m_failed->setObjectName(look.sharedName.isEmpty() ? look.failedName : look.sharedName);
    m_failedText = m_failed->text();
    m_failedColor = look.failedColor;
    failedColumn->addWidget(m_failed); // full width, so a long message wraps inside the page
    if (look.failedAction) {
        QWidget *action = look.failedAction(failed);
        m_failedOnly << action;
        failedColumn->addWidget(action, 0, Qt::AlignHCenter);
    } else if (!look.retryText.isEmpty()) {
        auto *retry = new QPushButton(look.retryIcon, look.retryText, failed);
        retry->setObjectName(u"retry"_s);
        retry->setCursor(Qt::PointingHandCursor);
        connect(retry, &QPushButton::clicked, this, &LoadStatePage::retryRequested);
        m_failedOnly << retry;
        failedColumn->addWidget(retry, 0, Qt::AlignCenter);
    }
    failedColumn->addStretch(1);
    return failed;
}

void LoadStatePage::showLoading()
{
    showState(State::Loading);
}

void LoadStatePage::showFailed(const QString &message)
{
    // Null and empty differ: showFailed() keeps the last message, while a non-null empty string
    // clears it.
    if (!message.isNull())
        m_failedText = message;
    if (m_failed) {
        m_failed->setText(m_failedText);
        if (m_failedColor.isValid())
            setTextColor(m_failed, m_failedColor);
    }
    showState(State::Failed);
}

void LoadStatePage::showEmpty(const QString &hint)
{
    if (!hint.isNull())
        m_emptyText = hint;
    if (m_empty) {
        m_empty->setText(m_emptyText);
        // Valid only for a shared label whose failure has its own colour; otherwise the hint's
        // label was never recoloured here and needs nothing put back.
        if (m_emptyColor.isValid())
            setTextColor(m_empty, m_emptyColor);
    }
    showState(State::Empty);
}

void LoadStatePage::showContent()
{
    showState(State::Content);
}

void LoadStatePage::showRead(const ReadStatus &read, bool empty, const QString &hint)
{
    switch (read.stage()) {
    case ReadStatus::Stage::Reading:
        showLoading();
        return;
    case ReadStatus::Stage::FailedFirst:
        showFailed(read.failure().words);
        return;
    case ReadStatus::Stage::Shown:
    case ReadStatus::Stage::FailedRefresh:
        if (empty)
            showEmpty(hint);
        else
            showContent();
        return;
    }
}

void LoadStatePage::showState(State state)
{
    m_state = state;
    // One line for both: what belongs to the failure alone steps aside for the hint.
    if (m_failed && m_empty == m_failed) {
        for (QWidget *only : std::as_const(m_failedOnly))
            only->setVisible(state == State::Failed);
    }
    // With a shared page, going between Failed and Empty leaves the same page current; the label's
    // text and colour and the visibility set above make the difference.
    setCurrentWidget(m_pages[int(state)]);
}
