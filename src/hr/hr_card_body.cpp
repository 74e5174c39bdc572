#include "hr/hr_card_body.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "hr/hr_card_parts.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;

HrCardBody::HrCardBody(QWidget *parent) : QStackedWidget(parent)
{
    m_progress = hrProgress(this);
    m_message = hrCentredNote(Theme::kAccent, this);
    m_message->setObjectName(u"message"_s);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    addWidget(m_progress);
    addWidget(m_message);
    addWidget(m_scroll);
}

void HrCardBody::showProgress()
{
    setCurrentWidget(m_progress);
}

void HrCardBody::showMessage(const QString &text, const QColor &color)
{
    m_message->setText(text);
    setTextColor(m_message, color);
    setCurrentWidget(m_message);
}

void HrCardBody::showContent(QWidget *content)
{
    const int scroll = m_scroll->verticalScrollBar()->value();
    // Later: the old content may hold the button whose click brought this refresh.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    // Shown first, so the content is laid out at the width it gets, not first at its narrowest.
    setCurrentWidget(m_scroll);
    m_scroll->setWidget(content);
    // The new content has its height only once laid out.
    QTimer::singleShot(0, m_scroll, [bar = m_scroll->verticalScrollBar(), scroll] { bar->setValue(scroll); });
}
