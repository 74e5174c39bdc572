#include "core/ui/theme.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// The program's style must draw the scroll bars and tooltips exactly as the dark look's style sheet over
// Fusion did, also inside widgets that carry style sheets of their own.
class TestAppStyle : public QObject
{
    Q_OBJECT

private:
    enum class Look { Style, Sheet };

    // The look as a style sheet over Fusion: the reference the style is held to.
    static void use(Look look)
    {
        qApp->setStyleSheet({});
        Theme::applyLook(*qApp);
        if (look == Look::Style)
            return;
        qApp->setStyle(QStyleFactory::create(u"Fusion"_s));
        const QString border = Theme::css(Theme::kBorder);
        qApp->setStyleSheet(
            u"QToolTip { color: %1; background: %2; border: 1px solid %3; }"
            "QScrollBar:vertical { background: transparent; width: 10px; }"
            "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"_s.arg(
                Theme::css(Theme::kText), Theme::css(Theme::kSurface), border));
    }

    // A scrolled area in a host, grabbed at the top, the middle and the end of both bars.
    static QList<QImage> scrolled(const QString &hostSheet, const QString &areaSheet, bool text)
    {
        QWidget host;
        host.setStyleSheet(hostSheet);
        auto *column = new QVBoxLayout(&host);
        QAbstractScrollArea *area = nullptr;
        if (text) {
            auto *edit = new QPlainTextEdit;
            QString lines;
            for (int i = 0; i < 40; ++i)
                lines += u"Строка %1 довольно длинного текста без переносов\n"_s.arg(i);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setPlainText(lines);
            area = edit;
        } else {
            auto *scroll = new QScrollArea;
            auto *content = new QWidget;
            content->setFixedSize(600, 900);
            scroll->setWidget(content);
            area = scroll;
        }
        area->setStyleSheet(areaSheet);
        column->addWidget(area);
        host.resize(240, 200);
        host.show();
        QCoreApplication::processEvents();
        QList<QImage> shots{host.grab().toImage()};
        for (int step = 1; step <= 2; ++step) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                bar->setValue(bar->maximum() * step / 2);
            QCoreApplication::processEvents();
            shots.append(host.grab().toImage());
        }
        return shots;
    }

    static void tooltip(const QString &ownerSheet, QImage *image)
    {
        QWidget owner;
        owner.setStyleSheet(ownerSheet);
        owner.resize(200, 100);
        owner.show();
        QWidget *tip = nullptr;
        QTRY_VERIFY([&] {
            QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), u"Подсказка\nна две строки"_s, &owner);
            QCoreApplication::processEvents();
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("QTipLabel") && widget->isVisible())
                    tip = widget;
            }
            return tip != nullptr;
        }());
        *image = tip->grab().toImage();
        QToolTip::hideText();
        QCoreApplication::processEvents();
    }

private slots:
    void cleanupTestCase() { use(Look::Style); }

    void scrollBars_data()
    {
        QTest::addColumn<QString>("hostSheet");
        QTest::addColumn<QString>("areaSheet");
        QTest::addColumn<bool>("text");
        QTest::newRow("no sheet") << QString() << QString() << false;
        QTest::newRow("the area's sheet for itself")
            << QString() << u"QScrollArea{background:transparent;}"_s << false;
        QTest::newRow("a bare sheet above the area") << u"background: #17181B;"_s << QString() << false;
        QTest::newRow("a sheet reaching the bars")
            << QString() << u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s
            << false;
        QTest::newRow("a framed text field")
            << QString()
            << u"background: #17181B; border: 1px solid #34363B; border-radius: 8px; padding: 6px;"_s << true;
    }

    void scrollBars()
    {
        QFETCH(QString, hostSheet);
        QFETCH(QString, areaSheet);
        QFETCH(bool, text);
        use(Look::Sheet);
        const QList<QImage> expected = scrolled(hostSheet, areaSheet, text);
        use(Look::Style);
        const QList<QImage> shots = scrolled(hostSheet, areaSheet, text);
        for (int i = 0; i < shots.size(); ++i)
            QVERIFY2(shots.at(i) == expected.at(i), qPrintable(u"shot %1"_s.arg(i)));
    }

    void barSizes()
    {
        QScrollArea area;
        auto *content = new QWidget;
        content->setFixedSize(900, 900);
        area.setWidget(content);
        use(Look::Sheet);
        const QSize vertical = area.verticalScrollBar()->sizeHint();
        const QSize horizontal = area.horizontalScrollBar()->sizeHint();
        const QSize least = area.minimumSizeHint();
        use(Look::Style);
        QCOMPARE(area.verticalScrollBar()->sizeHint(), vertical);
        QCOMPARE(area.horizontalScrollBar()->sizeHint(), horizontal);
        QCOMPARE(area.minimumSizeHint(), least);
    }

    void tooltips_data()
    {
        QTest::addColumn<QString>("ownerSheet");
        QTest::newRow("no sheet") << QString();
        QTest::newRow("the owner's sheet for itself") << u"QWidget#x { background: #17181B; }"_s;
        QTest::newRow("a bare colour") << u"color: #D32027;"_s;
    }

    void tooltips()
    {
        QFETCH(QString, ownerSheet);
        use(Look::Sheet);
        QImage expected;
        tooltip(ownerSheet, &expected);
        use(Look::Style);
        QImage shown;
        tooltip(ownerSheet, &shown);
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(TestAppStyle)
#include "tst_app_style.moc"
