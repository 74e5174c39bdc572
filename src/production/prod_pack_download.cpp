/*
 * Downloads a list of files with several coroutines at once and saves each under a name that is
 * unique within the run. The names are settled for the whole list before the first request, then
 * the workers draw indexes from one shared state and count successes and failures there. The
 * result is returned once every worker has finished.
 */
#include "production/prod_pack_download.h"

#include "core/records/prod_api.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Replacement comes before trimming, so a tab at the end turns into "_" and stays, while a plain
// space is dropped.
QString cleaned(const QString &text)
{
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    QString out = text;
    for (QChar &c : out)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    return out.trimmed();
}

// "." and ".." name the folder itself and its parent, and a name of dots alone is one of them on some file
// systems; none of them can be where a pack's files go.
bool onlyDots(const QString &name)
{
    // all_of is true for an empty range, so an empty name counts as dots too and gets the fallback
    // name.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'.'; });
}

// The workers hold this through a shared_ptr, so it lives until the last one is done. files and
// names run in parallel: one index serves both.
struct Run
{
    QList<ProdFileRef> files;
    QStringList names;
    QString folder;
    ProdPackResult result;
    int processed = 0;
    qsizetype next = 0;
    std::function<void(int)> progress;
};

QCoro::Task<> worker(std::shared_ptr<Run> run)
{
    while (run->next < run->files.size()) {
        // Nothing suspends between the loop test and this increment, so the index is claimed
        // before another worker can run.
        const qsizetype index = run->next++;
        const auto bytes = co_await ApiClient::prodDownloadFile(run->files[index].id);
        bool saved = false;
        if (bytes) {
            QSaveFile file(QDir(run->folder).filePath(run->names[index]));
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failed
            // write leaves an existing file of that name untouched.
            saved = file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
        }
        ++(saved ? run->result.saved : run->result.failed);
        ++run->processed;
        if (run->progress)
            run->progress(run->processed);
    }
}

} // namespace

QString prodPackFolderName(const QString &title)
{
    const QString name = cleaned(title);
    return onlyDots(name) ? u"Без названия"_s : name;
}

QString prodPackFileName(const ProdFileRef &file, bool pdf)
{
    // With no separator both searches give -1, and mid(0) keeps the whole name.
    const qsizetype cut = std::max(file.fileName.lastIndexOf(u'/'), file.fileName.lastIndexOf(u'\\'));
    const QString name = cleaned(file.fileName.mid(cut + 1));
    if (onlyDots(name))
        return u"file_"_s + QString::number(file.id) + (pdf ? u".pdf"_s : u".dxf"_s);
    return name;
}

QStringList prodPackFileNames(const QList<ProdFileRef> &files, bool pdf)
{
    QStringList names;
    QSet<QString> taken; // compared without case: the folder may be on a file system that ignores it
    for (const ProdFileRef &file : files) {
        const QString name = prodPackFileName(file, pdf);
        QString candidate = name;
        // A dot in first place starts the name, not an extension, so ".dxf" repeated becomes ".dxf
        // (2)".
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString ext = dot > 0 ? name.mid(dot) : QString();
        // After "a.pdf", a second "A.pdf" is found taken and becomes "A (2).pdf"; a third tries 2,
        // then 3.
        for (int n = 2; taken.contains(candidate.toLower()); ++n)
            candidate = stem + u" ("_s + QString::number(n) + u")"_s + ext;
        taken.insert(candidate.toLower());
        names << candidate;
    }
    return names;
}

QCoro::Task<ProdPackResult> prodDownloadPack(QList<ProdFileRef> files, QString folder, bool pdf,
                                             std::function<void(int processed)> progress)
{
    auto run = std::make_shared<Run>();
    // The names are made first because the next line moves files away.
    run->names = prodPackFileNames(files, pdf);
    run->files = std::move(files);
    run->folder = std::move(folder);
    run->progress = std::move(progress);
    // The workers start at once and share the next index, so no file is taken twice.
    std::vector<QCoro::Task<>> workers;
    // Three files start three workers; an empty list starts none and returns zero counts.
    const int count = int(std::min<qsizetype>(kProdPackWorkers, run->files.size()));
    for (int i = 0; i < count; ++i)
        workers.push_back(worker(run));
    for (QCoro::Task<> &task : workers)
        co_await std::move(task);
    co_return run->result;
}
