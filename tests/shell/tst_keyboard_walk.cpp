#include "core/ui/card_dialog.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/keys/focus_inside.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/keys/tap_keys.h"
#include "support/keyboard_walk.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A row of the new-task kind: a caption and a value, opened by a click.
QWidget *pickerRow(const QString &name, bool takesFocus)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->setProperty(kPickerProperty, true);
    row->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    row->setFixedHeight(36);
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(new QLabel(u"Заказчик"_s));
    layout->addWidget(new QLabel(u"выберите участок"_s), 1);
    return row;
}

// Where a card paints its print icon: the right end of its row.
QRect printSpot(const QRect &row)
{
    return {row.right() - 23, row.top(), 24, row.height()};
}

// Cards with a print icon, declared to the keys as the program's rows do.
class DeclaredCards : public RowActionsDelegate
{
public:
    using RowActionsDelegate::RowActionsDelegate;

protected:
    void paintRow(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &) const override
    {
        return {{printSpot(row), [] {}}};
    }
};

// The same icon hit-tested by the delegate alone: the pointer shows the hand over it, a click prints.
class HitTestedCards : public QStyledItemDelegate
{
public:
    explicit HitTestedCards(QAbstractItemView *view) : QStyledItemDelegate(view), m_view(view) {}

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &) override
    {
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
            return false;
        const bool over =
            printSpot(option.rect).contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        m_view->viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return over && event->type() == QEvent::MouseButtonRelease;
    }

private:
    QAbstractItemView *m_view;
};

QLineEdit *field(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultsAreFound_data();
    void faultsAreFound();
};

// A form of a title, a picker, a description and the dialog's own action, built the program's way, passes;
// each fault planted in it alone is named with its kind.
void TestKeyboardWalk::faultsAreFound_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("picker without focus")
        << u"picker"_s << u"tab misses: QWidget #customer: a picker Tab never reaches"_s;
    QTest::newRow("text box that keeps Tab")
        << u"keeps"_s << u"keeps tab: QPlainTextEdit #description: Tab does not leave it"_s;
    QTest::newRow("field out of reading order")
        << u"order"_s << u"tab order: QLineEdit #amount: reached after QPlainTextEdit #description"_s;
    QTest::newRow("field Tab skips") << u"skipped"_s << u"tab misses: QLineEdit #amount: Tab never reaches"_s;
    QTest::newRow("scroll area as a stop")
        << u"scroll"_s << u"blind stop: QScrollArea #form: Tab stops on the scroll area"_s;
    QTest::newRow("action Tab skips")
        << u"action"_s << u"tab misses: QPushButton #create \"Создать\": Tab never reaches"_s;
    QTest::newRow("card Tab never reaches")
        << u"cardOutOfReach"_s << u"click misses: QFrame #card: a click opens it, Tab never reaches it"_s;
    QTest::newRow("card without keys")
        << u"cardWithoutKeys"_s << u"click only: QFrame #card: a click opens it, Enter and Space do not"_s;
    QTest::newRow("rows open on a click only")
        << u"rowsByClick"_s << u"click only: QListView #rows: its rows open on a click, not on Enter"_s;
    QTest::newRow("painted icon a click takes, the keys do not")
        << u"spotByClick"_s << u"click only: QListView #cards: a click at ("_s;
    QTest::newRow("painted icons in a list Tab never reaches")
        << u"spotsOutOfReach"_s << u"click misses: QListView #cards: a click acts on spots of its rows"_s;
    QTest::newRow("grid that keeps Tab")
        << u"grid"_s << u"keeps tab: QTableView #grid: Tab does not leave it"_s;
    QTest::newRow("title bar walked right to left")
        << u"bar"_s
        << u"tab order: QToolButton #refresh: reached after QToolButton #bell, which stands to its right"_s;
    QTest::newRow("tiles the arrows do not walk")
        << u"tiles"_s << u"arrows miss: QWidget #tiles: the arrows do not move between its tiles"_s;
    QTest::newRow("panel whose focus proxy jumps over its button")
        << u"proxy"_s << u"proxy skips: QPushButton #clear \"Очистить\": Tab jumps from QWidget #panel"_s;
}

void TestKeyboardWalk::faultsAreFound()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    QWidget page;
    page.resize(420, 360);
    auto *outer = new QVBoxLayout(&page);
    // A title bar: the back arrow, the screen's own button and the bell at the right end, the bell made
    // before the button when the fault is planted (as a bar makes its bell before the screen adds its own).
    auto *bar = new QWidget;
    markChrome(bar);
    auto *barRow = new QHBoxLayout(bar);
    const auto barButton = [bar](const QString &name) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        return button;
    };
    barRow->addWidget(barButton(u"back"_s));
    if (fault == u"bar") {
        barRow->addWidget(barButton(u"bell"_s));
        barRow->insertWidget(1, barButton(u"refresh"_s));
    } else {
        barRow->addWidget(barButton(u"refresh"_s));
        barRow->addWidget(barButton(u"bell"_s));
    }
    outer->addWidget(bar);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"form"_s);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(fault == u"scroll" ? Qt::StrongFocus : Qt::NoFocus);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    QLineEdit *amount = field(u"amount"_s);
    QLineEdit *title = field(u"title"_s);
    // Made in the order given, so the focus chain follows it unless a fault reorders it.
    if (fault == u"order") {
        layout->addWidget(amount);
        layout->insertWidget(0, title);
    } else {
        layout->addWidget(title);
        layout->addWidget(amount);
    }
    if (fault == u"skipped")
        amount->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(pickerRow(u"customer"_s, fault != u"picker"));
    // Cards that paint an icon a click prints with.
    auto *cards = new QListView;
    cards->setObjectName(u"cards"_s);
    cards->setModel(new QStringListModel({u"Иванов"_s, u"Петров"_s}, cards));
    cards->setMouseTracking(true);
    cards->setFixedHeight(60);
    if (fault == u"spotByClick") {
        cards->setItemDelegate(new HitTestedCards(cards));
    } else {
        cards->setItemDelegate(new DeclaredCards(cards));
        if (fault == u"spotsOutOfReach")
            cards->setFocusPolicy(Qt::NoFocus);
    }
    layout->addWidget(cards);
    auto *description = new QPlainTextEdit;
    description->setObjectName(u"description"_s);
    description->setTabChangesFocus(fault != u"keeps");
    layout->addWidget(description);
    // What a click opens: a card, a list whose rows open, a grid of cells.
    auto *card = new QFrame;
    card->setObjectName(u"card"_s);
    card->setFixedHeight(40);
    card->setCursor(Qt::PointingHandCursor);
    if (fault == u"cardWithoutKeys")
        card->setFocusPolicy(Qt::StrongFocus);
    else if (fault != u"cardOutOfReach")
        tapKeys(card, [] {});
    layout->addWidget(card);
    auto *rows = new QListView;
    rows->setObjectName(u"rows"_s);
    rows->setModel(new QStringListModel({u"Первая"_s, u"Вторая"_s}, rows));
    connect(rows, &QListView::clicked, rows, [] {});
    if (fault != u"rowsByClick")
        connect(rows, &QListView::activated, rows, [] {});
    layout->addWidget(rows);
    auto *grid = new QTableView;
    grid->setObjectName(u"grid"_s);
    grid->setModel(new QStandardItemModel(2, 2, grid));
    grid->setTabKeyNavigation(fault == u"grid");
    layout->addWidget(grid);
    // Four tiles in two rows of two, as a hub lays them out.
    auto *tiles = new QWidget;
    tiles->setObjectName(u"tiles"_s);
    auto *tileGrid = new QGridLayout(tiles);
    // Tiles through the shared keys walk by the arrows themselves; the planted column opens by keys of its
    // own.
    for (int i = 0; i < 4; ++i) {
        auto *tile = new QWidget;
        tile->setFixedSize(60, 30);
        if (fault == u"tiles") {
            tile->setFocusPolicy(Qt::TabFocus);
            tile->setProperty(kOpensByKeyProperty, true);
            tileGrid->addWidget(tile, i, 0);
        } else {
            tapKeys(tile, [] {});
            tileGrid->addWidget(tile, i / 2, i % 2);
        }
    }
    layout->addWidget(tiles);
    // A panel that hands the focus given to it on to its field, which stands after its button; in the form
    // that passes and in the one with the proxy only, so it shifts no other row's finding.
    QWidget *panel = nullptr;
    QLineEdit *query = nullptr;
    if (fault.isEmpty() || fault == u"proxy") {
        panel = new QWidget;
        panel->setObjectName(u"panel"_s);
        auto *panelRow = new QHBoxLayout(panel);
        auto *clear = new QPushButton(u"Очистить"_s);
        clear->setObjectName(u"clear"_s);
        panelRow->addWidget(clear);
        query = field(u"query"_s);
        panelRow->addWidget(query);
        if (fault == u"proxy")
            panel->setFocusProxy(query);
        else
            handFocusInside(panel, query);
        layout->addWidget(panel);
    }
    scroll->setWidget(content);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList found = keyboardFindings(&page);

    // The dialog's own action is a stop of its own.
    CardDialog dialog(&page);
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(field(u"reason"_s));
    auto *create = new QPushButton(u"Создать"_s);
    create->setObjectName(u"create"_s);
    create->setDefault(true);
    if (fault == u"action")
        create->setFocusPolicy(Qt::NoFocus);
    column->addWidget(create);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    found += keyboardFindings(&dialog);
    // The walk leaves the typing as it was.
    QCOMPARE(description->toPlainText(), QString());
    // The focus given to the panel goes on to its field.
    if (fault.isEmpty()) {
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        panel->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(query->hasFocus());
    }

    const QString all = found.join(u'\n');
    if (expected.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(all));
        return;
    }
    QVERIFY2(all.contains(expected), qPrintable(all));
    QCOMPARE(found.size(), 1);
}

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboard_walk.moc"
