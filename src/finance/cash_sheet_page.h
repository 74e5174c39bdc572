#pragma once

#include "core/net/load_generation.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class LoadStatePage;
class QLabel;
class QLayout;
class QVBoxLayout;
class ScreenTitleBar;

// What the screens of one month's cash sheet (the salary payout and the advance sheet) share: the frame with
// a header row, a message line and the list of cards, and a reload whenever the cash desk changes.
class CashSheetPage : public QWidget
{
    Q_OBJECT

public:
    virtual QCoro::Task<> load() = 0;

protected:
    CashSheetPage(const QString &actor, qint64 sheetId, QWidget *parent);

    // Builds the title bar and the page; the header row's widgets go on the page returned.
    QWidget *beginFrame(const QString &title);
    // Puts the header row, the message line (named `messageName`) and the card list on the page, then shows
    // what is known and loads, now and on every change of the cash desk.
    void endFrame(QLayout *header, const QString &messageName);
    virtual void render() = 0;

    const QString m_actor;
    const qint64 m_sheetId;
    LoadGeneration m_loads;

    ScreenTitleBar *m_titleBar = nullptr;
    LoadStatePage *m_body = nullptr;
    QLabel *m_messageLabel = nullptr;
    QVBoxLayout *m_cards = nullptr;

private:
    QWidget *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
};
