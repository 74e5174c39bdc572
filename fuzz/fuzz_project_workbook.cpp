#include "production/launch/project_import.h"

#include "support/project_workbook.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const ProjectImporter::Head &head)
{
    for (qsizetype i = 0; i < head.items.size(); ++i) {
        const auto &item = head.items[i];
        if (item.up < -1 || item.up >= i || item.parentIx < -1 || item.parentIx >= i)
            std::abort();
        if (item.parentIx >= 0 && head.items[item.parentIx].kind != QLatin1String("node"))
            std::abort();
        if (item.colorRank < 0 || item.colorRank > 8)
            std::abort();
        if (!std::isfinite(item.qty) || !std::isfinite(item.mass) || !std::isfinite(item.massSum))
            std::abort();
    }
}

} // namespace

// The first byte chooses the shape: the input as a whole .xlsx, or split at the first NUL into sheet and
// styles XML that are packed into one, so that mutations reach the patterns and not only the ZIP reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    QByteArray book = input;
    if (data[0] & 1) {
        const auto split = input.indexOf('\0');
        const auto sheet = split < 0 ? input : input.left(split);
        const auto styles = split < 0 ? QByteArray() : input.mid(split + 1);
        book =
            xlsxPackage({{QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
                         {QStringLiteral("xl/styles.xml"), styles},
                         {QStringLiteral("xl/sharedStrings.xml"), QByteArray("<si><t>П/П</t></si><si><t>1.1 "
                                                                             "Рама</t></si>")}},
                        data[0] & 2);
    }
    try {
        check(ProjectImporter::parseWorkbook(book, QStringLiteral("Проект.xlsx")));
    } catch (const ProjectImportException &) {
    }
    return 0;
}
