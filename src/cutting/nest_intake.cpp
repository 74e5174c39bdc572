/*
 * Runs the two flows that fill the part list, one from a ZIP archive and one from a folder. Both
 * reset the state, gather the drawings and hand _ingest a function that parses a given range;
 * _ingest awaits the ranges one after another and publishes the finished list at the end. The
 * coroutines may outlive the object, so after an await they check a QPointer before touching
 * members. The shared stop flag tells the workers when the object is gone.
 */
#include "cutting/nest_intake.h"

#include "core/platform/file_dialogs.h"
#include "core/ui/toast.h"
#include "cutting/nest_file_names.h"
#include "cutting/nest_intake_read.h"

#include <QAbstractButton>
#include <QSet>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

PartSpec partOf(const ParsedFile &file, const QString &key)
{
    PartSpec part;
    part.key = key;
    part.name = file.name;
    part.geometry = file.geometry;
    part.error = file.error;
    // Both values must come from the name to count as recognised. Otherwise the missing ones start
    // as thickness 0 and quantity 1.
    part.nameRecognised = file.thickness.has_value() && file.quantity.has_value();
    part.thickness = file.thickness.value_or(0);
    part.quantity = file.quantity.value_or(1);
    part.include = true;
    const MaterialInfo metal = detectMaterial(file.name);
    part.metalKey = metal.key;
    part.metalLabel = metal.label;
    part.metalKnown = metal.known;
    return part;
}

// Two entries may share a path (an archive may hold both, a fixed name or a folder named like an inner
// archive makes more): later ones get "#2", "#3", … so that rows and geometries stay apart.
QString distinctKey(const QString &key, QSet<QString> &taken)
{
    QString candidate = key;
    // Suffixed names are checked as well: if an entry is really called "a.dxf#2", a second "a.dxf"
    // becomes "a.dxf#3".
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = key + u'#' + QString::number(n);
    taken.insert(candidate);
    return candidate;
}

} // namespace

NestIntake::NestIntake(QWidget *screen) : QObject(screen), m_screen(screen) {}

// Only raises the flag and does not wait. The batches hold their own shared pointer to it, so it
// stays valid after this object is gone.
NestIntake::~NestIntake()
{
    *m_stop = true;
}

// The old parts stay in the list while reading runs; they are replaced at the end of _ingest or
// cleared by endEmpty.
void NestIntake::startReading(const QString &path)
{
    _sourcePath = path;
    _reading = true;
    _readDone = 0;
    _readTotal = 0;
    _result.invalidate();
    emit changed();
}

void NestIntake::endEmpty(const QString &toast)
{
    _reading = false;
    _parts.clear();
    emit changed();
    QToast::err(m_screen, toast);
}

void NestIntake::pickWith(QAbstractButton *archive, QAbstractButton *folder)
{
    // The returned task is dropped on purpose of the slot: the coroutine starts at once and
    // carries on after its first suspension without it.
    connect(archive, &QAbstractButton::clicked, this, [this] { _pickArchive(); });
    connect(folder, &QAbstractButton::clicked, this, [this] { _pickFolder(); });
}

QCoro::Task<> NestIntake::_pickArchive()
{
    const QString path =
        FileDialogs::current().openFile(m_screen, u"Архив заказа (ZIP)"_s, u"Архив ZIP (*.zip)"_s);
    if (path.isEmpty())
        co_return;
    startReading(path);
    QPointer self(this);
    std::shared_ptr<ZipDxf> zip;
    // The failure is only noted in the handlers and shown after the check of self, because
    // endEmpty needs a living object.
    std::optional<ZipFailure::Kind> failure;
    try {
        // Named steps: g++ 12 destroys temporaries of a `co_await` expression twice.
        QCoro::Task<ZipDxf> unpacking = _extractZipAsync(path);
        ZipDxf unpacked = co_await std::move(unpacking);
        zip = std::make_shared<ZipDxf>(std::move(unpacked));
    } catch (const ZipFailure &error) {
        failure = error.kind;
    } catch (...) {
        failure = ZipFailure::Kind::Unreadable;
    }
    if (!self)
        co_return;
    if (failure) {
        endEmpty(*failure == ZipFailure::Kind::TooLarge
                     ? u"Архив слишком велик: больше 100 000 файлов или больше 1 ГБ после распаковки."_s
                     : u"Не удалось открыть архив. Читается только ZIP — RAR и 7z пересохраните в ZIP."_s);
        co_return;
    }
    if (zip->names.isEmpty()) {
        endEmpty(u"В архиве нет DXF-файлов (смотрели во всех папках)."_s);
        co_return;
    }
    if (zip->nested > 0)
        QToast::ok(m_screen, u"Вскрыто вложенных архивов: "_s + QString::number(zip->nested));
    const auto total = static_cast<int>(zip->names.size());
    // The function shares ownership of the unpacked archive, which keeps it alive until the last
    // batch is done, and passes each worker just its slice.
    Batch batch = [zip, stop = m_stop](int from, int to) {
        return _parseBytesAsync(zip->names.mid(from, to - from), zip->bytes.mid(from, to - from),
                                zip->tooLarge.mid(from, to - from), stop);
    };
    QCoro::Task<> ingesting = _ingest(total, std::move(batch));
    // Nothing after this await uses the object, so no further check of self is needed.
    co_await std::move(ingesting);
}

QCoro::Task<> NestIntake::_pickFolder()
{
    const QString folder = FileDialogs::current().chooseFolder(m_screen, u"Папка с DXF-файлами заказа"_s);
    if (folder.isEmpty())
        co_return;
    startReading(folder);
    const QStringList paths = _findDxf(folder);
    if (paths.isEmpty()) {
        endEmpty(u"В папке нет DXF-файлов."_s);
        co_return;
    }
    const auto total = static_cast<int>(paths.size());
    Batch batch = [paths, stop = m_stop](int from, int to) {
        return _parseAsync(paths.mid(from, to - from), stop);
    };
    QCoro::Task<> ingesting = _ingest(total, std::move(batch));
    co_await std::move(ingesting);
}

QCoro::Task<> NestIntake::_ingest(int total, Batch batch)
{
    QPointer self(this);
    _readTotal = total;
    _geoms.clear();
    emit changed();
    QList<PartSpec> parts;
    QSet<QString> taken;
    // Batches run strictly in turn: 30 drawings are read as 0 to 12, 12 to 24 and 24 to 30, with
    // to exclusive.
    for (int from = 0; from < total; from += kBatch) {
        const int to = std::min(from + kBatch, total);
        QList<ParsedFile> parsed;
        std::exception_ptr failure;
        try {
            QCoro::Task<QList<ParsedFile>> reading = batch(from, to);
            parsed = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        // Must come before any member is used, on success as well as on failure.
        if (!self)
            co_return;
        if (failure) {
            // The worker failed as a whole: one row per drawing it held, with the failure's text.
            parsed.clear();
            const QString text = failureText(failure);
            // Rows are numbered from one across the whole intake: if the batch from 12 to 24
            // fails, they read "файл 13" to "файл 24".
            for (int n = from + 1; n <= to; ++n) {
                const QString label = u"файл "_s + QString::number(n);
                parsed.append({label, label, std::nullopt, text, std::nullopt, std::nullopt});
            }
        }
        for (const ParsedFile &file : std::as_const(parsed)) {
            // taken lives outside the batch loop, so keys stay distinct across the whole intake
            // and not just within one batch.
            PartSpec part = partOf(file, distinctKey(file.key, taken));
            if (part.geometry)
                _geoms.insert(part.key, *part.geometry);
            parts.append(std::move(part));
        }
        _readDone = to;
        emit changed();
    }
    _thickCtrls.clear();
    _qtyCtrls.clear();
    for (const PartSpec &part : std::as_const(parts)) {
        // A thickness the name did not give leaves the field empty instead of showing 0.
        _thickCtrls.insert(part.key, part.thickness > 0 ? fmtThickness(part.thickness) : QString());
        _qtyCtrls.insert(part.key, QString::number(part.quantity));
    }
    // The list is replaced only now, after the field texts were filled under the same keys, so the
    // last signal finds parts, texts and geometries matching.
    _parts = std::move(parts);
    _reading = false;
    emit changed();
}
