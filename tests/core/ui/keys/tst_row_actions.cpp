#include "core/ui/keys/keyboard_rules.h"
#include "core/ui/keys/row_actions.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A card of a vacation list: its name opens it (as Enter on the row does) and its right click opens its menu,
// a print icon and a bin at the right end.
class Cards : public RowActionsDelegate
{
public:
    Cards(QAbstractItemView *view, QStringList *done) : RowActionsDelegate(view), m_done(done) {}

    static QRect print(const QRect &row) { return {row.right() - 59, row.top(), 28, row.height()}; }
    static QRect bin(const QRect &row) { return {row.right() - 29, row.top(), 28, row.height()}; }

protected:
    void paintRow(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override
    {
        const QString name = index.data().toString();
        QStringList *done = m_done;
        return {{.rect = QRect(row.left(), row.top(), 80, row.height()),
                 .run = [done, name] { *done << u"open "_s + name; },
                 .byOtherKeys = true,
                 .second = [done, name] { *done << u"menu "_s + name; }},
                {print(row), [done, name] { *done << u"print "_s + name; }},
                {bin(row), [done, name] { *done << u"delete "_s + name; }}};
    }

private:
    QStringList *m_done;
};

} // namespace

class TestRowActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void click_data();
    void click();
    void keys_data();
    void keys();
    void listWithoutFocusIsAStop();
    void currentRowShows();

private:
    QListView *m_view = nullptr;
    QPushButton *m_before = nullptr;
    QWidget *m_window = nullptr;
    QStringList m_done;
};

void TestRowActions::initTestCase()
{
    installKeyboardRules(*qApp);
}

void TestRowActions::init()
{
    m_done.clear();
    m_window = new QWidget;
    m_window->resize(400, 300);
    auto *column = new QVBoxLayout(m_window);
    m_before = new QPushButton(u"before"_s);
    column->addWidget(m_before);
    m_view = new QListView;
    m_view->setModel(new QStringListModel({u"Иванов"_s, u"Петров"_s}, m_view));
    m_view->setItemDelegate(new Cards(m_view, &m_done));
    connect(m_view, &QListView::activated, this,
            [this](const QModelIndex &index) { m_done << u"open "_s + index.data().toString(); });
    column->addWidget(m_view);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestRowActions::cleanup()
{
    delete m_window;
}

// A release of the left button on a spot runs it, of the right button its second action where it has one; a
// move shows the hand over it and acts on nothing.
void TestRowActions::click_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("spot");
    QTest::addColumn<QString>("done");
    QTest::newRow("left release on the print icon")
        << QEvent::MouseButtonRelease << Qt::LeftButton << u"print"_s << u"print Петров"_s;
    QTest::newRow("left release on the bin")
        << QEvent::MouseButtonRelease << Qt::LeftButton << u"bin"_s << u"delete Петров"_s;
    QTest::newRow("left release beside them")
        << QEvent::MouseButtonRelease << Qt::LeftButton << u"middle"_s << QString();
    QTest::newRow("right release") << QEvent::MouseButtonRelease << Qt::RightButton << u"print"_s
                                   << QString();
    QTest::newRow("right release on the name")
        << QEvent::MouseButtonRelease << Qt::RightButton << u"name"_s << u"menu Петров"_s;
    QTest::newRow("left press") << QEvent::MouseButtonPress << Qt::LeftButton << u"print"_s << QString();
    QTest::newRow("move") << QEvent::MouseMove << Qt::NoButton << u"print"_s << QString();
}

void TestRowActions::click()
{
    QFETCH(QEvent::Type, type);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, spot);
    QFETCH(QString, done);
    const QRect row = m_view->visualRect(m_view->model()->index(1, 0));
    const QPoint at = spot == u"print"  ? Cards::print(row).center()
                      : spot == u"bin"  ? Cards::bin(row).center()
                      : spot == u"name" ? QPoint(row.left() + 20, row.center().y())
                                        : QPoint(row.center().x(), row.center().y());
    // A release follows its press, as a view takes a click only where it was pressed.
    if (type == QEvent::MouseButtonRelease)
        QTest::mouseClick(m_view->viewport(), button, {}, at);
    else if (type == QEvent::MouseButtonPress)
        QTest::mousePress(m_view->viewport(), button, {}, at);
    else {
        QMouseEvent move(type, QPointF(at), m_view->viewport()->mapToGlobal(QPointF(at)), button, button,
                         Qt::NoModifier);
        QApplication::sendEvent(m_view->viewport(), &move);
    }
    QCOMPARE(m_done.join(u'|'), done);
    if (type == QEvent::MouseMove)
        QCOMPARE(m_view->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// On the current row Right and Left walk its spots, passing by what Enter on the row does; Enter or Space
// runs the spot chosen, and with none chosen Enter opens the row. The menu key runs what the right button
// does on the row.
void TestRowActions::keys_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<QString>("done");
    QTest::newRow("Enter opens the row") << QList<Qt::Key>{Qt::Key_Return} << u"open Иванов"_s;
    QTest::newRow("Right, Enter prints")
        << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Return} << u"print Иванов"_s;
    QTest::newRow("Right, Space prints") << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Space} << u"print Иванов"_s;
    QTest::newRow("Right twice reaches the bin")
        << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << u"delete Иванов"_s;
    QTest::newRow("Right stays on the last spot")
        << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << u"delete Иванов"_s;
    QTest::newRow("Left goes back to the row")
        << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return} << u"open Иванов"_s;
    QTest::newRow("another row forgets the spot")
        << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Return} << u"open Петров"_s;
    QTest::newRow("the spot of the row moved to")
        << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Return} << u"print Петров"_s;
    QTest::newRow("the menu key does what the right button does")
        << QList<Qt::Key>{Qt::Key_Menu} << u"menu Иванов"_s;
    QTest::newRow("the menu key on the row moved to")
        << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Menu} << u"menu Петров"_s;
    QTest::newRow("the menu key on a spot without a second action")
        << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Menu} << QString();
}

void TestRowActions::keys()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, done);
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    QTRY_VERIFY(m_view->hasFocus());
    QTRY_COMPARE(m_view->currentIndex().row(), 0);
    for (const Qt::Key key : keys) {
        // Shift+F10 stands for the menu key, which the platform turns into the same event.
        if (key == Qt::Key_Menu)
            QTest::keyClick(m_view, Qt::Key_F10, Qt::ShiftModifier);
        else
            QTest::keyClick(m_view, key);
    }
    QCOMPARE(m_done.join(u'|'), done);
}

// A list that paints spots a click acts on is reached by Tab, whatever focus its screen gave it.
void TestRowActions::listWithoutFocusIsAStop()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(u"before"_s);
    column->addWidget(before);
    auto *view = new QListView;
    view->setFocusPolicy(Qt::NoFocus);
    view->setModel(new QStringListModel({u"Иванов"_s}, view));
    view->setItemDelegate(new Cards(view, &m_done));
    column->addWidget(view);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(view->hasFocus());
}

// Entered by the keys, a painted row shows it is the current one though its painter draws nothing of it; an
// action chosen in it takes the ring instead.
void TestRowActions::currentRowShows()
{
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    QTRY_VERIFY(m_view->hasFocus());
    QTRY_COMPARE(m_view->currentIndex().row(), 0);
    const QRect row = m_view->visualRect(m_view->model()->index(0, 0));
    const auto ringAt = [this](QPoint at) { return m_view->viewport()->grab().toImage().pixelColor(at); };
    const QPoint rowEdge(row.left() + 2, row.center().y());
    const QPoint printEdge(Cards::print(row).left() + 1, row.center().y());
    QTRY_COMPARE(ringAt(rowEdge), Theme::kAccent);
    QTest::keyClick(m_view, Qt::Key_Right);
    QTRY_COMPARE(ringAt(printEdge), Theme::kAccent);
    QVERIFY(ringAt(rowEdge) != Theme::kAccent);
}

QTEST_MAIN(TestRowActions)
#include "tst_row_actions.moc"
