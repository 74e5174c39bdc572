/*
 * Holds the steps shared by the sheet screens: a subclass constructor calls beginFrame(), builds
 * its header on the page returned, then calls endFrame().
 */
#include "finance/cash_sheet_page.h"

#include "core/realtime/delayed_reload.h"
#include "core/realtime/realtime.h"
#include "core/ui/load_state_page.h"
#include "finance/cash_screen_frame.h"

#include <QVBoxLayout>

CashSheetPage::CashSheetPage(const QString &actor, qint64 sheetId, QWidget *parent)
    : QWidget(parent), m_actor(actor), m_sheetId(sheetId)
{}

QWidget *CashSheetPage::beginFrame(const QString &title)
{
    const CashScreenFrame frame = buildCashScreenFrame(this, title);
    m_titleBar = frame.titleBar;
    m_body = frame.body;
    m_page = frame.page;
    m_pageLayout = frame.pageLayout;
    connect(m_body, &LoadStatePage::retryRequested, this, [this] {
        m_body->showLoading();
        load();
    });
    return m_page;
}

// Must come last in the subclass constructor: it calls the virtual render() and load(), which may
// touch the subclass's widgets. The base constructor is over by then, so the calls reach the
// overrides.
void CashSheetPage::endFrame(QLayout *header, const QString &messageName)
{
    const CashScreenFrame frame{m_titleBar, m_body, m_page, m_pageLayout};
    m_pageLayout->addLayout(header);
    m_messageLabel = addCashMessageLine(frame, messageName);
    m_cards = addCashCardList(frame);
    auto *reload = new DelayedReload(
        this, [this] { return load(); }, 0);
    reload->watch(Realtime::cashRev);
    render();
    load();
}
