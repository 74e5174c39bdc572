#include "demo.h"
#include "dxf_writer.h"

#include "cutting/zip_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <cmath>

// A customer's order of part drawings for trying the cutting intake by hand: a ZIP archive with folders, an
// inner archive, a name stored in the old DOS code page, 25 parts of Ст3, one part of an unknown metal and
// one file that is no drawing; and the same order as a folder. Made at run time from the code below.
namespace {

using namespace Qt::StringLiterals;

// A plate with rounded corners (bulged polyline) and a row of holes.
QByteArray plate(double width, double height, int holes)
{
    DxfWriter dxf;
    dxf.begin("ENTITIES");
    const double r = std::min(width, height) / 8;
    const double k = std::tan(M_PI / 8); // a quarter circle
    dxf.group(0, "LWPOLYLINE");
    dxf.group(8, "0");
    dxf.group(70, "1");
    const double corners[][3] = {
        {r, 0, 0},      {width - r, 0, k},  {width, r, 0}, {width, height - r, k}, {width - r, height, 0},
        {r, height, k}, {0, height - r, 0}, {0, r, k}};
    for (const auto &[x, y, bulge] : corners) {
        dxf.group(10, x);
        dxf.group(20, y);
        if (bulge != 0)
            dxf.group(42, bulge);
    }
    for (int i = 0; i < holes; ++i)
        dxf.entity("CIRCLE", {{10, width * (i + 1) / (holes + 1)}, {20, height / 2}, {40, r / 2}});
    dxf.end();
    return dxf.finish();
}

// A flange: a ring with bolt holes on a circle.
QByteArray flange(double radius, int bolts)
{
    DxfWriter dxf;
    dxf.begin("ENTITIES");
    dxf.entity("CIRCLE", {{10, 0}, {20, 0}, {40, radius}});
    dxf.entity("CIRCLE", {{10, 0}, {20, 0}, {40, radius / 2.5}});
    for (int i = 0; i < bolts; ++i) {
        const double a = 2 * M_PI * i / bolts;
        dxf.entity("CIRCLE",
                   {{10, radius * 0.75 * std::cos(a)}, {20, radius * 0.75 * std::sin(a)}, {40, radius / 12}});
    }
    dxf.end();
    return dxf.finish();
}

// A gusset drawn as loose lines and an arc, as many drawings come: stitched into one contour when read.
QByteArray gusset(double leg)
{
    DxfWriter dxf;
    dxf.begin("ENTITIES");
    dxf.entity("LINE", {{10, 0}, {20, 0}, {11, leg}, {21, 0}});
    dxf.entity("LINE", {{10, leg}, {20, 0}, {11, leg}, {21, leg / 3}});
    dxf.entity("ARC", {{10, leg}, {20, leg}, {40, leg * 2 / 3}, {50, 180}, {51, 270}});
    dxf.entity("LINE", {{10, leg / 3}, {20, leg}, {11, 0}, {21, leg}});
    dxf.entity("LINE", {{10, 0}, {20, leg}, {11, 0}, {21, 0}});
    dxf.end();
    return dxf.finish();
}

// Cyrillic in code page 866, as DOS-era archivers store names without the UTF-8 flag.
QByteArray cp866(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out += char(u);
        else if (u >= 0x0410 && u <= 0x042F)
            out += char(0x80 + (u - 0x0410));
        else if (u >= 0x0430 && u <= 0x043F)
            out += char(0xA0 + (u - 0x0430));
        else if (u >= 0x0440 && u <= 0x044F)
            out += char(0xE0 + (u - 0x0440));
        else
            out += '_';
    }
    return out;
}

struct File
{
    QString path; // within the order, "/"-separated
    QByteArray data;
};

QList<File> laserParts()
{
    const QStringList words{u"планка"_s, u"пластина"_s, u"накладка"_s, u"упор"_s, u"лапа"_s, u"крышка"_s};
    QList<File> files;
    for (int i = 0; i < 12; ++i) {
        const int thickness = 2 + i % 4;
        files.append(
            {u"лазер/Ст3_с%1к%2 %3 %4.dxf"_s.arg(thickness).arg(1 + i % 6).arg(words[i % 6]).arg(i + 1),
             plate(80 + 15 * i, 40 + 5 * (i % 5), 1 + i % 3)});
    }
    for (int i = 0; i < 4; ++i)
        files.append(
            {u"лазер/фланцы/ст3пс с%1к%2 фланец Ду%3.dxf"_s.arg(4 + i).arg(2 * (i + 1)).arg(50 + 25 * i),
             flange(60 + 15 * i, 4 + 2 * i)});
    return files;
}

QList<File> plasmaParts()
{
    QList<File> files;
    for (int i = 0; i < 8; ++i)
        files.append({u"Ст3_с%1к%2 косынка %3.dxf"_s.arg(8 + 2 * (i % 3)).arg(2 + i).arg(i + 1),
                      gusset(120 + 20 * i)});
    return files;
}

void put(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

} // namespace

namespace Demo {

QString writeOrder(const QString &folder)
{
    const QString root = u"Заказ 2417"_s;
    const QString oldName = u"лазер/Ст3 с3к6 ребро.dxf"_s;
    const File unknownMetal{u"плазма/Плазма_09Г2С_с10к2 ребро.dxf"_s, gusset(200)};
    const File broken{u"лазер/Ст3_с3к1 эскиз.dxf"_s, "Эскиз от руки, в DXF не сохранён.\n"};

    QList<ZipBuilder::Entry> inner;
    for (const File &file : plasmaParts())
        inner.append({file.path.toUtf8(), file.data});
    QList<ZipBuilder::Entry> outer{{(root + u"/лазер/"_s).toUtf8(), {}},
                                   {(root + u"/плазма/"_s).toUtf8(), {}}};
    for (const File &file : laserParts())
        outer.append({(root + u'/' + file.path).toUtf8(), file.data});
    outer.append({cp866(root + u'/' + oldName), plate(150, 60, 2)});
    outer.append({(root + u"/плазма/детали.zip"_s).toUtf8(), ZipBuilder::zipOf(inner, 6)});
    outer.append({(root + u'/' + unknownMetal.path).toUtf8(), unknownMetal.data});
    outer.append({(root + u'/' + broken.path).toUtf8(), broken.data});

    QDir(folder).removeRecursively();
    const QString archive = folder + u"/заказ-2417.zip"_s;
    put(archive, ZipBuilder::zipOf(outer, 6));

    // The folder holds the same files, the inner archive unpacked where it lay.
    const QString tree = folder + u'/' + root;
    for (const File &file : laserParts())
        put(tree + u'/' + file.path, file.data);
    put(tree + u'/' + oldName, plate(150, 60, 2));
    for (const File &file : plasmaParts())
        put(tree + u"/плазма/детали/"_s + file.path, file.data);
    put(tree + u'/' + unknownMetal.path, unknownMetal.data);
    put(tree + u'/' + broken.path, broken.data);
    return archive + u"\n"_s + tree;
}

} // namespace Demo
