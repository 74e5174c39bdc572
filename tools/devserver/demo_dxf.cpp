/*
 * Writes two drawings as DXF text, group by group, and serves them by file id. Each drawing is
 * built on first use, kept for the life of the process and handed out as shared bytes. An empty
 * result stands for an unknown id, which the route turns into a 404. The order of the groups
 * matters, since a DXF reader assigns each value to the entity begun last.
 */
#include "demo.h"
#include "dxf_writer.h"

#include "support/local_server.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cmath>

// Two part drawings for the DXF viewer and the parts-registry print: GET /prod/file/101 (a flange plate) and
// /prod/file/102 (a bracket with a block array, a spline and dimensions the viewer leaves out);
// /prod/file/103 answers a binary DXF and every other id 404.
namespace {

QByteArray flange()
{
    DxfWriter dxf;
    dxf.begin("ENTITIES");
    dxf.entity("CIRCLE", {{10, 0}, {20, 0}, {40, 120}});
    dxf.entity("CIRCLE", {{10, 0}, {20, 0}, {40, 45}});
    // Eight holes of radius 9 on a circle of radius 90, one every 45 degrees: i = 0 lies at (90,
    // 0), i = 2 at (0, 90).
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        dxf.entity("CIRCLE", {{10, 90 * std::cos(a)}, {20, 90 * std::sin(a)}, {40, 9}});
    }
    // A keyway: a rounded slot drawn as a light-weight polyline with bulges.
    dxf.group(0, "LWPOLYLINE");
    // Flag 1 closes the polyline, so the last vertex's bulge shapes the segment back to the first.
    // A bulge of 1 is a half circle: from (8, 40) to (8, 60) it has radius 10.
    dxf.group(70, "1");
    for (const auto &[x, y, bulge] :
         {std::tuple{-8.0, 40.0, 0.0}, {8.0, 40.0, 1.0}, {8.0, 60.0, 0.0}, {-8.0, 60.0, 1.0}}) {
        dxf.group(10, x);
        dxf.group(20, y);
        if (bulge != 0)
            dxf.group(42, bulge);
    }
    dxf.entity("TEXT", {{10, -40}, {20, -140}, {40, 8}});
    dxf.end();
    return dxf.finish();
}

QByteArray bracket()
{
    DxfWriter dxf;
    dxf.begin("HEADER");
    dxf.group(9, "$ACADVER");
    dxf.group(1, "AC1015");
    dxf.end();
    dxf.begin("BLOCKS");
    dxf.group(0, "BLOCK");
    // The inserts below refer to this name, so it must match the one patched into the finished
    // text.
    dxf.group(2, "HOLE");
    dxf.entity("CIRCLE", {{10, 0}, {20, 0}, {40, 5}});
    dxf.entity("LINE", {{10, -7}, {20, 0}, {11, 7}, {21, 0}});
    dxf.entity("LINE", {{10, 0}, {20, -7}, {11, 0}, {21, 7}});
    dxf.group(0, "ENDBLK");
    dxf.end();
    dxf.begin("ENTITIES");
    // The outline: an L with a rounded outer corner and an old-style polyline.
    dxf.group(0, "POLYLINE");
    // Group 66 announces that vertices follow, up to SEQEND, and group 70 closes the outline. The
    // bulge -0.4142 is the tangent of a quarter of 90 degrees, clockwise, so (60, 60) to (40, 80)
    // becomes a quarter circle of radius 20.
    dxf.group(66, "1");
    dxf.group(70, "1");
    for (const auto &[x, y, bulge] : {std::tuple{0.0, 0.0, 0.0},
                                      {260.0, 0.0, 0.0},
                                      {260.0, 60.0, 0.0},
                                      {60.0, 60.0, -0.4142},
                                      {40.0, 80.0, 0.0},
                                      {40.0, 180.0, 0.0},
                                      {0.0, 180.0, 0.0}}) {
        dxf.group(0, "VERTEX");
        dxf.group(10, x);
        dxf.group(20, y);
        if (bulge != 0)
            dxf.group(42, bulge);
    }
    dxf.group(0, "SEQEND");
    // Five holes in a row at x = 90, 126, 162, 198 and 234.
    for (int i = 0; i < 5; ++i)
        dxf.entity("INSERT", {{10, 90.0 + i * 36}, {20, 30}, {41, 1}, {42, 1}, {50, 0}});
    dxf.entity("INSERT", {{10, 20}, {20, 120}, {41, 1.4}, {42, 1.4}, {50, 45}});
    dxf.entity("ARC", {{10, 20}, {20, 160}, {40, 12}, {50, 0}, {51, 180}});
    dxf.entity("ELLIPSE", {{10, 200}, {20, 30}, {11, 25}, {21, 0}, {40, 0.4}});
    dxf.group(0, "SPLINE");
    // Degree 3 with five control points needs 5 + 3 + 1 = 9 knots. Four equal knots at either end
    // make the curve start and finish on its outer control points.
    dxf.group(71, "3");
    for (const double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0, 2.0})
        dxf.group(40, k);
    for (const auto &[x, y] :
         {std::pair{70.0, 65.0}, {110.0, 95.0}, {150.0, 65.0}, {190.0, 95.0}, {230.0, 65.0}}) {
        dxf.group(10, x);
        dxf.group(20, y);
    }
    dxf.entity("DIMENSION", {{10, 0}, {20, -20}});
    dxf.entity("DIMENSION", {{10, 0}, {20, -30}});
    dxf.entity("HATCH", {{10, 0}, {20, 0}});
    dxf.entity("MTEXT", {{10, 0}, {20, 200}});
    dxf.end();
    // The search text has to match the writer's bytes exactly, including the layer group, or the
    // inserts would name no block.
    QByteArray text = dxf.finish();
    // The entity helper writes numbers only: the inserts get their block name here.
    text.replace("INSERT\r\n8\r\n0\r\n", "INSERT\r\n8\r\n0\r\n2\r\nHOLE\r\n");
    return text;
}

} // namespace

QByteArray Demo::dxfDrawing(qint64 fileId)
{
    static const QByteArray flangeDxf = flange();
    static const QByteArray bracketDxf = bracket();
    if (fileId == 101)
        return flangeDxf;
    if (fileId == 102)
        return bracketDxf;
    return {};
}

void Demo::installDxf(LocalServer &server)
{
    server.onPrefix("GET", QStringLiteral("/prod/file/"), [](const LocalServer::Request &request) {
        const QString id = request.path.section(QLatin1Char('/'), -1);
        // The length 24 is given explicitly because the bytes contain NULs, at which a length
        // taken from the string would stop.
        if (id == QLatin1String("103"))
            return LocalServer::Answer::raw(QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24),
                                            "application/dxf");
        // An id that is not a number converts to 0 and so ends in the 404.
        const QByteArray drawing = dxfDrawing(id.toLongLong());
        if (!drawing.isEmpty())
            return LocalServer::Answer::raw(drawing, "application/dxf");
        return LocalServer::Answer::raw("not found", "text/plain", 404);
    });
}
