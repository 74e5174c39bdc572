/*
 * Writes four demo project folders to disk: the full frame 499.2, a small conveyor 777.1, one
 * without a project table and one whose table has no head. For the frame, the workbook and the
 * generated drawing names come from the same row list, so positions and designations agree between
 * them. Folders from an earlier run are deleted first. The result is a message in both cases, and
 * only its wording tells success from failure.
 */
#include "demo.h"

#include "support/project_folder_builder.h"
#include "support/project_workbook.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kViolet = 0xFF8F00FF;
constexpr quint32 kRed = 0xFFFF0000;

// A row with a thickness also gets a material in table(); without one both cells stay empty.
struct DemoRow
{
    QString designation;
    QString name;
    QStringList stages;
    quint32 fill = 0;
    QString thickness;
};

// The welded frame of machine 499, node 2: four violet sub-nodes, a red assembly inside each, parts over
// every area and bought items.
QList<DemoRow> frameRows()
{
    QList<DemoRow> rows = {{u"АБВГ.499200.000"_s, u"Рама сварная"_s, {u"СБОРКА"_s}}};
    const QStringList nodes = {u"Основание"_s, u"Стойка"_s, u"Кронштейн"_s, u"Площадка"_s};
    for (int n = 0; n < nodes.size(); ++n) {
        // For n = 0 the group is "АБВГ.49921", which makes the sub-node "АБВГ.499210.000" and its
        // assembly "АБВГ.499211.000". Nine rows per group, one before and three after give 40
        // rows.
        const auto group = u"АБВГ.4992%1"_s.arg(n + 1);
        rows.append({group + u"0.000"_s, nodes[n], {u"СВАРКА"_s}, kViolet});
        rows.append(
            {group + u"1.000"_s, nodes[n] + u" — узел крепления"_s, {u"СВАРКА"_s, u"СБОРКА"_s}, kRed});
        rows.append({group + u"1.001"_s, u"Пластина"_s, {u"ЛАЗЕР"_s, u"ГИБКА"_s, u"СВАРКА"_s}, 0, u"4"_s});
        rows.append({group + u"1.002"_s, u"Косынка"_s, {u"ПЛАЗМА"_s, u"СВАРКА"_s}, 0, u"8"_s});
        rows.append({group + u"0.003"_s, u"Ребро"_s, {u"ЛАЗЕР"_s, u"СВАРКА"_s}, 0, u"6"_s});
        rows.append({group + u"0.004"_s, u"Ось"_s, {u"ПИЛА"_s, u"МЕХОБР"_s, u"ЗАКАЛКА"_s}});
        rows.append({group + u"0.005"_s, u"Фланец"_s, {u"ГДРБРЗВ"_s, u"МЕХОБР"_s}, 0, u"20"_s});
        // The bolt and the bearing repeat in all four groups, so a designation is not unique
        // within the table.
        rows.append({u"Болт М12×40 ГОСТ 7798"_s, u"Болт"_s, {u"МЕТИЗЫ"_s}});
        rows.append({u"Подшипник 6204"_s, u"Подшипник"_s, {u"ПОДШИП"_s}});
    }
    rows.append({u"Мотор-редуктор 0,75 кВт"_s, u"Привод"_s, {u"РЕД+ДВГ"_s}});
    rows.append({u"АБВГ.499200.050"_s, u"Шкаф управления"_s, {u"ЭЛЕКТРК"_s, u"СБОРКА"_s}});
    rows.append({u"АБВГ.499200.060"_s, u"Окраска"_s, {u"СЛЕСОБР"_s}});
    return rows;
}

QByteArray table(const QString &title, const QList<DemoRow> &rows, bool withHead = true)
{
    ProjectWorkbook book;
    book.set(2, 3, u"Заявка: 499-2/2025 от 12.05.2025"_s);
    book.set(3, 3, title);
    book.set(5, 3, u"ООО «Северный машиностроительный завод»"_s);
    if (withHead)
        book.setUsualHead(6);
    // Items start at sheet row 7 even when the head in row 6 is left out. The value 1 + i % 3 is
    // repeated after the "k" in the frame's drawing names, so both places must change together.
    for (int i = 0; i < rows.size(); ++i) {
        const auto &row = rows[i];
        book.setItem(7 + i, QString::number(i + 1), row.designation, row.name, 1 + i % 3, row.stages,
                     row.fill, row.thickness.isEmpty() ? QString() : u"Ст3сп"_s, row.thickness);
    }
    // The end marker goes right below the last item: row 47 for the frame's 40 rows.
    book.set(7 + int(rows.size()), 1, u"КОНЕЦ"_s);
    return book.xlsx();
}

ProjectFolderSpec frameFolder()
{
    ProjectFolderSpec spec;
    spec.tableName = u"Проект 499.2 Рама сварная.xlsx"_s;
    const auto rows = frameRows();
    spec.table = table(u"499.2 Рама сварная АБВГ.499200.000"_s, rows);
    for (int i = 0; i < rows.size(); ++i) {
        const auto &row = rows[i];
        // Only rows with one of these three stages get a DXF, ten at most. The skip covers the PDF
        // below as well, so a row past the limit gets neither.
        const bool cut = row.stages.contains(u"ЛАЗЕР"_s) || row.stages.contains(u"ПЛАЗМА"_s) ||
                         row.stages.contains(u"ГДРБРЗВ"_s);
        if (!cut || spec.dxfs.size() >= 10)
            continue;
        // For i = 3, the first plate, this gives "s4k1_4_АБВГ.499211.001 - Пластина.dxf":
        // thickness 4, 1 + 3 % 3 = 1, position 4.
        const auto name = u"s%1k%2_%3_%4 - %5.dxf"_s.arg(row.thickness)
                              .arg(1 + i % 3)
                              .arg(i + 1)
                              .arg(row.designation, row.name);
        // Drawings alternate between the folder's root and its DXF subfolder, starting with the
        // root.
        spec.dxfs.append(spec.dxfs.size() % 2 ? u"DXF/"_s + name : name);
        if (row.stages.contains(u"ГИБКА"_s) && spec.pdfs.size() < 2)
            spec.pdfs.append(row.designation + u' ' + row.name + u".pdf"_s);
    }
    // Neither of these two belongs to a row: position 99 is beyond the table, and the sketch does
    // not follow the naming pattern.
    spec.dxfs.append(u"s2k1_99_ЧУЖОЙ.000001 - Лишняя.dxf"_s);
    spec.dxfs.append(u"DXF/эскиз.dxf"_s);
    // These two do name rows of the table: an axle with no cutting stage, and a flange whose PDF
    // lies in a subfolder.
    spec.pdfs.append(u"АБВГ.499210.004 Ось.pdf"_s);
    spec.pdfs.append(u"Чертежи/АБВГ.499220.005 Фланец.pdf"_s);
    // "~$" starts the name of the lock file Excel keeps beside an open workbook.
    spec.others = {u"~$Проект 499.2 Рама сварная.xlsx"_s, u"Чертежи/readme.txt"_s};
    return spec;
}

} // namespace

namespace Demo {

QString writeProjectFolders(const QString &folder)
{
    const QDir root(folder);
    const auto frame = root.filePath(u"Проект 499.2"_s);
    const auto unknown = root.filePath(u"Проект 777.1"_s);
    const auto noTable = root.filePath(u"Без таблицы"_s);
    const auto noHead = root.filePath(u"Без шапки"_s);
    // Deletes the folders with everything in them, so nothing worth keeping may be put there.
    for (const auto &path : {frame, unknown, noTable, noHead})
        QDir(path).removeRecursively();

    bool ok = writeProjectFolder(frame, frameFolder());

    ProjectFolderSpec other;
    other.tableName = u"Проект 777.1.xlsx"_s;
    other.table =
        table(u"777.1 Конвейер ленточный ВГДЕ.777100.000"_s,
              {{u"ВГДЕ.777100.000"_s, u"Конвейер ленточный"_s, {u"СБОРКА"_s}},
               {u"ВГДЕ.777100.001"_s, u"Лента"_s, {u"КУПИТЬ"_s}},
               {u"ВГДЕ.777100.002"_s, u"Боковина"_s, {u"ЛАЗЕР"_s, u"ГИБКА"_s, u"СВАРКА"_s}, 0, u"3"_s}});
    other.dxfs = {u"s3k2_3_ВГДЕ.777100.002 - Боковина.dxf"_s};
    // The call stands left of &&, so the remaining folders are written even after one has failed.
    ok = writeProjectFolder(unknown, other) && ok;

    // tableName and table stay unset; the only .xlsx name is listed among the other files.
    ProjectFolderSpec bare;
    bare.dxfs = {u"s3k2_1_АБВГ.1 - Пластина.dxf"_s};
    bare.others = {u"Спецификация.xlsx"_s};
    ok = writeProjectFolder(noTable, bare) && ok;

    ProjectFolderSpec headless;
    headless.tableName = u"Проект 499.3.xlsx"_s;
    headless.table = table(u"499.3 Стойка"_s, {{u"А.1"_s, u"Пластина"_s, {u"ЛАЗЕР"_s}}}, false);
    ok = writeProjectFolder(noHead, headless) && ok;

    if (!ok)
        return u"cannot write the demo project folders into "_s + folder;
    return u"project folders: "_s + frame + u", "_s + unknown + u", "_s + noTable + u", "_s + noHead;
}

} // namespace Demo
