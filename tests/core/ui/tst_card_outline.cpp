#include "core/ui/card_outline.h"
#include "core/ui/theme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

// The card outline stroked corner by corner must give the very pixels of Qt's whole-path stroke.
class TestCardOutline : public QObject
{
    Q_OBJECT

private:
    enum class Outline { Qt, Corners };

    // Paints a card as the theme does, on the card surface over the page background; the outline either by
    // Qt's stroke or by strokeCardOutline (which must take it).
    static QImage card(const QRect &rect, qreal radius, const QColor &colour, const QPoint &shift,
                       const QRect &clip, Outline how)
    {
        QImage image(rect.right() + shift.x() + 24, rect.bottom() + shift.y() + 24,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::kBackground);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(shift);
        if (!clip.isNull())
            painter.setClipRect(clip);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, Theme::kSurface);
        if (how == Outline::Corners) {
            if (!strokeCardOutline(painter, path, rect, colour))
                return {};
        } else {
            painter.setPen(QPen(colour, 1));
            painter.drawPath(path);
        }
        return image;
    }

private Q_SLOTS:
    void samePixels_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<QRect>("clip");
        QTest::newRow("journal row") << QRect(0, 0, 1280, 79) << 8.0 << Theme::kBorder << QPoint() << QRect();
        QTest::newRow("memo card") << QRect(3, 7, 828, 214) << 12.0 << Theme::kSuccess << QPoint() << QRect();
        QTest::newRow("moved by the view")
            << QRect(0, 0, 861, 96) << 12.0 << Theme::kAccent << QPoint(0, 734) << QRect();
        QTest::newRow("odd size, small radius")
            << QRect(5, 6, 37, 51) << 3.0 << Theme::kAmber << QPoint(2, 1) << QRect();
        QTest::newRow("half-pixel radius")
            << QRect(5, 6, 120, 40) << 7.5 << Theme::kBorder << QPoint() << QRect();
        QTest::newRow("large radius")
            << QRect(4, 4, 300, 133) << 16.0 << QColor(Qt::white) << QPoint() << QRect();
        QTest::newRow("clipped across a corner")
            << QRect(0, 0, 400, 90) << 12.0 << Theme::kBorder << QPoint() << QRect(5, 3, 200, 60);
    }

    void samePixels()
    {
        QFETCH(QRect, rect);
        QFETCH(qreal, radius);
        QFETCH(QColor, colour);
        QFETCH(QPoint, shift);
        QFETCH(QRect, clip);
        const QImage corners = card(rect, radius, colour, shift, clip, Outline::Corners);
        QVERIFY(!corners.isNull());
        QCOMPARE(corners, card(rect, radius, colour, shift, clip, Outline::Qt));
    }

    // Where the pixels might differ, nothing is painted and the caller strokes the path itself.
    void refused_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("scaled painter") << QRect(0, 0, 300, 80) << 2.0 << Theme::kBorder;
        QTest::newRow("see-through colour") << QRect(0, 0, 300, 80) << 1.0 << QColor(52, 54, 59, 128);
        QTest::newRow("no straight sides") << QRect(0, 0, 12, 12) << 1.0 << Theme::kBorder;
        // A radius clamped to a small card leaves the sides a rounding error off the pixel centres.
        QTest::newRow("sides off the centres") << QRect(5, 6, 30, 40) << 1.0 << Theme::kBorder;
    }

    void refused()
    {
        QFETCH(QRect, rect);
        QFETCH(qreal, scale);
        QFETCH(QColor, colour);
        QImage image(640, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::kBackground);
        const QImage before = image;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        QVERIFY(!strokeCardOutline(painter, path, rect, colour));
        painter.end();
        QCOMPARE(image, before);
    }

    // The theme's cards go the fast way and still look as Qt strokes them.
    void themeCard()
    {
        const QRect rect(0, 0, 900, 120);
        QImage image(rect.right() + 24, rect.bottom() + 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Theme::kBackground);
        {
            QPainter painter(&image);
            Theme::paintCard(painter, rect, 12);
        }
        QCOMPARE(image, card(rect, 12, Theme::kBorder, {}, {}, Outline::Qt));
    }
};

QTEST_MAIN(TestCardOutline)
#include "tst_card_outline.moc"
