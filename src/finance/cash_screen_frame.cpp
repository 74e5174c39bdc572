/*
 * Assembles the widgets that surround a cash screen's own content and hands back raw pointers to
 * the parts a caller goes on filling. buildCashScreenFrame() has to run first, because the message
 * line and the card list append to its page layout in call order.
 */
#include "finance/cash_screen_frame.h"

#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CashScreenFrame buildCashScreenFrame(QWidget *screen, const QString &title)
{
    CashScreenFrame frame;
    screen->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame.titleBar = new ScreenTitleBar(title, screen);
    layout->addWidget(frame.titleBar);

    // The page is not added to the screen's layout here: it is handed to the load state page
    // below, which stands in that layout in its place.
    frame.page = new QWidget(screen);
    frame.pageLayout = new QVBoxLayout(frame.page);
    frame.pageLayout->setContentsMargins(20, 12, 20, 12);
    frame.pageLayout->setSpacing(10);
    frame.body =
        new LoadStatePage(frame.page, {.failedName = u"failed"_s, .retryText = u"Повторить"_s}, screen);
    layout->addWidget(frame.body, 1);
    return frame;
}

QVBoxLayout *addCashCardList(const CashScreenFrame &frame)
{
    QScrollArea *scroll = verticalScroll(frame.page);
    // The list gets its layout before setWidget(), which QScrollArea requires for the widget to
    // show, and which then takes ownership of it.
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    scroll->setWidget(list);
    // The stretch gives the list the height left over by the rows above it.
    frame.pageLayout->addWidget(scroll, 1);
    return cards;
}

QLabel *addCashMessageLine(const CashScreenFrame &frame, const QString &objectName)
{
    QLabel *line = styledLabel(QString(), Theme::kOrange, 13, false, frame.page, objectName);
    line->setWordWrap(true);
    frame.pageLayout->addWidget(line);
    return line;
}

QLabel *addCashBigSum(QBoxLayout *row, const QString &caption, const QString &name, QWidget *parent)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(styledLabel(caption, Theme::kTextSecondary, 12, true, parent));
    QLabel *sum = styledLabel(QString(), Theme::kText, 30, true, parent, name);
    column->addWidget(sum);
    row->addLayout(column);
    return sum;
}
