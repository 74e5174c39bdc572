#include "core/session/app_session.h"
#include "core/ui/screen_title_bar.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestScreenTitleBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabFollowsTheBarLeftToRight();

private:
    TestEnv env;
};

// Tab walks the bar as it is drawn: the back arrow, the screen's own controls, then the bell at the right
// end, though the bell was made with the bar and the controls were added after it; then the screen below the
// bar.
void TestScreenTitleBar::tabFollowsTheBarLeftToRight()
{
    AppSession::email = u"admin@quilmo.local"_s;
    QWidget screen;
    auto *column = new QVBoxLayout(&screen);
    auto *bar = new ScreenTitleBar(u"Задания"_s, &screen);
    for (const QString &name : {u"refresh"_s, u"print"_s}) {
        auto *control = new QToolButton;
        control->setObjectName(name);
        bar->addControl(control);
    }
    column->addWidget(bar);
    auto *field = new QLineEdit(&screen);
    field->setObjectName(u"search"_s);
    column->addWidget(field);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto *back = bar->findChild<QWidget *>(u"back"_s);
    back->setFocus(Qt::TabFocusReason);
    QStringList walked{back->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        walked << (focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                 : focus->objectName());
    }
    QCOMPARE(walked, (QStringList{u"back"_s, u"refresh"_s, u"print"_s, u"notificationBell"_s, u"search"_s}));
}

QTEST_MAIN(TestScreenTitleBar)
#include "tst_screen_title_bar.moc"
