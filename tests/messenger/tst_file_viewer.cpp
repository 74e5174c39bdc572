/*
 * Drives the file viewer dialog against a local server: the progress line, failure texts, the
 * flattening of annotated PDFs, zoom and page controls, text selection, pictures and printing. A
 * test puts an answer on one file path, opens a dialog on that address, waits until its stage
 * leaves loading and then looks at buttons, labels or pixels. The two TestSeam types reach the
 * state that the dialog and its page view do not show on their surface. What the viewer displays
 * may be a flattened copy, while the bytes kept and printed must be the ones downloaded, and
 * several tests hold the two apart.
 */
#include "messenger/file_viewer_dialog.h"
#include "messenger/file_viewer_texts.h"
#include "messenger/pdf_flatten.h"
#include "messenger/pdf_page_view.h"
#include "shared/print/print_double.h"
#include "shared/print/viewer_print.h"
#include "shared/print/viewer_print_seam.h"
#include "support/annotated_pdf.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Stage = FileViewerDialog::Stage;

// The download and the flattening behind the viewer's page.
struct FileViewerDialog::TestSeam
{
    // A nested type may use the private members of the class around it, so the tests reach them
    // through here without widening the dialog's interface.
    static QString progressText(const FileViewerDialog &dialog) { return dialog.progressText(); }
    static std::optional<QByteArray> downloadedBytes(const FileViewerDialog &dialog)
    {
        // Holds nothing until there are bytes, so the tests read it after the document is shown or
        // its flattening has settled.
        return dialog.downloadedBytes();
    }
    static bool showsFlattened(const FileViewerDialog &dialog) { return dialog.showsFlattened(); }
};
using ViewerSeam = FileViewerDialog::TestSeam;

// Where the pages stand, and a drag's selection without the mouse.
struct PdfPageView::TestSeam
{
    // In the coordinates of the view's viewport, the same ones that a grab of the viewport and
    // selectBetween work in.
    static QRect pageRect(const PdfPageView &view, int page) { return view.pageRect(page); }
    static void selectBetween(PdfPageView &view, const QPoint &from, const QPoint &to)
    {
        view.selectBetween(from, to);
    }
    static QString selectedText(const PdfPageView &view) { return view.selectedText(); }
};
using ViewSeam = PdfPageView::TestSeam;

// Lets failures_data keep whole server answers in a column of its table.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const QString kPath = u"/chats/1/file/7"_s;

// Every text of the progress line while the dialog downloads, until it settles.
QStringList progressLines(FileViewerDialog &dialog)
{
    QStringList lines{ViewerSeam::progressText(dialog)};
    QObject::connect(&dialog, &FileViewerDialog::stateChanged, &dialog, [&] {
        if (dialog.stage() == Stage::loading && lines.last() != ViewerSeam::progressText(dialog))
            lines << ViewerSeam::progressText(dialog);
    });
    return lines;
}

QList<QByteArray> split(const QByteArray &bytes, int parts)
{
    // The step is rounded up past size / parts, so it is never 0 and there are at most that many
    // pieces. For 1,300,000 bytes in 8 parts it is 162,501: seven full pieces and a last one of
    // 162,493. Empty input gives no pieces, and parts must not be 0.
    QList<QByteArray> chunks;
    const qsizetype step = bytes.size() / parts + 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        chunks << bytes.mid(at, step);
    return chunks;
}

// The pixels of the view's first page in the strong red of the test document's square mark.
int markPixels(const FileViewerDialog &dialog)
{
    auto *view = dialog.findChild<PdfPageView *>();
    const QRect page = ViewSeam::pageRect(*view, 0);
    // What the viewport paints now, so marks scrolled out of view are not counted.
    const QImage shot = view->viewport()->grab().toImage();
    int red = 0;
    // The page can reach beyond the viewport on any side, so the loops are cut to the part that
    // lies inside the shot.
    for (int y = std::max(page.top(), 0); y <= std::min(page.bottom(), shot.height() - 1); ++y) {
        for (int x = std::max(page.left(), 0); x <= std::min(page.right(), shot.width() - 1); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Adds 1 for a match. A pixel of 200, 40, 40 counts; one of 200, 60, 40 does not, as
            // the bounds themselves are left out.
            red += pixel.red() > 180 && pixel.green() < 60 && pixel.blue() < 60;
        }
    }
    return red;
}

bool shownWithPages(const FileViewerDialog &dialog)
{
    // The tests go on to page buttons and page rectangles, which need a document with pages, so
    // the stage is not asked for alone.
    return dialog.stage() == Stage::shown && dialog.pageCount() > 0;
}

} // namespace

// Each test gets its own server. Its dialogs are locals or deleted by hand, so on a normal run
// they are gone before cleanup takes the server away.
class TestFileViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Asked for anew in each test, since the base address belongs to the server that init has just
    // made.
    QString url() const { return env->server.baseUrl() + kPath; }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void texts()
    {
        using namespace fileviewer;
        // The unit is picked from the byte count before rounding. Thus 1,536 bytes are 1.5 and
        // become 2 КБ, and 1,048,575 bytes, one short of a megabyte, read 1024 КБ and not 1,0 МБ.
        // Megabytes have one decimal after a comma: 5,452,595 / 1,048,576 gives 5,2.
        QCOMPARE(megabytesText(0), u"0 Б"_s);
        QCOMPARE(megabytesText(1023), u"1023 Б"_s);
        QCOMPARE(megabytesText(1536), u"2 КБ"_s);
        QCOMPARE(megabytesText(1'048'575), u"1024 КБ"_s);
        QCOMPARE(megabytesText(5'452'595), u"5,2 МБ"_s);
        QCOMPARE(httpErrorText(403), u"Сервер ответил кодом 403."_s);
    }

    void progressLine_data()
    {
        // 1,300,000 bytes are 1.24 megabytes, shown as 1,2. The total can be named when the server
        // announces the length; the small file ends before the line changes at all.
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QString>("total");
        QTest::newRow("with length") << 1'300'000 << true << u" из 1,2 МБ"_s;
        QTest::newRow("without length") << 1'300'000 << false << QString();
        QTest::newRow("small file") << 200'000 << true << QString();
    }
    void progressLine()
    {
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(QString, total);
        const QByteArray pdf = TestPdf::annotated(1, size);
        // Eight pieces 15 ms apart, so the line has time to change while the download runs. The
        // last argument says whether the length is announced.
        env->server.on("GET", kPath, Answer::stream(split(pdf, 8), 15ms, announced));
        FileViewerDialog dialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        const QStringList &lines = progressLines(dialog);
        QTRY_VERIFY(shownWithPages(dialog));
        QCOMPARE(lines.first(), u"Загрузка файла..."_s);
        // Below 256 KiB the opening text stays to the end, so 200,000 bytes leave a single line.
        if (size < 262'144) {
            QCOMPARE(lines.size(), 1);
            return;
        }
        // The first entry is the opening text; the larger file has to add at least one with an
        // amount. With 1,300,000 bytes the whole division by 262,144 further down gives 4, the
        // most changes allowed.
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u" | "_s)));
        for (const QString &line : lines.mid(1)) {
            QVERIFY2(line.startsWith(u"Загружено "_s), qPrintable(line));
            // The words for the total must appear exactly when a total is expected, so a line that
            // made one up for an unannounced length fails too.
            QVERIFY2(line.contains(u" из "_s) == !total.isEmpty(), qPrintable(line));
            if (!total.isEmpty())
                QVERIFY2(line.endsWith(total), qPrintable(line));
        }
        // At most one repaint per 256 KiB.
        QVERIFY(lines.size() - 1 <= size / 262'144);
    }

    void failures_data()
    {
        // The answers 404 and 500 have texts of their own, while 403 falls to the general one that
        // names the code. An empty body and an HTML page come without an error code and are still
        // failures: the content is judged as well as the status.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("404")
            << Answer::raw("{}", "application/json", 404)
            << u"Файл не найден на сервере (404). Скорее всего, он был удалён при очистке памяти "
               u"сервера — приложите его заново."_s;
        QTest::newRow("500") << Answer::raw("oops", "text/plain", 500)
                             << u"Сервер не смог отдать файл (500). Сообщите разработчику."_s;
        QTest::newRow("403") << Answer::raw("", "text/plain", 403) << u"Сервер ответил кодом 403."_s;
        QTest::newRow("empty body")
            << Answer::raw("", "application/pdf")
            << u"Сервер вернул пустой файл. Возможно, он не сохранился при загрузке — "
               u"попробуйте приложить его заново."_s;
        QTest::newRow("time-out")
            << Answer::none()
            << u"Сервер не ответил за 30 секунд. Проверьте связь и попробуйте ещё раз — файл "
               u"при этом цел, его можно скачать."_s;
        QTest::newRow("html page") << Answer::raw("<html><body>Вход</body></html>", "text/html")
                                   << u"Не удалось загрузить файл: это не документ PDF или он повреждён"_s;
    }
    void failures()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, text);
        env->server.on("GET", kPath, answer);
        FileViewerDialog dialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        // An answer that never comes must end here too, so the dialog may not stay loading for
        // good.
        QTRY_COMPARE(dialog.stage(), Stage::failed);
        QCOMPARE(dialog.errorText(), text);
        // Printing and saving stay usable.
        QVERIFY(dialog.button(u"print"_s)->isEnabled());
        // Neither button needs the viewer's own download:
        // printingBeforeTheDownloadEndsFetchesTheFile shows printing getting the file itself.
        QVERIFY(dialog.button(u"download"_s)->isEnabled());
    }

    void refusedConnection()
    {
        // Made before the address is put together below, because that address takes its base from
        // ServerConfig as it stands while this object is in force.
        FailingServer refused(env->server, "GET", kPath, Failure::Refused);
        // The dialog is given a full address, so the base of the live server has to be swapped for
        // the configured one, or the request would still reach the server that answers.
        FileViewerDialog dialog(url().replace(env->server.baseUrl(), ServerConfig::baseUrl()), u"a.pdf"_s, {},
                                false);
        QTRY_COMPARE(dialog.stage(), Stage::failed);
        QCOMPARE(dialog.errorText(), u"Нет связи с сервером."_s);
    }

    void closingStopsTheDownload()
    {
        // A small PDF padded with spaces to 4,000,000 bytes. In 60 pieces 20 ms apart it takes
        // over a second, long enough to be closed halfway.
        const QByteArray pdf = TestPdf::plain(1).leftJustified(4'000'000, ' ');
        env->server.on("GET", kPath, Answer::stream(split(pdf, 60), 20ms, true));
        // The server's side of the matter: it reports the path of a stream whose reader went away.
        QSignalSpy abandoned(&env->server, &LocalServer::streamAbandoned);
        auto *dialog = new FileViewerDialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        QPointer<FileViewerDialog> alive(dialog);
        dialog->show();
        // Waits until bytes have been counted, so that the dialog is closed in the middle of the
        // download and not before it.
        QTRY_VERIFY(ViewerSeam::progressText(*dialog).startsWith(u"Загружено"_s));
        dialog->reject();
        QVERIFY(dialog->isHidden());
        // Hiding the dialog is not enough; the transfer itself has to stop, although the dialog
        // object still exists.
        QTRY_COMPARE(abandoned.count(), 1);
        QCOMPARE(abandoned.first().first().toString(), kPath);
        // Giving up by closing is no failure: there is no error text and the stage stays at
        // loading.
        QCOMPARE(dialog->errorText(), QString());
        QCOMPARE(dialog->stage(), Stage::loading);
        delete dialog;
    }

    void flattensUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("flattened");
        // The limit itself is still flattened and a single byte more is not.
        QTest::newRow("8 MiB") << qint64(fileviewer::kFlattenLimit) << true;
        QTest::newRow("one byte more") << qint64(fileviewer::kFlattenLimit + 1) << false;
    }
    void flattensUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, flattened);
        const QByteArray pdf = TestPdf::annotated(2, size);
        // The two rows differ by one byte, so the made document must have exactly the size asked
        // for or the edge is missed.
        QCOMPARE(pdf.size(), size);
        env->server.on("GET", kPath, Answer::raw(pdf, "application/pdf"));
        FileViewerDialog dialog(url(), u"big.pdf"_s, u"pdf"_s, false);
        QSignalSpy settled(&dialog, &FileViewerDialog::flattenSettled);
        QTRY_VERIFY(shownWithPages(dialog));
        // The signal is awaited just for the row that is flattened. For the larger document the
        // test asks directly that no flattening is under way.
        if (flattened)
            QTRY_COMPARE(settled.count(), 1);
        QVERIFY(!dialog.flattening());
        QCOMPARE(ViewerSeam::showsFlattened(dialog), flattened);
        // The downloaded bytes stay as they came, whatever the view shows.
        QCOMPARE(*ViewerSeam::downloadedBytes(dialog), pdf);
        // Asked again after the flattening: putting the copy in place must leave a document with
        // pages on screen.
        QTRY_VERIFY(shownWithPages(dialog));
    }

    void documentWithoutAnnotationsIsNotRewritten()
    {
        const QByteArray pdf = TestPdf::plain(1);
        env->server.on("GET", kPath, Answer::raw(pdf, "application/pdf"));
        FileViewerDialog dialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        QSignalSpy settled(&dialog, &FileViewerDialog::flattenSettled);
        // The signal comes as well when there turns out to be nothing to flatten, so it means
        // finished and not rewritten.
        QTRY_COMPARE(settled.count(), 1);
        QVERIFY(!ViewerSeam::showsFlattened(dialog));
        QCOMPARE(*ViewerSeam::downloadedBytes(dialog), pdf);
        QCOMPARE(dialog.pageCount(), 1);
    }

    void flattenedMarksAreDrawn()
    {
        env->server.on("GET", kPath, Answer::raw(TestPdf::annotated(3, 0, true), "application/pdf"));
        FileViewerDialog dialog(url(), u"Акт.pdf"_s, u"pdf"_s, false);
        QSignalSpy settled(&dialog, &FileViewerDialog::flattenSettled);
        dialog.resize(900, 700);
        dialog.show();
        QTRY_COMPARE(settled.count(), 1);
        QVERIFY(ViewerSeam::showsFlattened(dialog));
        // The flattened copy goes into the view that is already there. A second view would also
        // leave markPixels looking at whichever is found first.
        QCOMPARE(dialog.findChildren<PdfPageView *>().size(), 1);
        // Painting follows later than the signal, so the pixels are polled. The threshold asks for
        // a real patch of red and not a few stray dots.
        QTRY_VERIFY(markPixels(dialog) > 500);
        // Still drawn after the layout changes and the page is painted anew.
        dialog.button(u"layout"_s)->click();
        QTRY_VERIFY(markPixels(dialog) > 500);
    }

    void zoomAndPageButtons_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("larger");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // The columns after the steps are the zoom text, whether zooming out and in is still
        // possible, the page text, and whether there is a page before and after.
        QTest::newRow("opened") << QStringList{} << u"100%"_s << true << true << u"1 / 3"_s << false << true;
        QTest::newRow("down to the least") << QStringList{u"zoomOut"_s, u"zoomOut"_s} << u"50%"_s << false
                                           << true << u"1 / 3"_s << false << true;
        // Seventeen steps end at 500% with zooming in switched off, so pressing on past the top
        // changes nothing.
        QTest::newRow("up to the most and beyond")
            << (QStringList(17, u"zoomIn"_s)) << u"500%"_s << true << false << u"1 / 3"_s << false << true;
        QTest::newRow("fit after zooming") << QStringList{u"zoomIn"_s, u"zoomIn"_s, u"fit"_s} << u"100%"_s
                                           << true << true << u"1 / 3"_s << false << true;
        // Two steps down reach 50%, as in the row above; the third has to leave it there.
        QTest::newRow("below the least")
            << (QStringList(3, u"zoomOut"_s)) << u"50%"_s << false << true << u"1 / 3"_s << false << true;
        QTest::newRow("double click")
            << QStringList{u"double click"_s} << u"125%"_s << true << true << u"1 / 3"_s << false << true;
        QTest::newRow("next page") << QStringList{u"nextPage"_s} << u"100%"_s << true << true << u"2 / 3"_s
                                   << true << true;
        QTest::newRow("last page") << QStringList{u"nextPage"_s, u"nextPage"_s} << u"100%"_s << true << true
                                   << u"3 / 3"_s << true << false;
        QTest::newRow("back to the first") << QStringList{u"nextPage"_s, u"previousPage"_s} << u"100%"_s
                                           << true << true << u"1 / 3"_s << false << true;
        // The strip shows pages one below another, and the same button must still lead from page 1
        // to page 2.
        QTest::newRow("strip layout") << QStringList{u"layout"_s, u"nextPage"_s} << u"100%"_s << true << true
                                      << u"2 / 3"_s << true << true;
    }
    void zoomAndPageButtons()
    {
        QFETCH(QStringList, steps);
        env->server.on("GET", kPath, Answer::raw(TestPdf::plain(3), "application/pdf"));
        FileViewerDialog dialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        dialog.show();
        QTRY_VERIFY(shownWithPages(dialog));
        // A document of several pages has its page buttons in sight; the counterpart is
        // onePageHasNoPageControls.
        QVERIFY(dialog.button(u"nextPage"_s)->isVisible());
        for (const QString &step : steps) {
            // The one step that is not the name of a button: it goes to the middle of the page
            // view as a mouse event.
            if (step == u"double click") {
                auto *view = dialog.findChild<PdfPageView *>();
                QTest::mouseDClick(view->viewport(), Qt::LeftButton);
            } else {
                // QAbstractButton::click does nothing on a disabled button, so a step past a limit
                // acts as it would for a user.
                dialog.button(step)->click();
            }
        }
        QFETCH(QString, zoom);
        QFETCH(bool, smaller);
        QFETCH(bool, larger);
        QFETCH(QString, page);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QCOMPARE(dialog.findChild<QLabel *>(u"zoomText"_s)->text(), zoom);
        QCOMPARE(dialog.button(u"zoomOut"_s)->isEnabled(), smaller);
        QCOMPARE(dialog.button(u"zoomIn"_s)->isEnabled(), larger);
        // The page text may follow a moment after the click, so it is polled, and the two page
        // buttons are read once it has arrived.
        QTRY_COMPARE(dialog.findChild<QLabel *>(u"pageText"_s)->text(), page);
        QCOMPARE(dialog.button(u"previousPage"_s)->isEnabled(), previous);
        QCOMPARE(dialog.button(u"nextPage"_s)->isEnabled(), next);
    }

    void onePageHasNoPageControls()
    {
        env->server.on("GET", kPath, Answer::raw(TestPdf::plain(1), "application/pdf"));
        FileViewerDialog dialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        dialog.show();
        QTRY_VERIFY(shownWithPages(dialog));
        // The page buttons exist but are hidden. Visibility can be asked because the dialog was
        // shown; in a hidden window no child is visible.
        QVERIFY(!dialog.button(u"nextPage"_s)->isVisible());
        QVERIFY(!dialog.button(u"previousPage"_s)->isVisible());
        QVERIFY(dialog.button(u"zoomIn"_s)->isVisible());
        // The hint names what a click would bring and not the present layout, so it turns round
        // after the click.
        QCOMPARE(dialog.button(u"layout"_s)->toolTip(), u"Показывать страницы лентой"_s);
        dialog.button(u"layout"_s)->click();
        QCOMPARE(dialog.button(u"layout"_s)->toolTip(), u"Показывать по одной странице"_s);
    }

    void textSelectionIsCopied()
    {
        env->server.on("GET", kPath, Answer::raw(TestPdf::plain(1), "application/pdf"));
        FileViewerDialog dialog(url(), u"a.pdf"_s, u"pdf"_s, false);
        dialog.show();
        QTRY_VERIFY(shownWithPages(dialog));
        auto *view = dialog.findChild<PdfPageView *>();
        const QRect page = ViewSeam::pageRect(*view, 0);
        QVERIFY(!page.isEmpty());
        // From the first letter of the line written at 60 pt from the left, 120 pt from the top, 24 pt high,
        // into the first word.
        const qreal scale = page.width() / 595.0;
        const QPoint first = page.topLeft() + (QPointF(64, 112) * scale).toPoint();
        const QPoint inside = page.topLeft() + (QPointF(95, 112) * scale).toPoint();
        ViewSeam::selectBetween(*view, first, inside);
        const QString selected = ViewSeam::selectedText(*view);
        // How far the drag reaches depends on the font and rounding, so any beginning of the word
        // with at least two letters will do, such as Pa or Pag.
        QVERIFY2(selected.size() >= 2 && u"Page"_s.startsWith(selected), qPrintable(selected));
        // Passing over blank paper keeps what was selected.
        ViewSeam::selectBetween(*view, first, page.bottomRight());
        QCOMPARE(ViewSeam::selectedText(*view), selected);
        view->setFocus();
        // The shortcut goes to the view that has the focus and must copy the same text that the
        // seam reports.
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    }

    void printExtension_data()
    {
        QTest::addColumn<bool>("isImage");
        QTest::addColumn<QString>("fileExt");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("printedAs");
        // A document is printed as pdf whatever the extension says. A picture takes the given
        // extension, without its dot and in small letters, or else the one in the file name; heic,
        // or none at all, ends as png.
        QTest::newRow("document") << false << u"pdf"_s << u"a.pdf"_s << u"pdf"_s;
        QTest::newRow("drawing without extension") << false << QString() << u"Д-1 — Лист.pdf"_s << u"pdf"_s;
        QTest::newRow("picture, its extension") << true << u".JPG"_s << u"photo"_s << u"jpg"_s;
        QTest::newRow("picture, extension from the name") << true << QString() << u"scan.png"_s << u"png"_s;
        QTest::newRow("picture, not a picture extension") << true << u"heic"_s << u"a.heic"_s << u"png"_s;
        QTest::newRow("picture, no extension at all") << true << QString() << u"photo"_s << u"png"_s;
    }
    void printExtension()
    {
        QFETCH(bool, isImage);
        QFETCH(QString, fileExt);
        QFETCH(QString, fileName);
        QFETCH(QString, printedAs);
        // Stands in for the printer: the jobs sent are kept in its platform, where the test can
        // read their bytes.
        PrintDoubleScope scope;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QByteArray pdf = TestPdf::annotated(1);
        env->server.on("GET", kPath,
                       Answer::raw(isImage ? png : pdf, isImage ? "image/png" : "application/pdf"));
        FileViewerDialog dialog(url(), fileName, fileExt, isImage);
        dialog.show();
        QTRY_COMPARE(dialog.stage(), Stage::shown);
        // Waits until the flattened copy is on screen. Printing earlier would not show that the
        // original is sent in spite of it.
        if (!isImage)
            QTRY_VERIFY(ViewerSeam::showsFlattened(dialog));
        dialog.button(u"print"_s)->click();
        ViewerPrintDialog *print = nullptr;
        QTRY_VERIFY((print = dialog.findChild<ViewerPrintDialog *>()) && print->isVisible());
        // While this text begins with определяю the printer is still being looked for, so the
        // print button is pressed after that has passed.
        QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(*print).startsWith(u"определяю"_s));
        QTest::mouseClick(print->findChild<QPushButton *>(u"printGo"_s), Qt::LeftButton);
        QTRY_COMPARE(print->stage(), ViewerPrintDialog::Stage::sent);
        // The memory of recent prints is keyed by file name and extension, so finding the entry
        // proves which extension the dialog passed on.
        QVERIFY(PrintMemory::recentSend(PrintMemory::key(fileName, printedAs)));
        QCOMPARE(scope.platform->jobs.size(), 1);
        // A document goes to the printer as the server gave it, never as the flattened copy.
        if (!isImage)
            QCOMPARE(scope.platform->jobs.first().bytes, pdf);
        print->close();
    }

    void printingBeforeTheDownloadEndsFetchesTheFile()
    {
        PrintDoubleScope scope;
        // 900,000 bytes in 30 pieces 40 ms apart take more than a second, so the print button is
        // pressed while the download still runs.
        const QByteArray pdf = TestPdf::plain(1).leftJustified(900'000, ' ');
        env->server.on("GET", kPath, Answer::stream(split(pdf, 30), 40ms, true));
        FileViewerDialog dialog(url(), u"late.pdf"_s, u"pdf"_s, false);
        dialog.show();
        QCOMPARE(dialog.stage(), Stage::loading);
        dialog.button(u"print"_s)->click();
        ViewerPrintDialog *print = nullptr;
        QTRY_VERIFY((print = dialog.findChild<ViewerPrintDialog *>()) && print->isVisible());
        QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(*print).startsWith(u"определяю"_s));
        QTest::mouseClick(print->findChild<QPushButton *>(u"printGo"_s), Qt::LeftButton);
        QTRY_COMPARE(print->stage(), ViewerPrintDialog::Stage::sent);
        // One request is the viewer's own and the other is made for printing, which does not wait
        // for the half-finished download or send what has come so far.
        QCOMPARE(env->server.requestsTo(kPath).size(), 2);
        // The job must hold the whole file, padding included.
        QCOMPARE(scope.platform->jobs.first().bytes, pdf);
        print->close();
    }

    void picture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shown");
        QTest::newRow("ordinary") << QSize(800, 600) << true;
        QTest::newRow("wide is decoded smaller") << QSize(4000, 100) << true;
    }
    void picture()
    {
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        env->server.on("GET", kPath, Answer::raw(png, "image/png"));
        // The width in the query gives the two rows different addresses, while the server answers
        // both from the same path.
        FileViewerDialog dialog(url() + u"?v="_s + QString::number(size.width()), u"p.png"_s, u"png"_s, true);
        QTRY_VERIFY(dialog.stage() != Stage::loading);
        QCOMPARE(dialog.stage() == Stage::shown, shown);
        // Pictures have no document controls.
        QVERIFY(!dialog.button(u"zoomIn"_s));
        // Here button gives null for a control that was not made, unlike the one-page document,
        // whose page buttons exist and are hidden.
        QVERIFY(dialog.button(u"print"_s));
    }

    void pictureThatCannotBeLoaded()
    {
        // The type says picture but the bytes cannot be decoded. That has to end as a failure with
        // the text for pictures, not the one about a damaged PDF.
        env->server.on("GET", kPath, Answer::raw("not a picture", "image/png"));
        FileViewerDialog dialog(url() + u"?broken"_s, u"p.png"_s, u"png"_s, true);
        QTRY_COMPARE(dialog.stage(), Stage::failed);
        QCOMPARE(dialog.errorText(), u"Не удалось загрузить изображение"_s);
    }
};

// Provides a main with a QApplication. The moc include after it is needed because the test class
// with Q_OBJECT is defined in this source.
QTEST_MAIN(TestFileViewer)
#include "tst_file_viewer.moc"
