#include "core/ui/cell_text.h"
#include "core/ui/plain_text.h"
#include "core/ui/shaped_texts.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;

// Texts drawn from their cached glyphs must give the very pixels of drawText with the cell rule's cut, server
// text isolated in its own direction as every list shows it.
class TestShapedTexts : public QObject
{
    Q_OBJECT

private:
    enum class Way { Qt, Shaped };

    static QImage line(const ShapedTexts &texts, const QString &text, int width,
                       Qt::LayoutDirection direction, Way way, qreal scale = 1)
    {
        // A screen at 150 % or 200 % paints on a device of more pixels than the widget's.
        QImage image(QSize(700, 40) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Theme::kSurface);
        QPainter painter(&image);
        painter.setLayoutDirection(direction);
        painter.setFont(texts.font());
        painter.setPen(Theme::kText);
        // A view moves each row to its place; the baseline lands wherever the row does.
        painter.translate(3, 17);
        const QPoint baseline(11, 9);
        if (way == Way::Shaped)
            texts.draw(painter, baseline, text, width);
        else
            painter.drawText(baseline, width < 0
                                           ? isolated(text)
                                           : cellText(QFontMetricsF(texts.font()), isolated(text), width));
        return image;
    }

private Q_SLOTS:
    void samePixels_data()
    {
        QTest::addColumn<QString>("text");
        // Widths to draw the text at one after the other, the later ones from what the earlier ones laid out;
        // a negative width never cuts, an exact one is the text's own advance and its neighbours.
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<qreal>("scale");
        const QString action = u"Изменение задачи №42 — «срок» AVAVAV To Ty"_s;
        const QFontMetrics metrics(Theme::bodyFont(13));
        const int advance = metrics.horizontalAdvance(action);
        QTest::newRow("whole") << action << QList<int>{-1, -1} << Qt::LeftToRight << 1.0;
        QTest::newRow("at its own advance")
            << action << QList<int>{advance + 1, advance, advance - 1, advance} << Qt::LeftToRight << 1.0;
        QTest::newRow("cut at several widths")
            << action << QList<int>{120, 300, 120, 40, 0, 3000} << Qt::LeftToRight << 1.0;
        // Trailing spaces count towards the width that decides the cut.
        const int bare = metrics.horizontalAdvance(u"Вход"_s);
        QTest::newRow("trailing spaces")
            << u"Вход  "_s << QList<int>{-1, bare + 1, metrics.horizontalAdvance(u"Вход  "_s)}
            << Qt::LeftToRight << 1.0;
        QTest::newRow("line break") << u"Имя\nс переносом"_s << QList<int>{-1, 60, 600} << Qt::LeftToRight
                                    << 1.0;
        QTest::newRow("tab") << u"POST\t/tasks"_s << QList<int>{-1, 40} << Qt::LeftToRight << 1.0;
        QTest::newRow("arabic") << u"ملاحظة العميل"_s << QList<int>{-1, 50, 600} << Qt::LeftToRight << 1.0;
        QTest::newRow("emoji") << u"Согласовано 🙂"_s << QList<int>{-1, 80} << Qt::LeftToRight
                               << 1.0;
        QTest::newRow("right to left painter") << action << QList<int>{-1, 120} << Qt::RightToLeft << 1.0;
        QTest::newRow("screen at 150 %") << action << QList<int>{-1, 120} << Qt::LeftToRight << 1.5;
        QTest::newRow("screen at 200 %") << action << QList<int>{-1, 120} << Qt::LeftToRight << 2.0;
        QTest::newRow("empty") << QString() << QList<int>{-1, 0, 50} << Qt::LeftToRight << 1.0;
    }

    void samePixels()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, widths);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(qreal, scale);
        const ShapedTexts texts(Theme::bodyFont(13));
        for (const int width : widths) {
            const QImage expected = line(texts, text, width, direction, Way::Qt, scale);
            QCOMPARE(line(texts, text, width, direction, Way::Shaped, scale), expected);
        }
    }

    // Far more distinct texts than are held: the cache starts again, also while cutting one, and every text
    // still comes out right.
    void manyTexts()
    {
        const ShapedTexts texts(Theme::bodyFont(11));
        QImage scratch(200, 20, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        painter.setFont(texts.font());
        for (int n = 0; n < 2'500; ++n) {
            const QString text = u"POST /tasks/%1/update"_s.arg(n);
            texts.draw(painter, QPoint(0, 15), text, 90);
            if (n % 499 == 0)
                QCOMPARE(line(texts, text, 90, Qt::LeftToRight, Way::Shaped),
                         line(texts, text, 90, Qt::LeftToRight, Way::Qt));
        }
    }
};

QTEST_MAIN(TestShapedTexts)
#include "tst_shaped_texts.moc"
