/*
 * Shows a file attached to a message and opens or saves it. The extension fixes the kind at
 * construction, and the kind picks both the look, a preview or a row, and what activate does.
 * Mouse and tap keys both lead to activate. Plain files, and the button under a preview, go to
 * downloadFileWithDialog, a coroutine that fetches the bytes first and asks for a place
 * afterwards.
 */
#include "messenger/chat_attachments.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/platform/file_dialogs.h"
#include "core/ui/cell_text.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "messenger/chat_icons.h"
#include "messenger/chat_image_preview.h"
#include "messenger/file_viewer_dialog.h"
#include "messenger/pdf_thumb.h"
#include "shared/dxf/dxf_viewer_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using chat::extOf;
using chat::withExt;

namespace {

constexpr auto kDownloadTimeout = std::chrono::seconds(180);
constexpr int kPreviewWidth = 260;
constexpr int kPreviewHeight = 150;
constexpr int kCaptionNameWidth = 190;
constexpr int kRowIcon = 22;
// A picture or a PDF is looked at over an almost black window.
constexpr qreal kViewerBarrier = 0.88;

// Measures with the given font, so the label that shows the result must be set to the same one.
QString elided(const QString &text, const QFont &font, int width)
{
    return isolatedCellText(QFontMetrics(font), text, width);
}

// Wants the extension already normalized. One that is not in the table, such as "dxf" or an empty
// one, gets the blank sheet.
ChatIcon rowIcon(const QString &ext)
{
    static const QHash<QString, ChatIcon> icons{
        {u"pdf"_s, ChatIcon::pdf},     {u"doc"_s, ChatIcon::document}, {u"docx"_s, ChatIcon::document},
        {u"xls"_s, ChatIcon::table},   {u"xlsx"_s, ChatIcon::table},   {u"csv"_s, ChatIcon::table},
        {u"ppt"_s, ChatIcon::slides},  {u"pptx"_s, ChatIcon::slides},  {u"zip"_s, ChatIcon::zip},
        {u"rar"_s, ChatIcon::zip},     {u"7z"_s, ChatIcon::zip},       {u"txt"_s, ChatIcon::article},
        {u"log"_s, ChatIcon::article},
    };
    return icons.value(ext, ChatIcon::blankFile);
}

// Inserts at the cursor of a text field; a field never focused keeps its caret at the start, and the pick
// goes to the end there.

// A status the server gave says the file did not come; no answer, that the download broke.
const Api::ReadRule kDownloadRule{.refusal = Api::wordedBy({}, u"Не удалось скачать файл"_s),
                                  .failure = Api::saying(u"Ошибка скачивания"_s)};

} // namespace

QString fmtFileSize(qint64 bytes)
{
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = 1024 * 1024;
    if (bytes < 1)
        return {};
    if (bytes < kKb)
        return u"%1 Б"_s.arg(bytes);
    if (bytes >= kMb)
        return u"%1 МБ"_s.arg(double(bytes) / kMb, 0, 'f', 1);
    // Adding half a unit rounds to the nearest: 1535 bytes give 1 and 1536 give 2. Just under a
    // megabyte, 1048575 bytes read "1024 КБ".
    return u"%1 КБ"_s.arg((bytes + kKb / 2) / kKb);
}

// "a.tar.gz" gives "gz", with the letter case kept. The name may be a path: "/a.b/c" gives "b/c",
// which equals no plain extension, so withExt still adds one.
QString chat::extOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// "report.PDF" with "pdf" stays as it is, while "report.v2" becomes "report.v2.pdf".
QString chat::withExt(const QString &name, const QString &ext)
{
    if (ext.isEmpty() || extOf(name).compare(ext, Qt::CaseInsensitive) == 0)
        return name;
    return name + u'.' + ext;
}

// The strings are taken by value since the coroutine runs on after the caller has returned;
// callers here drop the task and it still finishes.
QCoro::Task<> downloadFileWithDialog(QWidget *context, QString ext, QString name, QString url)
{
    // The widget can be destroyed while the download or the save dialog is pending. The guarded
    // pointer turns null then, and it is tested after each of the two waits.
    QPointer screen(context);
    const QUrl target = QUrl(url);
    const Api::Reply reply = co_await Api::getUrl(target, kDownloadTimeout);
    if (!screen)
        co_return;
    if (const Api::Result<> received = Api::readStatus(reply, kDownloadRule); !received) {
        QToast::err(screen, received.error().words);
        co_return;
    }
    // The stated extension wins; the one in the name is used only when that is empty.
    QString extension = normExt(ext);
    if (extension.isEmpty())
        extension = normExt(extOf(name));
    // The name comes from another user's upload: only its last part is offered.
    const QString bare = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // A name without a slash is offered whole: both searches give -1, so the cut starts at 0.
    const QString chosen =
        FileDialogs::current().saveFile(screen, u"Сохранить файл"_s, withExt(bare, extension), QString());
    if (chosen.isEmpty() || !screen)
        co_return;
    // The user may have typed a name without the extension, so it is added again to the chosen
    // path.
    const QString path = withExt(chosen, extension);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    // The order matters: commit is reached only when the file opened and the whole body was
    // written.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(reply.body) == reply.body.size() && file.commit();
    if (!written) {
        QToast::err(screen, u"Ошибка скачивания"_s);
        co_return;
    }
    // The save dialog may have made an empty file under the name as typed, without the extension.
    if (path != chosen && QFileInfo(chosen).isFile() && QFileInfo(chosen).size() == 0)
        QFile::remove(chosen);
    QToast::ok(screen, u"Файл сохранён"_s);
}

// preview and fileRow both set m_clickArea, so the mouse handlers find it set once construction is
// done.
ChatAttachment::ChatAttachment(const QString &url, const QString &fileName, const QString &fileExt,
                               qint64 fileSize, QWidget *parent)
    : QWidget(parent), m_url(url), m_fileName(fileName), m_fileExt(fileExt), m_fileSize(fileSize),
      m_kind(kindOf(fileExt))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_kind == Kind::image || m_kind == Kind::pdf ? preview() : fileRow());
}

// Normalizing first makes ".PDF" and "pdf" the same kind. A drawing is shown as a file row but has
// its own viewer in activate.
ChatAttachment::Kind ChatAttachment::kindOf(const QString &fileExt)
{
    static const QStringList images{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"bmp"_s};
    const QString ext = normExt(fileExt);
    if (images.contains(ext))
        return Kind::image;
    if (ext == u"pdf")
        return Kind::pdf;
    if (ext == u"dxf")
        return Kind::drawing;
    return Kind::file;
}

QString ChatAttachment::metaText(const QString &fileExt, qint64 fileSize)
{
    QStringList parts;
    if (const QString ext = normExt(fileExt).toUpper(); !ext.isEmpty())
        parts << ext;
    if (fileSize > 0)
        parts << fmtFileSize(fileSize);
    return parts.join(u" · "_s);
}

QWidget *ChatAttachment::preview()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The cast gives both branches of the choice one common type.
    QWidget *picture = m_kind == Kind::image ? static_cast<QWidget *>(new ChatImagePreview(m_url, box))
                                             : new PdfThumb(m_url, kPreviewWidth, kPreviewHeight, box);
    picture->setCursor(Qt::PointingHandCursor);
    m_clickArea = picture;
    tapKeys(picture, [this] { activate(); });
    column->addWidget(picture);

    auto *caption = new QHBoxLayout;
    QString text = elided(m_fileName, Theme::bodyFont(11), kCaptionNameWidth);
    // The size is added after the name was shortened, so a long name cannot push it out.
    if (m_fileSize > 0)
        text += u" · "_s + fmtFileSize(m_fileSize);
    auto *name = plainLabel(text, box);
    name->setFont(Theme::bodyFont(11));
    setTextColor(name, Theme::kTextSecondary);
    // The button takes its own left clicks, so saving does not open the viewer as well.
    auto *download = new QToolButton(box);
    download->setAutoRaise(true);
    download->setIcon(chatIcon(ChatIcon::download, Theme::kTextSecondary, 16));
    download->setToolTip(u"Скачать"_s);
    connect(download, &QToolButton::clicked, this,
            [this] { downloadFileWithDialog(this, m_fileExt, m_fileName, m_url); });
    caption->addWidget(name, 1);
    caption->addWidget(download);
    column->addLayout(caption);
    return box;
}

QWidget *ChatAttachment::fileRow()
{
    auto *row = new QFrame(this);
    row->setObjectName(u"fileRow"_s);
    row->setCursor(Qt::PointingHandCursor);
    // The rule names the object because QLabel is a QFrame too: a rule for QFrame would draw the
    // border round each label in the row.
    row->setStyleSheet(u"#fileRow{background:%1;border:1px solid %2;border-radius:8px;}"_s.arg(
        Theme::css(Theme::kBackground), Theme::css(Theme::kBorder)));
    row->setFixedWidth(kPreviewWidth);
    m_clickArea = row;
    tapKeys(row, [this] { activate(); });
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    auto *icon = new QLabel(row);
    icon->setPixmap(chatPixmap(rowIcon(normExt(m_fileExt)), Theme::kAccent, kRowIcon));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // 190 - 20 = 170 for the name; with margins of 20, the icon's 22 and the sign's 18 that makes
    // 230 of the 260, leaving 30 for the gaps.
    auto *name = plainLabel(elided(m_fileName, Theme::bodyFont(13), kCaptionNameWidth - 20), row);
    name->setFont(Theme::bodyFont(13));
    name->setToolTip(plainToolTip(m_fileName));
    auto *meta = plainLabel(metaText(m_fileExt, m_fileSize), row);
    meta->setFont(Theme::bodyFont(11));
    setTextColor(meta, Theme::kTextSecondary);
    texts->addWidget(name);
    texts->addWidget(meta);
    auto *sign = new QLabel(row);
    sign->setPixmap(chatPixmap(ChatIcon::download, Theme::kTextSecondary, 18));
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addWidget(sign);
    return row;
}

void ChatAttachment::activate()
{
    switch (m_kind) {
    case Kind::image:
    case Kind::pdf: {
        // open() returns at once, so the viewer lives on the heap and deletes itself on closing.
        // The flag tells it a picture from a PDF.
        auto *viewer = new FileViewerDialog(m_url, m_fileName, m_fileExt, m_kind == Kind::image, window());
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setModal(true);
        viewer->setBarrier(kViewerBarrier);
        viewer->open();
        break;
    }
    case Kind::drawing: {
        auto *viewer = new DxfViewerDialog(m_url, m_fileName, QString(), window());
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setModal(true);
        viewer->open();
        break;
    }
    case Kind::file:
        downloadFileWithDialog(this, m_fileExt, m_fileName, m_url);
        break;
    }
}

// An accepted left press makes this widget receive the release too. Other buttons are left
// unaccepted and pass on to the parent.
void ChatAttachment::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

// Opens on release, and only when the pointer is then over the click area: dragging off the
// picture before letting go cancels the click. The position is mapped first because the area has
// its own coordinates.
void ChatAttachment::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = m_clickArea->mapFrom(this, event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_clickArea->rect().contains(at))
        activate();
}
