#include "finance/price_template_files.h"

#include "core/platform/bounded_file_read.h"
#include "core/platform/file_dialogs.h"

#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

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

QString pickPriceTemplatePath(QWidget *context)
{
    return FileDialogs::current().openFile(context, u"Выберите заполненный шаблон"_s, kFilter);
}

PickedTemplate readPriceTemplate(const QString &path, const QString &section)
{
    PickedTemplate picked;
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
        // A workbook over the reader's limits is told by the limit, so that the user knows what to change.
        picked.failure = workbook.tooLarge ? workbook.error : kNotATemplate;
        return picked;
    }
    picked.rows = PriceTemplate::readRows(workbook.sheets, section);
    if (picked.rows.items.isEmpty())
        picked.failure = u"В файле не нашлось строк с позициями."_s;
    return picked;
}

QCoro::Task<PickedTemplate> readPriceTemplateInBackground(QString path, QString section)
{
    // Named steps: g++ 12 destroys temporaries of `co_return co_await` twice.
    QFuture<PickedTemplate> future =
        QtConcurrent::run([path, section] { return readPriceTemplate(path, section); });
    PickedTemplate picked = co_await future;
    co_return picked;
}
