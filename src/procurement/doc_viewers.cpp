/*
 * Turns the bytes of a file into a widget that shows them, or into a stub with a message and a
 * download button when they cannot be shown. PDF and picture bytes are decoded on the spot, so
 * their builders know at once whether to return the stub instead. A Word document is read on a
 * worker thread: DocxView exists first with a progress bar, then replaces it with the text or the
 * stub. Its reading is a coroutine that can outlive the widget, so after each wait it checks that
 * the view is still there.
 */
#include "procurement/doc_viewers.h"

#include "core/ui/label_style.h"
#include "core/ui/plural.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"
#include "messenger/image_pan_view.h"
#include "messenger/pdf_page_view.h"
#include "shared/docx/docx_text.h"
#include "shared/task_icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;

namespace {

// A picture larger than this on either side is shown scaled down: the panel never needs more.
constexpr int kMaxPictureSide = 8192;

// The document reads from its device for as long as it lives: both belong to the view.
class BufferedPdfView : public PdfPageView
{
public:
    // The buffer gets its data before it is opened, because QBuffer refuses setData while open,
    // and it is opened before load() reads from it. pdf() calls failed() right after construction,
    // which relies on load() having finished with an in-memory device by the time it returns.
    BufferedPdfView(const QByteArray &bytes, QWidget *parent)
        : PdfPageView(parent), m_document(new QPdfDocument(this)), m_buffer(new QBuffer(this))
    {
        setObjectName(u"pdfView"_s);
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        setDocument(m_document);
        m_document->load(m_buffer);
    }

    // The document tells the view when it closes: it must go while the view is still whole.
    ~BufferedPdfView() override
    {
        // Left to its parent, the document would be deleted in a base destructor, when the
        // PdfPageView part is already gone, and its signals would reach a half-destroyed object.
        // So the signals are cut first, the view lets go of the document, and then it is deleted;
        // the buffer it reads from is still alive at that point.
        QObject::disconnect(m_document, nullptr, this, nullptr);
        setDocument(nullptr);
        delete m_document;
    }

    bool failed() const
    {
        // A document that opens without an error but has no pages counts as failed too, as there
        // would be nothing to show.
        return m_document->status() == QPdfDocument::Status::Error || m_document->pageCount() < 1;
    }

private:
    QPdfDocument *m_document;
    QBuffer *m_buffer;
};

} // namespace

namespace DocViewers {

QWidget *stub(const QString &text, Download onDownload, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"docStub"_s);
    auto *column = new QVBoxLayout(box);
    column->addStretch();
    auto *icon = new QLabel(box);
    icon->setPixmap(taskPixmap(TaskIcon::file, Theme::kTextSecondary, 56));
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(text, box);
    label->setObjectName(u"stubText"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(14));
    setTextColor(label, Theme::kTextSecondary);
    auto *download = new QPushButton(u"Скачать файл"_s, box);
    download->setObjectName(u"stubDownload"_s);
    download->setIcon(chatIcon(ChatIcon::download, Theme::kText, 18));
    download->setCursor(Qt::PointingHandCursor);
    download->setStyleSheet(
        u"QPushButton{background:%1;color:%2;border:none;border-radius:8px;padding:8px 16px;"
        u"font-weight:bold;}"_s.arg(Theme::css(Theme::kAccent), Theme::css(Theme::kText)));
    // The box is the connection's context, so the copied action goes away with it. An empty action
    // is allowed: the button then does nothing, where calling an empty std::function would throw.
    QObject::connect(download, &QPushButton::clicked, box, [onDownload] {
        if (onDownload)
            onDownload();
    });
    column->addWidget(icon);
    column->addSpacing(12);
    column->addWidget(label);
    column->addSpacing(16);
    column->addWidget(download, 0, Qt::AlignHCenter);
    column->addStretch();
    return box;
}

QWidget *pdf(const QByteArray &bytes, Download onDownload, QWidget *parent)
{
    auto *view = new BufferedPdfView(bytes, parent);
    if (!view->failed())
        return view;
    // The failed view is already a child of parent, so it is deleted here; otherwise it would stay
    // there beside the stub.
    delete view;
    return stub(u"Не удалось загрузить документ."_s, std::move(onDownload), parent);
}

QWidget *picture(const QByteArray &bytes, Download onDownload, QWidget *parent)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is asked for before decoding, so that a huge picture is scaled while it is read and
    // not held in full first. A picture of 10000 by 5000 becomes 8192 by 4096. The limit is a
    // square, so it still holds when the automatic transform turns the picture on its side. If the
    // format cannot tell its size beforehand, the picture is read unscaled.
    if (const QSize size = reader.size();
        size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        reader.setScaledSize(size.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return stub(u"Файл повреждён или не является изображением."_s, std::move(onDownload), parent);
    // The image is fully decoded by now, so the local buffer and reader may end with this
    // function, unlike the PDF's buffer.
    auto *view = new ImagePanView(image, parent, 0.5, 6.0);
    view->setObjectName(u"pictureView"_s);
    return view;
}

} // namespace DocViewers

DocxView::DocxView(const QByteArray &bytes, const QString &unreadable, DocViewers::Download onDownload,
                   QWidget *parent)
    : QWidget(parent), m_unreadable(unreadable), m_onDownload(std::move(onDownload))
{
    setObjectName(u"docxView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *progress = new QProgressBar(this);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(120, 4);
    column->addWidget(progress, 0, Qt::AlignCenter);
    // Comes last because the coroutine starts running at once and may go on past its first wait
    // without suspending if the worker is already done; it then needs the layout and the progress
    // bar in place.
    read(bytes);
}

QString DocxView::cutNotice(qsizetype paragraphs)
{
    // With no paragraph at all there is no beginning to speak of, so the notice says the document
    // is too large instead of giving a count of zero.
    if (paragraphs == 0)
        return u"Документ слишком велик для просмотра. Скачайте его, чтобы открыть целиком."_s;
    const QLocale russian(QLocale::Russian);
    return u"Показано начало документа: %1 %2 — просмотр не показывает больше %3 абзацев и %4 знаков. "
           u"Скачайте файл, чтобы прочитать его целиком."_s.arg(
               russian.toString(paragraphs), ruPlural(paragraphs, u"абзац"_s, u"абзаца"_s, u"абзацев"_s),
               russian.toString(Docx::kMaxParagraphs), russian.toString(Docx::kMaxCharacters));
}

// The bytes are taken by value: the coroutine goes on after the constructor has returned, when a
// reference to the caller's array could be dangling. The worker gets them by move and never
// touches the widget.
QCoro::Task<> DocxView::read(QByteArray bytes)
{
    QPointer self(this);
    QFuture<std::optional<Docx::Text>> future =
        QtConcurrent::run([bytes = std::move(bytes)] { return Docx::readParagraphs(bytes); });
    std::optional<Docx::Text> read = co_await future;
    if (!self)
        co_return;
    // Removes the progress bar, and deleting it also takes it out of the layout. The layout itself
    // is no widget and stays for what is added next.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    if (!read) {
        layout()->addWidget(DocViewers::stub(m_unreadable, m_onDownload, this));
        m_ended = true;
        Q_EMIT readEnd();
        co_return;
    }
    // Set before the text box is filled, so paragraphs() gives the whole list while the text is
    // still going in part by part.
    m_paragraphs = std::move(read->paragraphs);
    if (read->cut) {
        auto *note = new QLabel(cutNotice(m_paragraphs->size()), this);
        note->setObjectName(u"docxCut"_s);
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        note->setStyleSheet(u"color:%1;padding:6px 8px;"_s.arg(Theme::css(Theme::kTextSecondary)));
        layout()->addWidget(note);
    }
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"docxText"_s);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFont(Theme::bodyFont(14));
    layout()->addWidget(m_text);
    // Filled a part at a time, the window answering between parts; the view stays at the top. A long
    // paragraph goes in as lines of at most kLine characters, so that no single block takes long to lay out.
    constexpr qsizetype kLine = 10'000;
    // A part ends at whichever limit is reached first. The character count is tested before a line
    // is added, so a part may pass it by one line: at 49,999 characters another line of 10,000
    // still goes in.
    constexpr qsizetype kPartLines = 500;
    constexpr qsizetype kPartCharacters = 50'000;
    QStringList lines;
    for (const QString &paragraph : std::as_const(*m_paragraphs)) {
        qsizetype from = 0;
        // The body runs at least once, so an empty paragraph still gives one empty line. A
        // paragraph of 25,000 characters gives lines of 10,000, 10,000 and 5,000; one of exactly
        // 10,000 gives a single line.
        do {
            lines << paragraph.mid(from, kLine);
            from += kLine;
        } while (from < paragraph.size());
    }
    QTextCursor end(m_text->document());
    for (qsizetype from = 0; from < lines.size();) {
        // The first part goes in without a wait, so text appears right away. Before each later one
        // a zero sleep returns to the event loop, where the view may be deleted.
        if (from > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self)
                co_return;
        }
        qsizetype to = from;
        for (qsizetype characters = 0;
             to < lines.size() && to - from < kPartLines && characters < kPartCharacters; ++to)
            characters += lines[to].size();
        end.movePosition(QTextCursor::End);
        // The join puts breaks between the lines of one part only; without this block the last
        // line of the previous part and the first of this one would run together.
        if (from > 0)
            end.insertBlock();
        end.insertText(lines.mid(from, to - from).join(u'\n'));
        from = to;
    }
    m_ended = true;
    Q_EMIT readEnd();
}
