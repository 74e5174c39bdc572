#include "shared/map_paint.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace MapPaint {
namespace {

const QColor kShadow{0x55000000};
const QColor kLineOutline{0x99000000};
constexpr double kLineOutlineWidth = 7;
// The route line is stroked one square of the picture at a time (device pixels), each square clipped to
// itself and given only the segments that reach into it. Qt's antialiasing rasterizer works through a long
// outline in many narrow bands and walks the whole outline again for every band, so one stroke of a long
// winding road cost many times its pixels; within a square every outline stays short. The pixels come out
// exactly as from one stroke of the whole line: with round joins and caps a stroke is the union of discs
// along the line, and a square holds every segment whose discs can reach it.
constexpr int kLineSquare = 64;
const QColor kButtonPressed{0xFF2A2C31};
const QColor kAttributionText{0xFF333333};
const QColor kAttributionBack{0xCCFFFFFF};

// The segments (by the index of their first point) that the line's wider stroke reaches in each square of a
// picture columns squares wide and height device pixels high, row by row; the points are in device pixels.
std::vector<QList<int>> segmentsBySquare(const QList<QPointF> &device, int columns, int height, double ratio)
{
    const int rows = (height + kLineSquare - 1) / kLineSquare;
    // With a pixel for the antialiased edge.
    const double reach = (kLineOutlineWidth / 2 + 1) * ratio;
    const auto square = [](double at) { return int(std::floor(at / kLineSquare)); };
    std::vector<QList<int>> squares(size_t(columns) * size_t(rows));
    for (qsizetype i = 0; i + 1 < device.size(); ++i) {
        const QPointF &a = device.at(i);
        const QPointF &b = device.at(i + 1);
        const int left = std::max(0, square(std::min(a.x(), b.x()) - reach));
        const int right = std::min(columns - 1, square(std::max(a.x(), b.x()) + reach));
        const int top = std::max(0, square(std::min(a.y(), b.y()) - reach));
        const int bottom = std::min(rows - 1, square(std::max(a.y(), b.y()) + reach));
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column)
                squares[size_t(row) * size_t(columns) + size_t(column)].append(int(i));
        }
    }
    return squares;
}

// The part of the line that one square draws: its segments (by the index of their first point, ascending),
// runs of consecutive ones joined as in the whole line. In a closed line the run through the last point goes
// on into the run from the first, so that their meeting gets the same join.
QPainterPath squarePath(const QPainterPath &line, const QList<int> &segments, bool closed)
{
    QList<std::pair<int, int>> runs; // first and last segment
    for (int i : segments) {
        if (!runs.isEmpty() && runs.last().second == i - 1)
            runs.last().second = i;
        else
            runs.append({i, i});
    }
    const int lastSegment = line.elementCount() - 2;
    if (closed && runs.size() > 1 && runs.first().first == 0 && runs.last().second == lastSegment) {
        runs.first().first = runs.last().first - (lastSegment + 1);
        runs.removeLast();
    }
    QPainterPath path;
    for (const auto &[from, to] : std::as_const(runs)) {
        // A run that began before the first segment wrapped round from the line's end.
        const auto at = [&](int i) { return QPointF(line.elementAt(i < 0 ? i + lastSegment + 1 : i)); };
        path.moveTo(at(from));
        for (int i = from; i <= to; ++i)
            path.lineTo(at(i + 1));
    }
    return path;
}

} // namespace

void markerDot(QPainter &painter, const QMapMarker &marker, const QPointF &centre)
{
    const double r = marker.size / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow one pixel below the dot, fading over 3 pixels.
    const QPointF shadowCentre = centre + QPointF(0, 1);
    QRadialGradient shadow(shadowCentre, r + 3);
    QColor clear = kShadow;
    clear.setAlpha(0);
    shadow.setColorAt(0, kShadow);
    shadow.setColorAt(r / (r + 3), kShadow);
    shadow.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, r + 3, r + 3);

    const QColor fill = marker.hollow ? QColor(Qt::white) : marker.color;
    const QColor content = marker.hollow ? marker.color : QColor(Qt::white);
    const double ring = marker.hollow ? 2.5 : 2;
    painter.setBrush(fill);
    painter.setPen(QPen(marker.hollow ? marker.color : QColor(Qt::white), ring));
    painter.drawEllipse(centre, r - ring / 2, r - ring / 2);

    if (!marker.label.isEmpty()) {
        painter.setFont(Theme::bodyFont(0.46 * marker.size, QFont::ExtraBold));
        painter.setPen(content);
        drawCellText(painter, QRectF(centre.x() - r, centre.y() - r, marker.size, marker.size),
                     Qt::AlignCenter, marker.label);
    } else if (marker.icon) {
        const int side = qRound(0.6 * marker.size);
        const QPixmap icon = marker.icon(content, side);
        painter.drawPixmap(QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side), icon,
                           QRectF(icon.rect()));
    }
    painter.restore();
}

void routeLine(QImage &picture, const QPainterPath &worldPath, const QPointF &shift, const QColor &color)
{
    const int count = worldPath.elementCount();
    if (count < 2) {
        picture.fill(Qt::transparent);
        return;
    }
    // The points in device pixels, where the squares lie: shifted, then scaled by the pixel ratio, as a
    // painter on the picture maps them.
    const double ratio = picture.devicePixelRatio();
    const QTransform toDevice = QTransform::fromScale(ratio, ratio).translate(shift.x(), shift.y());
    QList<QPointF> device(count);
    for (int i = 0; i < count; ++i)
        device[i] = toDevice.map(QPointF(worldPath.elementAt(i)));
    const int columns = (picture.width() + kLineSquare - 1) / kLineSquare;
    const std::vector<QList<int>> squares = segmentsBySquare(device, columns, picture.height(), ratio);
    // A line ending where it starts is stroked as a closed ring, with a join instead of the two caps there.
    const QPointF first = worldPath.elementAt(0);
    const QPointF end = worldPath.elementAt(count - 1);
    const bool closed = count > 2 && qFuzzyCompare(first.x(), end.x()) && qFuzzyCompare(first.y(), end.y());
    const QPen outline(kLineOutline, kLineOutlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen stroke(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QList<int> rows((picture.height() + kLineSquare - 1) / kLineSquare);
    std::iota(rows.begin(), rows.end(), 0);
    // The rows are cleared and drawn side by side on the cores: each square writes only its own pixels. A
    // painter owns the image it paints, so each row paints through its own image over the same pixels.
    uchar *const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    QtConcurrent::blockingMap(rows, [&](int row) {
        const int top = row * kLineSquare;
        QImage band(bits + top * stride, picture.width(), std::min(kLineSquare, picture.height() - top),
                    stride, picture.format());
        band.fill(Qt::transparent);
        const auto rowSquares = squares.begin() + qsizetype(row) * columns;
        if (std::all_of(rowSquares, rowSquares + columns,
                        [](const QList<int> &segments) { return segments.isEmpty(); }))
            return;
        QImage shared(bits, picture.width(), picture.height(), stride, picture.format());
        shared.setDevicePixelRatio(ratio);
        QPainter painter(&shared);
        painter.translate(shift);
        const QTransform fromDevice = painter.deviceTransform().inverted();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        for (int column = 0; column < columns; ++column) {
            const QList<int> &segments = squares[size_t(row) * size_t(columns) + size_t(column)];
            if (segments.isEmpty())
                continue;
            const QPainterPath path = squarePath(worldPath, segments, closed);
            const QRect area(column * kLineSquare, row * kLineSquare, kLineSquare, kLineSquare);
            painter.save();
            painter.setClipRect(fromDevice.mapRect(QRectF(area)), Qt::IntersectClip);
            painter.setPen(outline);
            painter.drawPath(path);
            painter.setPen(stroke);
            painter.drawPath(path);
            painter.restore();
        }
    });
}

QRectF zoomButtonRect(const QSizeF &size, int step)
{
    const double left = size.width() - 10 - 34;
    const double minusTop = size.height() - 28 - 34;
    return QRectF(left, step > 0 ? minusTop - 6 - 34 : minusTop, 34, 34);
}

void zoomButton(QPainter &painter, const QRectF &rect, int step, bool pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressed ? kButtonPressed : Theme::kSurface);
    painter.drawRoundedRect(rect, 8, 8);
    // The add and minus signs at icon size 20: strokes 14 long, 2 wide.
    painter.setPen(QPen(Theme::kText, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = rect.center();
    painter.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    if (step > 0)
        painter.drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
    painter.restore();
}

void attribution(QPainter &painter, const QSizeF &size)
{
    static const QString text = u"© участники OpenStreetMap"_s;
    painter.save();
    const QFont font = Theme::bodyFont(10.5);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
    const QRectF rect(QPointF(size.width() - box.width(), size.height() - box.height()), box);
    painter.fillRect(rect, kAttributionBack);
    painter.setPen(kAttributionText);
    drawCellText(painter, rect, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace MapPaint
