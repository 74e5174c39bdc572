#include "hr/hr_card_body.h"

#include "core/ui/theme.h"
#include "hr/hr_card_parts.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QScrollArea *cardScroll()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

} // namespace

HrCardBody::HrCardBody(QWidget *parent)
    : LoadStatePage(cardScroll(),
                    {.busy = hrProgress,
                     .label = [](QWidget *page) { return hrCentredNote(Theme::kTextSecondary, page); },
                     .failedColor = Theme::kAccent,
                     .sharedName = u"message"_s,
                     .retryText = u"Повторить"_s},
                    parent),
      m_scroll(static_cast<QScrollArea *>(content()))
{}

void HrCardBody::setContent(QWidget *content)
{
    const int scroll = m_scroll->verticalScrollBar()->value();
    // Later: the old content may hold the button whose click brought this refresh.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    // Shown first, so the content is laid out at the width it gets, not first at its narrowest.
    showContent();
    m_scroll->setWidget(content);
    // The new content has its height only once laid out.
    QTimer::singleShot(0, m_scroll, [bar = m_scroll->verticalScrollBar(), scroll] { bar->setValue(scroll); });
}
