/*
 * Checks the life of a PDF thumbnail: it asks the server only once it is drawn, ends as loaded or
 * failed, and keeps the rendered page for the next thumbnail with the same address. Each row gets
 * a new server and an emptied cache, so request counts start from nothing. Waiting checks are used
 * where an answer has to arrive, plain ones where the result must be there at once.
 */
#include "messenger/pdf_thumb.h"
#include "support/annotated_pdf.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using State = PdfThumb::State;

Q_DECLARE_METATYPE(LocalServer::Answer)

// Every test starts without rendered pages.
struct PdfThumb::TestSeam
{
    // A type nested in PdfThumb has access to its private members, which lets the test reach the
    // cache.
    static void clearCache() { PdfThumb::clearCache(); }
};

class TestPdfThumb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // A thumbnail on screen, as a chat bubble holds it.
    static std::unique_ptr<QWidget> shown(const QString &url, PdfThumb *&thumb)
    {
        auto bubble = std::make_unique<QWidget>();
        // The bubble owns the thumbnail, so the pointer handed out is valid only while the caller
        // keeps the returned bubble.
        thumb = new PdfThumb(url, 260, 150, bubble.get());
        bubble->resize(300, 200);
        bubble->show();
        return bubble;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnv>();
        PdfThumb::TestSeam::clearCache();
    }
    void cleanup() { env.reset(); }

    void rendersTheFirstPageOnce()
    {
        env->server.on("GET", u"/f/1"_s, Answer::raw(TestPdf::plain(2), "application/pdf"));
        const QString url = env->server.baseUrl() + u"/f/1"_s;
        PdfThumb *thumb = nullptr;
        auto bubble = shown(url, thumb);
        QTRY_COMPARE(thumb->state(), State::loaded);
        // The page is drawn on white: the box is white away from the badge.
        QCOMPARE(thumb->grab().toImage().pixelColor(200, 140), QColor(Qt::white));
        // A bubble built again shows the kept page without asking the server.
        PdfThumb *again = nullptr;
        auto rebuilt = shown(url, again);
        // Compared without waiting: the kept page must be there as soon as the bubble is shown,
        // not after another load.
        QCOMPARE(again->state(), State::loaded);
        QCOMPARE(env->server.requestsTo(u"/f/1"_s).size(), 1);
    }

    void notLoadedBeforeItIsDrawn()
    {
        env->server.on("GET", u"/f/2"_s, Answer::raw(TestPdf::plain(1), "application/pdf"));
        PdfThumb hidden(env->server.baseUrl() + u"/f/2"_s, 260, 150);
        // Gives a load that was wrongly started a chance to go out before the requests are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(env->server.requestsTo(u"/f/2"_s).size(), 0);
        // loading is also the state before anything has been requested, so it does not prove that
        // a request is under way.
        QCOMPARE(hidden.state(), State::loading);
    }

    void failures_data()
    {
        QTest::addColumn<Answer>("answer");
        // This row fails only when the request times out, so that has to happen within the time
        // QTRY_COMPARE waits.
        QTest::newRow("never answers") << Answer::none();
        QTest::newRow("not a pdf") << Answer::raw("<html/>", "text/html");
        QTest::newRow("404") << Answer::raw("{}", "application/json", 404);
    }
    void failures()
    {
        QFETCH(Answer, answer);
        env->server.on("GET", u"/f/3"_s, answer);
        PdfThumb *thumb = nullptr;
        auto bubble = shown(env->server.baseUrl() + u"/f/3"_s, thumb);
        // Attached before the event loop runs again, and the answer needs the loop to arrive, so
        // the one signal cannot be missed.
        QSignalSpy settled(thumb, &PdfThumb::settled);
        QTRY_COMPARE(thumb->state(), State::failed);
        QCOMPARE(settled.count(), 1);
        // Clicks go to the attachment around it.
        QVERIFY(thumb->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
};

QTEST_MAIN(TestPdfThumb)
#include "tst_pdf_thumb.moc"
