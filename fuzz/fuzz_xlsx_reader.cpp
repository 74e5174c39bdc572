#include "shared/xlsx/xlsx_reader.h"

#include "support/project_workbook.h"

#include <cstdint>
#include <cstdlib>

// The first byte chooses the shape: the input as a whole .xlsx, or split at NULs into sheet, shared strings
// and styles XML packed into one, so that mutations reach the part readers and not only the ZIP reader.
// Whatever the bytes, the reader answers sheets or a message; what it keeps stays within its limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    QByteArray book = input;
    if (data[0] & 1) {
        const QList<QByteArray> parts = input.split('\0');
        book = xlsxPackage({{QStringLiteral("xl/worksheets/sheet1.xml"), parts.value(0)},
                            {QStringLiteral("xl/sharedStrings.xml"), parts.value(1)},
                            {QStringLiteral("xl/styles.xml"), parts.value(2)}});
    }
    const Xlsx::ReadResult read = Xlsx::readWorkbook(book);
    if (read.ok() == read.error.size() > 0 || (read.tooLarge && read.ok()))
        std::abort();
    qint64 kept = 0;
    for (const Xlsx::ReadSheet &sheet : read.sheets) {
        kept += sheet.cells.size();
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
            const auto [row, column] = it.key();
            if (row < 0 || column < 0 || row >= sheet.rowCount || column >= sheet.columnCount)
                std::abort();
            if (it->kind == Xlsx::ReadCell::Kind::Empty && !it->fill.isValid())
                std::abort();
        }
        if (sheet.rowCount > 1'048'576 || sheet.columnCount > 16'384)
            std::abort();
    }
    if (kept > Xlsx::kMaxCells)
        std::abort();
    return 0;
}
