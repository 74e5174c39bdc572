#include "finance/price_template_files.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const auto kFilter = u"Книга Excel (*.xlsx)"_s;
const auto kNotATemplate = u"Файл не читается. Нужен .xlsx с колонками как в шаблоне."_s;
// Far above any price list; a larger file is not a filled template.
constexpr qint64 kFileLimit = 64LL * 1024 * 1024;

} // namespace

QString exportPriceTemplate(QWidget *context, const QList<PriceItem> &items, const QString &section)
{
    const std::optional<QByteArray> bytes = PriceTemplate::build(items, section).toBytes();
    if (!bytes || bytes->isEmpty())
        return u"Не удалось собрать файл."_s;
    const QString path = FileDialogs::current().saveFile(context, u"Сохранить шаблон"_s,
                                                         PriceTemplate::fileName(section), kFilter);
    if (path.isEmpty())
        return {};
    // Written beside the target and moved over it only when whole, so a failed write leaves an earlier file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return u"Не удалось выгрузить шаблон."_s;
    return u"Шаблон выгружен: "_s + QString::number(items.size()) +
           u" позиций. Проставьте цены и загрузите файл обратно."_s;
}

PickedTemplate pickPriceTemplate(QWidget *context, const QString &section)
{
    PickedTemplate picked;
    const QString path = FileDialogs::current().openFile(context, u"Выберите заполненный шаблон"_s, kFilter);
    if (path.isEmpty()) {
        picked.cancelled = true;
        return picked;
    }
    const BoundedFile file = readFileWithin(path, kFileLimit);
    if (file.status == BoundedFile::Status::tooLarge) {
        picked.failure = kNotATemplate;
        return picked;
    }
    if (file.status != BoundedFile::Status::ok) {
        picked.failure = u"Не удалось прочитать файл."_s;
        return picked;
    }
    const Xlsx::ReadResult workbook = Xlsx::readWorkbook(file.bytes);
    if (!workbook.ok() || workbook.sheets.isEmpty()) {
        picked.failure = kNotATemplate;
        return picked;
    }
    picked.rows = PriceTemplate::readRows(workbook.sheets, section);
    if (picked.rows.items.isEmpty())
        picked.failure = u"В файле не нашлось строк с позициями."_s;
    return picked;
}
