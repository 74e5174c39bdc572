#include "core/ui/keys/focus_inside.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// A panel given the focus hands it to its field; a field closed while the panel reads (a chat's composer
// until its messages came) takes it once it opens, unless the person went elsewhere meanwhile.
class TestFocusInside : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsOn_data();
    void handsOn();
};

void TestFocusInside::handsOn_data()
{
    QTest::addColumn<bool>("closedFirst");
    QTest::addColumn<bool>("leftMeanwhile");
    QTest::addColumn<QString>("focused");
    QTest::newRow("an open field takes it at once") << false << false << u"field"_s;
    QTest::newRow("a closed field takes it once open") << true << false << u"field"_s;
    QTest::newRow("not when the focus went elsewhere") << true << true << u"other"_s;
}

void TestFocusInside::handsOn()
{
    QFETCH(bool, closedFirst);
    QFETCH(bool, leftMeanwhile);
    QFETCH(QString, focused);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *other = new QPushButton(u"Назад"_s);
    other->setObjectName(u"other"_s);
    column->addWidget(other);
    auto *panel = new QWidget;
    auto *bottom = new QWidget(panel); // the field's row, closed as a whole while the panel reads
    auto *field = new QLineEdit(bottom);
    field->setObjectName(u"field"_s);
    (new QVBoxLayout(bottom))->addWidget(field);
    (new QVBoxLayout(panel))->addWidget(bottom);
    column->addWidget(panel);
    handFocusInside(panel, field);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    bottom->setEnabled(!closedFirst);
    panel->setFocus(Qt::OtherFocusReason);
    if (leftMeanwhile)
        other->setFocus(Qt::TabFocusReason);
    bottom->setEnabled(true);
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                 focused);
}

QTEST_MAIN(TestFocusInside)
#include "tst_focus_inside.moc"
