/*
 * Shows a task's attached files one at a time, with a header for moving between them, printing and
 * downloading. The first show starts loadFiles, which fetches the list and passes on to
 * loadCurrent for the selected file's content. Both change the members and then call rebuild,
 * which redraws the header and replaces the viewer from that state alone. Since the user may
 * switch file or task during a fetch, each load takes a ticket and drops its answer if a later
 * load has begun. The settled signal is emitted once a load that is still current has ended.
 */
#include "procurement/doc_panel.h"

#include "core/ui/busy_bar.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "procurement/doc_viewers.h"
#include "procurement/excel_view.h"
#include "shared/print/print_kind.h"
#include "shared/print/print_platform.h"
#include "shared/print/viewer_print.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const auto kQuilmoPrefix = u"quilmo_"_s;

// The kinds whose content the panel fetches to show inside the program.
bool viewedKind(const QString &ext)
{
    // Must agree with the branches of buildViewer: a kind shown there but absent here would never
    // have its bytes fetched and would appear as a failed load. The match is exact, with
    // extensions in lower case.
    static const QSet<QString> kinds{u"pdf"_s,  u"png"_s, u"jpg"_s,  u"jpeg"_s,
                                     u"xlsx"_s, u"xls"_s, u"docx"_s, u"doc"_s};
    return kinds.contains(ext);
}

QLabel *centredText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"viewerText"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

QWidget *progress(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"viewerProgress"_s);
    auto *column = new QVBoxLayout(box);
    column->addWidget(busyBar(120, box), 0, Qt::AlignCenter);
    return box;
}

QToolButton *headerButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Builds the header once and draws the initial state without fetching anything; reading waits for
// the first show, so a panel that is never shown makes no requests.
DocPanel::DocPanel(const QString &taskNum, const QString &taskId, std::function<void()> onClose,
                   QWidget *parent)
    : QWidget(parent), m_taskNum(taskNum), m_taskId(taskId), m_onClose(std::move(onClose))
{
    setObjectName(u"docPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);
    m_previous = headerButton(u"‹"_s, u"Предыдущий"_s, header);
    m_previous->setObjectName(u"previousFile"_s);
    m_next = headerButton(u"›"_s, u"Следующий"_s, header);
    m_next->setObjectName(u"nextFile"_s);
    m_counter = new QLabel(header);
    m_counter->setObjectName(u"fileCounter"_s);
    m_name = new ElidedLabel({}, header);
    m_name->setObjectName(u"fileName"_s);
    m_print = new QPushButton(u"Печать"_s, header);
    m_print->setObjectName(u"printFile"_s);
    m_print->setFlat(true);
    m_download = new QPushButton(u"Скачать"_s, header);
    m_download->setObjectName(u"downloadFile"_s);
    m_download->setFlat(true);
    auto *close = headerButton(u"✕"_s, u"Закрыть"_s, header);
    close->setObjectName(u"closeDocs"_s);
    connect(m_previous, &QToolButton::clicked, this, [this] { go(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { go(+1); });
    connect(m_print, &QPushButton::clicked, this, [this] {
        // Prints the bytes already fetched for the viewer, so nothing is downloaded a second time
        // and there is nothing to print until they arrive.
        if (m_index < m_files.size() && m_bytes)
            printViewerFile(this, m_files[m_index].ext, m_files[m_index].name, *m_bytes);
    });
    connect(m_download, &QPushButton::clicked, this, &DocPanel::download);
    connect(close, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a panel created without a close handler
        // ignores the click.
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(m_previous);
    row->addWidget(m_counter);
    row->addWidget(m_next);
    row->addWidget(m_name, 1);
    row->addWidget(m_print);
    row->addWidget(m_download);
    row->addWidget(close);
    column->addWidget(header);
    column->addWidget(dividerLine(Theme::kBorder, this));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);
    rebuild();
}

void DocPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the panel is hidden and shown; only the first one starts
    // reading.
    if (m_started)
        return;
    m_started = true;
    loadFiles();
}

// Clears what belonged to the old task before anything is redrawn, so its files never appear under
// the new one. Before the first show it only redraws, as showEvent will load the task set last.
void DocPanel::setTask(const QString &taskNum, const QString &taskId)
{
    if (taskNum == m_taskNum && taskId == m_taskId)
        return;
    m_taskNum = taskNum;
    m_taskId = taskId;
    m_index = 0;
    m_files.clear();
    m_read.forget();
    m_bytes.reset();
    m_loadingBytes = false;
    // Makes a file fetch still running for the old task stale. A running list fetch becomes stale
    // through the new ticket that loadFiles takes.
    m_fileLoads.invalidate();
    if (m_started)
        loadFiles();
    else
        rebuild();
}

QString DocPanel::counterText() const
{
    // The index counts from 0 and the text from 1: index 0 of three files reads "1 из 3".
    return m_files.isEmpty() ? u"0 из 0"_s : u"%1 из %2"_s.arg(m_index + 1).arg(m_files.size());
}

QCoro::Task<> DocPanel::loadFiles()
{
    // The panel can be destroyed while the coroutine waits, so self is checked before any member
    // is touched afterwards.
    QPointer self(this);
    const auto ticket = m_listLoads.take();
    m_read.asked();
    rebuild();
    Api::Result<QList<TaskFileInfo>> files;
    // The id decides which request is made: "quilmo_17" asks by the number 17, another non-empty
    // id is sent whole, and an empty one falls back to the task number. A prefix followed by
    // something other than a number asks for id 0.
    if (m_taskId.startsWith(kQuilmoPrefix)) {
        bool ok = false;
        const qint64 id = m_taskId.mid(kQuilmoPrefix.size()).toLongLong(&ok);
        files = co_await ApiClient::fetchQuilmoTaskFiles(ok ? id : 0);
    } else if (!m_taskId.isEmpty()) {
        files = co_await ApiClient::fetchTaskFilesById(m_taskId);
    } else {
        files = co_await ApiClient::fetchTaskFiles(m_taskNum);
    }
    if (!self || !m_listLoads.isLatest(ticket))
        co_return;
    // A failed reload keeps the files shown; a failed first read is said, never shown as a task without
    // files.
    if (m_read.noteRead(files) != ReadStatus::Stage::Shown) {
        rebuild();
        Q_EMIT settled();
        co_return;
    }
    m_files = std::move(*files);
    // A successful reload also returns to the first file, because the old index may not exist in
    // the new list.
    m_index = 0;
    if (!m_files.isEmpty()) {
        // loadCurrent redraws and emits settled itself, so doing either here would announce the
        // end too early.
        loadCurrent();
        co_return;
    }
    rebuild();
    Q_EMIT settled();
}

QCoro::Task<> DocPanel::loadCurrent()
{
    if (m_index < 0 || m_index >= m_files.size())
        co_return;
    QPointer self(this);
    const auto ticket = m_fileLoads.take();
    // Copied because m_files may be replaced during the wait, which would leave a reference
    // dangling.
    const TaskFileInfo file = m_files[m_index];
    m_bytes.reset();
    if (!viewedKind(file.ext)) {
        // The ticket just taken has made any earlier fetch stale, and a stale fetch returns
        // without clearing this flag. Left set, it would keep the progress bar up for a file that
        // is not being fetched.
        m_loadingBytes = false;
        rebuild();
        Q_EMIT settled();
        co_return;
    }
    m_loadingBytes = true;
    rebuild();
    auto bytes = co_await ApiClient::fetchFileBytes(file.downloadUrl);
    // The user may have moved on to another file or task meanwhile: that answer is not this file's.
    if (!self || !m_fileLoads.isLatest(ticket))
        co_return;
    // A failure is kept only as missing bytes; with loading finished, buildViewer reads that as a
    // failed download and offers the stub.
    m_bytes = bytes ? std::optional<QByteArray>(std::move(*bytes)) : std::nullopt;
    m_loadingBytes = false;
    rebuild();
    Q_EMIT settled();
}

// Stops at both ends instead of wrapping. The arrows stay enabled whenever there are two or more
// files, so this check is what ignores a step from index 2 of three files to 3.
void DocPanel::go(int step)
{
    const int next = m_index + step;
    if (next < 0 || next >= m_files.size())
        return;
    m_index = next;
    m_bytes.reset();
    loadCurrent();
}

// Opens the file's address outside the program and does not use m_bytes, so it works while the
// content is loading or after its fetch failed.
void DocPanel::download()
{
    if (m_files.isEmpty() || m_index >= m_files.size())
        return;
    const QString address = ApiClient::fileFullUrl(m_files[m_index].downloadUrl);
    if (!address.isEmpty())
        PrintPlatform::instance().openExternally(QUrl(address));
}

void DocPanel::rebuild()
{
    const bool any = !m_files.isEmpty();
    const TaskFileInfo current = any ? m_files.value(m_index) : TaskFileInfo{};
    m_previous->setEnabled(m_files.size() >= 2);
    m_next->setEnabled(m_files.size() >= 2);
    m_counter->setText(counterText());
    m_name->setFullText(current.name);
    m_print->setVisible(any && canPrintExt(current.ext) && m_bytes.has_value());
    m_download->setVisible(any);
    // Deleting the old viewer also takes it out of the layout, so m_body holds just the new one.
    delete m_viewer;
    m_viewer = buildViewer();
    m_body->addWidget(m_viewer);
}

// The order of the checks matters: the state of the list comes first, then an empty list, and only
// then is the current file's extension looked at.
QWidget *DocPanel::buildViewer()
{
    // The viewers keep this callback, so it holds the panel weakly and does nothing once the panel
    // is gone.
    const auto onDownload = [self = QPointer(this)] {
        if (self)
            self->download();
    };
    if (m_read.stage() == ReadStatus::Stage::Reading)
        return progress(this);
    if (m_read.stage() == ReadStatus::Stage::FailedFirst)
        return centredText(u"Не удалось получить файлы задачи."_s, this);
    if (m_files.isEmpty())
        return centredText(u"К этой задаче не прикреплено файлов."_s, this);
    const QString ext = m_files.value(m_index).ext;
    if (ext == u"zip" || ext == u"rar" || ext == u"7z")
        return DocViewers::stub(u"Это архив. Прочитать его в приложении нельзя,\nно вы можете скачать его и "
                                u"открыть на компьютере."_s,
                                onDownload, this);
    // Missing bytes mean either not yet loaded or failed, so loading has to be ruled out before
    // the branches below treat them as a failure.
    if (m_loadingBytes)
        return progress(this);
    if (ext == u"pdf")
        return m_bytes ? DocViewers::pdf(*m_bytes, onDownload, this)
                       : DocViewers::stub(u"Не удалось загрузить документ."_s, onDownload, this);
    if (ext == u"png" || ext == u"jpg" || ext == u"jpeg")
        return m_bytes ? DocViewers::picture(*m_bytes, onDownload, this)
                       : DocViewers::stub(u"Не удалось загрузить изображение."_s, onDownload, this);
    if (ext == u"xlsx" || ext == u"xls")
        return m_bytes ? static_cast<QWidget *>(new ExcelView(*m_bytes, onDownload, this))
                       : DocViewers::stub(u"Не удалось загрузить таблицу."_s, onDownload, this);
    const QString unsupported =
        u"Формат ."_s + ext + u" не поддерживается для просмотра.\nФайл можно скачать."_s;
    if (ext == u"docx" || ext == u"doc") {
        if (!m_bytes)
            return DocViewers::stub(u"Не удалось загрузить документ."_s, onDownload, this);
        // An old binary .doc arrives whole but is no document the viewer reads: it says so rather than
        // blaming the download.
        const QString unreadable = ext == u"doc" ? unsupported : u"Не удалось загрузить документ."_s;
        return new DocxView(*m_bytes, unreadable, onDownload, this);
    }
    // Reached by kinds that are never fetched: "dwg", for instance, gets the unsupported text
    // naming ".dwg" and can still be downloaded.
    return DocViewers::stub(unsupported, onDownload, this);
}
