/*
 * Shows one file of a chat, a PDF or a picture, in a modal dialog with zoom, paging, print and
 * download. The constructor builds the header and the body, then starts one coroutine: prepare()
 * for a document or loadPicture() for a picture. prepare() downloads into memory, shows the bytes
 * and, up to a size limit, has flatten() make a second copy that replaces the first on screen. All
 * of them share State; refresh() carries it to the document controls and emits stateChanged. The
 * dialog may close during any wait, so each coroutine checks for that before it touches State
 * again.
 */
#include "messenger/file_viewer_dialog.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "messenger/chat_attachments.h"
#include "messenger/chat_image_preview.h"
#include "messenger/file_viewer_texts.h"
#include "messenger/image_pan_view.h"
#include "messenger/pdf_flatten.h"
#include "messenger/pdf_page_view.h"
#include "shared/print/print_kind.h"
#include "shared/print/viewer_print.h"
#include "shared/viewer_icons.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The time-out text below names 30 seconds in words, so the two must change together.
constexpr auto kStartTimeout = 30s;
constexpr auto kPictureTimeout = 60s;
// Printing fetches the file itself when the viewer has none yet; that fetch waits as long as it takes.
constexpr auto kPrintLoadTimeout = std::chrono::hours(24);
// Counted in bytes: the progress text is redrawn only after more than this has arrived since the
// last redraw, not on every network report.
constexpr qint64 kRepaintEvery = 262'144;
constexpr int kPictureWidth = 2560;
// A parent window of 1000 by 800 gives a dialog of 900 by 720.
constexpr double kWindowShare = 0.9;

const QString kEmptyBody = u"Сервер вернул пустой файл. Возможно, он не сохранился при загрузке — попробуйте "
                           u"приложить его заново."_s;
const QString kTimedOut =
    u"Сервер не ответил за 30 секунд. Проверьте связь и попробуйте ещё раз — файл при этом "
    u"цел, его можно скачать."_s;
const QString kOtherError = u"Не удалось загрузить файл: "_s;

// Gives the tail of a sentence that begins with kOtherError, hence the lower case and no full
// stop.
QString documentError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::InvalidFileFormat:
        return u"это не документ PDF или он повреждён"_s;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return u"документ защищён паролем"_s;
    default:
        return u"документ не читается"_s;
    }
}

QWidget *separator(QWidget *parent)
{
    QWidget *line = verticalDividerLine(Theme::kBorder, parent);
    line->setFixedHeight(22);
    return line;
}

// A status is worded by what it says of the file; no answer as a time-out or no connection.
const Api::ReadRule kFileRule{
    .refusal = [](const QString &, int status) { return fileviewer::httpErrorText(status); },
    .failure =
        [](const Api::Reply &lost) {
            return lost.timedOut ? kTimedOut : QString::fromUtf8(Api::kNoConnection);
        }};

} // namespace

// What the dialog's methods and coroutines share. The pointers are plain because the Qt parents
// own the objects; showDocument() alone deletes some of them early, when it replaces a copy.
struct FileViewerDialog::State
{
    QString url;
    QString fileName;
    QString fileExt;
    bool isImage = false;

    // Set on closing, even if the dialog object lives on; it stops the download and makes a
    // waiting coroutine leave.
    bool closed = false;
    bool flattening = false;
    // Empty until the whole body has arrived, and kept as received even when it cannot be opened
    // as a document.
    std::optional<QByteArray> downloaded;
    std::optional<QByteArray> flattenedCopy;
    bool failed = false;
    QString error;
    qint64 received = 0;
    // 0 stands for a size that was not announced.
    qint64 expected = 0;
    // True once the first report was read, even if that report gave no size.
    bool sizeKnown = false;
    // A byte count, not a time: the value of received at the last redraw.
    qint64 lastRepaint = 0;
    qreal zoom = 1.0;
    // Counted from 1, while Qt's navigator and goToPage() count from 0.
    int page = 1;
    // Stays 0 until a document reports Ready.
    int pageCount = 0;
    bool singlePage = true;

    // The document and its view are made and replaced as a pair, and both stay null for a picture.
    QPdfDocument *document = nullptr;
    // Null until the first showDocument(), which uses this to tell a first copy from a
    // replacement.
    QBuffer *documentBytes = nullptr;
    PdfPageView *view = nullptr;

    QStackedWidget *body = nullptr;
    QWidget *loadingPage = nullptr;
    QLabel *progress = nullptr;
    QLabel *errorLabel = nullptr;
    QWidget *picturePage = nullptr;
    QLabel *zoomLabel = nullptr;
    QLabel *pageLabel = nullptr;
    QList<QWidget *> pageControls;
    QHash<QString, QToolButton *> buttons;
};

FileViewerDialog::FileViewerDialog(const QString &url, const QString &fileName, const QString &fileExt,
                                   bool isImage, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->url = url;
    d->fileName = fileName;
    d->fileExt = fileExt;
    d->isImage = isImage;
    setModal(true);
    setWindowTitle(fileName);
    // Under a style sheet, as the drawing viewer: the sheet engine draws the page view's frame in its dark
    // line.
    setStyleSheet(u"QLabel { background: transparent; }"_s);
    if (QWidget *window = parent ? parent->window() : nullptr)
        resize(window->width() * kWindowShare, window->height() * kWindowShare);
    else
        resize(1100, 760);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    // The header and the body add themselves to layout(), so the layout must exist by now; the
    // order of these calls is the order from top to bottom.
    buildHeader();
    layout->addWidget(dividerLine(Theme::kBorder, this));
    buildBody();
    // refresh() uses the header's buttons and the progress label without null checks, so it can
    // run only after both build steps.
    refresh();
    // A QCoro task starts at once and runs on when the returned object is dropped. A picture found
    // in the cache is therefore shown before the constructor returns, and a caller who connects to
    // stateChanged later has to ask stage().
    if (isImage)
        loadPicture();
    else
        prepare();
}

FileViewerDialog::~FileViewerDialog()
{
    d->closed = true;
}

void FileViewerDialog::buildHeader()
{
    auto *header = new QHBoxLayout;
    auto *name = new ElidedLabel(d->fileName, this);
    name->setObjectName(u"fileName"_s);
    name->setFont(Theme::bodyFont(15, QFont::Bold));
    name->setToolTip(plainToolTip(d->fileName));
    header->addWidget(name, 1);

    // Adds a button to the header and files it under its object name, by which refresh() and
    // button() find it.
    auto add = [this, header](ViewerIcon icon, const QString &tip, const QString &objectName, auto action) {
        auto *button = new QToolButton(this);
        button->setIcon(viewerIcon(icon, Theme::kText));
        button->setIconSize({20, 20});
        button->setToolTip(tip);
        button->setObjectName(objectName);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, action);
        header->addWidget(button);
        d->buttons.insert(objectName, button);
        return button;
    };
    if (!d->isImage) {
        add(ViewerIcon::zoomOut, u"Мельче"_s, u"zoomOut"_s,
            [this] { setZoom(d->zoom - PdfPageView::kZoomStep); });
        d->zoomLabel = plainLabel(QString(), this);
        d->zoomLabel->setObjectName(u"zoomText"_s);
        d->zoomLabel->setFont(Theme::bodyFont(13));
        d->zoomLabel->setMinimumWidth(44);
        d->zoomLabel->setAlignment(Qt::AlignCenter);
        header->addWidget(d->zoomLabel);
        add(ViewerIcon::zoomIn, u"Крупнее"_s, u"zoomIn"_s,
            [this] { setZoom(d->zoom + PdfPageView::kZoomStep); });
        // A zoom of 1.0 is the whole page fitted into the view, not the paper's real size.
        add(ViewerIcon::fit, u"Вписать страницу целиком"_s, u"fit"_s, [this] { setZoom(1.0); });
        // The tip is left empty here because refresh() sets both tip and icon to match the current
        // mode.
        add(ViewerIcon::pageStrip, QString(), u"layout"_s, [this] {
            d->singlePage = !d->singlePage;
            d->view->setPageMode(d->singlePage ? QPdfView::PageMode::SinglePage
                                               : QPdfView::PageMode::MultiPage);
            refresh();
        });
        auto *first = separator(this);
        header->addWidget(first);
        // Page 3 on screen has index 2, so the page before it is index 3 - 2 = 1.
        auto *previous = add(ViewerIcon::previous, u"Предыдущая страница"_s, u"previousPage"_s,
                             [this] { d->view->goToPage(d->page - 2); });
        d->pageLabel = plainLabel(QString(), this);
        d->pageLabel->setObjectName(u"pageText"_s);
        d->pageLabel->setFont(Theme::bodyFont(13));
        header->addWidget(d->pageLabel);
        // The page number counted from 1 is already the index of the next page: from page 3, index
        // 3 is page 4.
        auto *next = add(ViewerIcon::next, u"Следующая страница"_s, u"nextPage"_s,
                         [this] { d->view->goToPage(d->page); });
        // These are hidden together for a document of one page; the separator added next is not
        // among them and stays.
        d->pageControls = {first, previous, d->pageLabel, next};
        header->addWidget(separator(this));
    }
    add(ViewerIcon::print, u"Печать"_s, u"print"_s, [this] { print(); });
    add(ViewerIcon::download, u"Скачать"_s, u"download"_s, [this] { save(); });
    add(ViewerIcon::close, u"Закрыть"_s, u"close"_s, [this] { reject(); });
    // The cast holds because the constructor installed a QVBoxLayout before calling this.
    static_cast<QVBoxLayout *>(layout())->addLayout(header);
}

void FileViewerDialog::buildBody()
{
    d->body = new QStackedWidget(this);
    static_cast<QVBoxLayout *>(layout())->addWidget(d->body, 1);

    // A stacked widget shows the first page added to it, so the loading page must come before the
    // others.
    d->loadingPage = new QWidget(d->body);
    auto *loading = new QVBoxLayout(d->loadingPage);
    loading->addStretch();
    loading->addWidget(new Spinner(32, d->loadingPage), 0, Qt::AlignCenter);
    d->progress = plainLabel(QString(), d->loadingPage);
    d->progress->setObjectName(u"progress"_s);
    setTextColor(d->progress, Theme::kTextSecondary);
    loading->addWidget(d->progress, 0, Qt::AlignCenter);
    loading->addStretch();
    d->body->addWidget(d->loadingPage);

    d->errorLabel = plainLabel(QString(), d->body);
    d->errorLabel->setObjectName(u"error"_s);
    d->errorLabel->setAlignment(Qt::AlignCenter);
    d->errorLabel->setWordWrap(true);
    d->errorLabel->setFont(Theme::bodyFont(14));
    d->body->addWidget(d->errorLabel);

    // The view is made before there is a document because the header's buttons call it without a
    // null check and can be clicked during the download.
    if (!d->isImage)
        newDocumentView();
}

// Makes an empty document and view and puts them into State. Page mode and zoom are taken over
// from State, so a replacement looks like the view before it; the page is restored by
// showDocument().
void FileViewerDialog::newDocumentView()
{
    auto *document = new QPdfDocument(this);
    auto *view = new PdfPageView(d->body);
    d->document = document;
    d->view = view;
    view->setObjectName(u"pdfView"_s);
    view->setPageMode(d->singlePage ? QPdfView::PageMode::SinglePage : QPdfView::PageMode::MultiPage);
    view->setFitZoom(d->zoom);
    d->body->addWidget(view);
    // The status is tested before d is read, and that order matters: the document is a child of
    // the dialog and goes after State does, and its unloading may still report here.
    connect(document, &QPdfDocument::statusChanged, this, [this, document](QPdfDocument::Status status) {
        // A replaced document, and any while the dialog is being destroyed, only unloads: nothing to show.
        if (status == QPdfDocument::Status::Ready && document == d->document) {
            d->pageCount = document->pageCount();
            d->view->setFitZoom(d->zoom);
            refresh();
        } else if (status == QPdfDocument::Status::Error && document == d->document) {
            fail(kOtherError + documentError(document->error()));
        }
    });
    // The captured view is compared with the current one so that a replaced view cannot overwrite
    // the page number.
    connect(view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this, view](int page) {
        if (view != d->view)
            return;
        d->page = page + 1;
        refresh();
    });
    // Only records the zoom; going through setZoom() would send the value back to the view it came
    // from.
    connect(view, &PdfPageView::zoomReported, this, [this](qreal zoom) {
        d->zoom = zoom;
        refresh();
    });
}

// Downloads the document, shows it and starts the flattening. Any failure ends in fail(), while a
// closed dialog ends it silently.
QCoro::Task<> FileViewerDialog::prepare()
{
    // Becomes null when the dialog is deleted during a wait; it has to be tested before d, which
    // is gone by then.
    QPointer self(this);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    const QUrl target(d->url);
    const Api::Progress progress = [self](qint64 received, qint64 total) {
        if (!self)
            return;
        // The size the answer announced, read from the first report: at the end of a body of unknown length
        // the transport reports what arrived as the total, which is no announced size.
        if (!self->d->sizeKnown) {
            self->d->sizeKnown = true;
            // A negative total, for an unknown size, becomes 0, which progressText() reads as not
            // announced.
            self->d->expected = std::max<qint64>(total, 0);
        }
        // With reports at 200,000, 300,000 and 500,000 bytes only the second is drawn: the first
        // is within 262,144 of 0 and the third within 262,144 of 300,000.
        if (received - self->d->lastRepaint <= kRepaintEvery)
            return;
        self->d->received = received;
        self->d->lastRepaint = received;
        self->refresh();
    };
    const Api::Stopped stopped = [self] { return !self || self->d->closed; };
    const Api::Reply reply = co_await Api::download(target, &sink, kStartTimeout, progress, stopped);
    if (!self || d->closed)
        co_return;
    if (const Api::Result<> received = Api::readStatus(reply, kFileRule); !received) {
        fail(received.error().words);
        co_return;
    }
    QByteArray bytes = sink.data();
    sink.close();
    // An answer with a good status but no content still counts as a failure and has its own text.
    if (bytes.isEmpty()) {
        fail(kEmptyBody);
        co_return;
    }
    // Stored before showing, since the refresh there emits stateChanged and stage() must already
    // see the bytes.
    d->downloaded = bytes;
    showDocument(bytes);
    if (bytes.size() <= fileviewer::kFlattenLimit)
        flatten(bytes);
}

// Takes the bytes by value so that they live in this coroutine's own frame; prepare() does not
// wait for it and its local copy is soon gone.
QCoro::Task<> FileViewerDialog::flatten(QByteArray bytes)
{
    QPointer self(this);
    d->flattening = true;
    const std::optional<QByteArray> flat = co_await fileviewer::flattenInBackground(std::move(bytes));
    if (!self || d->closed)
        co_return;
    d->flattening = false;
    // Without a flattened copy, or after a failure, what is on screen stays as it is.
    if (flat && !d->failed) {
        d->flattenedCopy = flat;
        showDocument(*flat);
    }
    // Comes with or without a flattened copy, but not when the dialog closed meanwhile.
    Q_EMIT flattenSettled();
}

// Puts the bytes on screen, both for the download and for the flattened copy that follows it, and
// keeps the reader's page.
void FileViewerDialog::showDocument(const QByteArray &bytes)
{
    // Read before the views change, because the new view's navigator writes its own page into
    // State.
    const int page = d->page - 1;
    // Every shown copy gets a view and a document of its own. Qt's view keeps whatever page image its render
    // thread hands back, also one begun before its document changed, so a reused view could go on showing
    // the downloaded page without the marks that the flattened copy draws into it.
    // Released in the reverse order: the old view first, as it ends its render thread, which may still be
    // reading the old document, which reads from its bytes.
    std::unique_ptr<QBuffer> previousBytes(d->documentBytes);
    std::unique_ptr<QPdfDocument> previousDocument;
    std::unique_ptr<PdfPageView> previousView;
    // The first copy goes into the empty view from buildBody(); only a later one has something to
    // replace.
    if (d->documentBytes) {
        previousView.reset(d->view);
        previousDocument.reset(d->document);
        newDocumentView();
    }
    // The document reads from its device for as long as it is open.
    d->documentBytes = new QBuffer(this);
    // QBuffer ignores setData() while it is open, so the data goes in first.
    d->documentBytes->setData(bytes);
    d->documentBytes->open(QIODevice::ReadOnly);
    d->view->setDocument(d->document);
    d->document->load(d->documentBytes);
    // load() may already have reported an error through statusChanged, and fail() has then put up
    // its text, which must stay in front.
    if (d->failed)
        return;
    d->body->setCurrentWidget(d->view);
    // Index 0 is where a new view starts, so only a later page needs the jump.
    if (page > 0)
        d->view->goToPage(page);
    refresh();
}

// Tries the cached copy first and the network second. A cache file that is missing or does not
// decode leaves the image null, which leads to the download.
QCoro::Task<> FileViewerDialog::loadPicture()
{
    QPointer self(this);
    QImage image;
    QFile cached(ChatImagePreview::cachePath(d->url));
    if (cached.open(QIODevice::ReadOnly))
        image = ChatImagePreview::decode(cached.readAll(), kPictureWidth);
    if (image.isNull()) {
        const QUrl target(d->url);
        const Api::Reply reply = co_await Api::getUrl(target, kPictureTimeout);
        if (!self || d->closed)
            co_return;
        // A refused answer leaves the image null, so it ends in the same error text as a body that
        // does not decode.
        if (Api::readStatus(reply))
            image = ChatImagePreview::decode(reply.body, kPictureWidth);
    }
    if (image.isNull()) {
        fail(u"Не удалось загрузить изображение"_s);
        co_return;
    }
    d->picturePage = new ImagePanView(image, d->body);
    d->picturePage->setObjectName(u"picture"_s);
    d->body->addWidget(d->picturePage);
    d->body->setCurrentWidget(d->picturePage);
    // Emitted directly, since refresh() has no controls to update for a picture.
    Q_EMIT stateChanged();
}

// The one way into the failed stage. The flag is not cleared again, so a dialog that failed stays
// failed.
void FileViewerDialog::fail(const QString &text)
{
    d->failed = true;
    d->error = text;
    d->errorLabel->setText(text);
    d->body->setCurrentWidget(d->errorLabel);
    refresh();
}

void FileViewerDialog::setZoom(qreal zoom)
{
    // The buttons step blindly by kZoomStep; the limits are kept here.
    d->zoom = std::clamp(zoom, PdfPageView::kMinZoom, PdfPageView::kMaxZoom);
    if (d->view)
        d->view->setFitZoom(d->zoom);
    refresh();
}

void FileViewerDialog::refresh()
{
    if (!d->isImage) {
        // A tiny tolerance: steps of 0.25 add up exactly, but a zoom reported back by the view may not.
        constexpr qreal kEpsilon = 1e-6;
        d->buttons.value(u"zoomOut"_s)->setEnabled(d->zoom > PdfPageView::kMinZoom + kEpsilon);
        d->buttons.value(u"zoomIn"_s)->setEnabled(d->zoom < PdfPageView::kMaxZoom - kEpsilon);
        d->zoomLabel->setText(zoomText());
        QToolButton *layoutButton = d->buttons.value(u"layout"_s);
        layoutButton->setToolTip(d->singlePage ? u"Показывать страницы лентой"_s
                                               : u"Показывать по одной странице"_s);
        layoutButton->setIcon(
            viewerIcon(d->singlePage ? ViewerIcon::pageStrip : ViewerIcon::singlePage, Theme::kText));
        // For a single page, and while the count is still 0, there is nothing to turn.
        for (QWidget *control : std::as_const(d->pageControls))
            control->setVisible(d->pageCount > 1);
        d->pageLabel->setText(pageText());
        d->buttons.value(u"previousPage"_s)->setEnabled(d->page > 1);
        // Before the document is ready this is 1 < 0, so the button stays disabled.
        d->buttons.value(u"nextPage"_s)->setEnabled(d->page < d->pageCount);
        d->progress->setText(progressText());
    }
    Q_EMIT stateChanged();
}

QCoro::Task<> FileViewerDialog::print()
{
    using fileviewer::printExt;
    // A document always prints as PDF. A picture keeps its own extension if printing counts it as
    // an image, else it goes as png.
    const QString pictureExt = printExt(d->fileExt, d->fileName);
    const QString ext = !d->isImage                                   ? u"pdf"_s
                        : printKindOf(pictureExt) == PrintKind::image ? pictureExt
                                                                      : u"png"_s;
    // Printed as the server has it: the flattened copy is only for the eyes.
    const std::optional<QByteArray> bytes = d->isImage ? std::nullopt : d->downloaded;
    // The print dialog has its own words for a file that did not come, whatever the reason.
    const PrintLoader load = [url = d->url]() -> QCoro::Task<std::optional<QByteArray>> {
        // Copied into the coroutine's frame before the first wait, as a lambda's captures belong
        // to the lambda object and not to the frame.
        const QUrl target(url);
        const Api::Reply reply = co_await Api::getUrl(target, kPrintLoadTimeout);
        co_return Api::readStatus(reply) ? std::optional(reply.body) : std::nullopt;
    };
    // Awaited so that the loader and the bytes outlive the printing. Nothing of the dialog is used
    // afterwards, so no check for a closed dialog follows.
    co_await printViewerFile(this, ext, d->fileName, bytes, load);
}

void FileViewerDialog::save()
{
    // Works from the address and not from the bytes held here, so it does not depend on the stage.
    downloadFileWithDialog(this, d->fileExt, d->fileName, d->url);
}

void FileViewerDialog::done(int result)
{
    // The close button's reject() ends here too; the flag is set first, so the coroutines see it
    // whatever the base call sets off.
    d->closed = true;
    QDialog::done(result);
}

FileViewerDialog::Stage FileViewerDialog::stage() const
{
    // Comes first because a document can be fully downloaded and still fail to open.
    if (d->failed)
        return Stage::failed;
    if (d->isImage)
        return d->picturePage ? Stage::shown : Stage::loading;
    return d->downloaded ? Stage::shown : Stage::loading;
}

QString FileViewerDialog::progressText() const
{
    using fileviewer::megabytesText;
    // received moves only with a redraw, so a small file may show this text for its whole
    // download.
    if (d->received == 0)
        return u"Загрузка файла..."_s;
    if (d->expected == 0)
        return u"Загружено "_s + megabytesText(d->received);
    return u"Загружено "_s + megabytesText(d->received) + u" из "_s + megabytesText(d->expected);
}

QString FileViewerDialog::errorText() const
{
    return d->error;
}

std::optional<QByteArray> FileViewerDialog::downloadedBytes() const
{
    // The bytes as the server sent them, even while the flattened copy is on screen.
    return d->downloaded;
}

bool FileViewerDialog::showsFlattened() const
{
    return d->flattenedCopy.has_value();
}

bool FileViewerDialog::flattening() const
{
    // False both before the work begins and after it settles; flattenSettled tells the two apart.
    return d->flattening;
}

qreal FileViewerDialog::zoom() const
{
    return d->zoom;
}

int FileViewerDialog::currentPage() const
{
    return d->page;
}

int FileViewerDialog::pageCount() const
{
    return d->pageCount;
}

bool FileViewerDialog::singlePage() const
{
    return d->singlePage;
}

QToolButton *FileViewerDialog::button(const QString &objectName) const
{
    // Null for a name the header did not build, such as "zoomIn" for a picture.
    return d->buttons.value(objectName);
}

QString FileViewerDialog::zoomText() const
{
    // Rounded to a whole number, so 1.25 reads "125%" and a reported 0.9999 reads "100%".
    return u"%1%"_s.arg(std::lround(d->zoom * 100));
}

QString FileViewerDialog::pageText() const
{
    return u"%1 / %2"_s.arg(d->page).arg(d->pageCount);
}
