#include "core/realtime/delayed_reload.h"
#include "core/realtime/delayed_reload_seam.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/message_bars_seam.h"
#include "look_rows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace lookrows;

namespace {

using Answer = LocalServer::Answer;

// The four ways a read fails: refused with an error status and code, refused by `ok: false` alone, an answer
// that is not JSON, and no answer at all (the connection dropped: a time-out would say the same slower).
struct Shape
{
    const char *name;
    Answer answer;
};
const QList<Shape> kShapes{
    {"500 with a code", Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"sweep_failure"_s}}, 500)},
    {"ok false", Answer::json(QJsonObject{{u"ok"_s, false}})},
    {"not JSON", Answer::raw("<html><body>502 Bad Gateway</body></html>", "text/html", 200)},
    {"no answer", Answer::cutShort({})},
};

// What says a read failed, and its way to try again. A text that appears only while a read fails and says
// none of these is something drawn from the failed read (a zero, an empty list's hint, a guessed status).
const QStringList kFailureMarks{u"не удалось"_s,  u"нет связи"_s,   u"ошибк"_s,
                                u"не загрузил"_s, u"не ответил"_s,  u"превышено время"_s,
                                u"повторить"_s,   u"не прочитан"_s, u"не открыл"_s};

// The shape a read of a row fails in: fixed by the row and the read (not by the order the reads came in,
// which may differ between runs), and spread over the four across the rows.
qsizetype shapeOf(const QString &row, const QString &read)
{
    uint sum = 0;
    for (const QChar c : row + read)
        sum = sum * 31 + c.unicode();
    return qsizetype(sum % uint(kShapes.size()));
}

bool saysFailure(const QString &text)
{
    return std::any_of(kFailureMarks.cbegin(), kFailureMarks.cend(),
                       [&](const QString &mark) { return text.contains(mark, Qt::CaseInsensitive); });
}

// The way out of a question that says a read failed (its other answer being «Повторить»), and the mark of a
// count that did not read: they come with the failure and draw nothing from the read.
bool leavesFailure(const QString &text)
{
    return text == u"Закрыть" || text == u"?";
}

// Reads the sweep leaves alone: the window's own (the bell's, presence, avatars, the version) are swept on
// the row of the screen that shows them, the home screen; pictures and files are no texts.
bool swept(const QString &path)
{
    static const QStringList own{u"/ws"_s,      u"/presence"_s, u"/avatar"_s,
                                 u"/version"_s, u"/file"_s,     u"/tile"_s};
    return std::none_of(own.cbegin(), own.cend(), [&](const QString &part) { return path.contains(part); });
}

// Every text a person sees in the window and in a dialog over it: labels, buttons, tooltips of painted
// badges, the tiles' counts and the first rows of lists; with `inView` false, also those of a page scrolled
// out of view.
QSet<QString> shownTexts(QWidget *window, bool inView = true)
{
    QSet<QString> texts;
    const auto add = [&texts](const QString &text) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            texts.insert(trimmed);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || (inView && w->visibleRegion().isEmpty()))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            add(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        else if (auto *tile = qobject_cast<HubTile *>(w); tile && tile->count() >= 0)
            add(tile->title() + u": "_s + QString::number(tile->count()));
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < std::min(model->rowCount(), 100); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    add(model->data(model->index(row, column)).toString());
        }
    }
    return texts;
}

QString listed(const QSet<QString> &texts)
{
    QStringList sorted(texts.cbegin(), texts.cend());
    sorted.sort();
    for (QString &text : sorted)
        text = u"«"_s + text.left(80) + u"»"_s;
    return sorted.join(u", "_s);
}

bool retryShown(QWidget *window)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() &&
            (button->text() == u"Повторить" || button->objectName().endsWith(u"etry") ||
             button->objectName() == u"refresh" || button->text() == u"Обновить" ||
             button->toolTip() == u"Обновить"))
            return true;
    }
    return false;
}

// Reads whose failure a row does not yet show as the rule asks: the row, the read, and what remains. Each is
// logged where it is found; one no longer found is logged too, to be taken off here (it does not fail the
// row: the gaps are mended screen by screen, and a mend elsewhere must not fail the sweep).
struct KnownGap
{
    QString row;
    QString read;
    QString why;
};
const QList<KnownGap> kKnownGaps{
    {u"bell task comment"_s, u"/desk/task/1"_s,
     u"the title «Задача» a task not read keeps reads to the sweep as drawn from the read"_s},
    {u"bell task comment → printRegistry"_s, u"/desk/task/1"_s,
     u"the title «Задача» a task not read keeps reads to the sweep as drawn from the read"_s},
    {u"НАСТРОЙКИ → Логи"_s, u"/logs/actors"_s,
     u"the journal logs each opening of itself, so its newest entry and its count differ between openings: "
     u"taken for texts drawn from the failed read"_s},
};

} // namespace

// Every row of the look check, each of its reads failed in turn: with the first read failed the row draws
// nothing from it and says the failure with a way to try again; with the first read shown and a refresh
// failed, everything shown stays and the failure of the refresh is said. Each read fails in one of the four
// shapes, chosen by the row and the read, so that every shape meets every kind of screen across the sweep
// without multiplying its run by four.
class TestReadSweep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyReadFailsVisibly_data();
    void everyReadFailsVisibly();

private:
    // Opens the row afresh over the home screen; false when it could not be reached.
    bool open(const QStringList &path, const Make &make, const QString &button);
    // The texts of the window and of the dialogs the row opened (kept as they were when each was closed);
    // with `inView` false, also those of the window scrolled out of view.
    QSet<QString> texts(bool inView = true);
    void closeDialogs();
    QStringList readsSince(qsizetype from) const;

    TestEnv env{std::chrono::seconds(3)};
    std::unique_ptr<QuilmoApp> frame;
    std::optional<LoginRights> rights;
    QPointer<QWidget> overlay; // a panel a row laid over the whole window
    QTimer guard;
    QSet<QString> dialogTexts;
    bool dialogRetry = false;
    int dialogsSeen = 0;
    int rowIndex = 0;
};

void TestReadSweep::initTestCase()
{
    Demo::installAll(env.server);
    QuilmoApp::prepareApplication();
    frame = std::make_unique<QuilmoApp>();
    frame->resize(1280, 800);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    rights = await(logIn());
    QVERIFY(rights);
    AppSession::fillForLogin(kAdmin, *rights);
    // A dialog a button opens and waits on is read and closed from here, so the click returns.
    guard.setInterval(50);
    connect(&guard, &QTimer::timeout, this, [this] {
        QDialog *dialog = shownDialog();
        if (!dialog)
            return;
        guard.stop();
        // A dialog that never settles is read as it stands: what it shows is checked all the same.
        if (!QTest::qWaitFor([&] { return settled(dialog); }, TestTime::ceilingMs()))
            qWarning("a dialog did not settle within the ceiling");
        // A dialog is judged whole: where its scrolling form stands depends on which of its own reads came
        // first, not on the read that failed.
        dialogTexts.unite(shownTexts(dialog, false));
        dialogRetry = dialogRetry || retryShown(dialog);
        ++dialogsSeen;
        dialog->close();
        guard.start();
    });
}

void TestReadSweep::cleanupTestCase()
{
    frame.reset();
}

void TestReadSweep::closeDialogs()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            dialog->close();
    }
}

bool TestReadSweep::open(const QStringList &path, const Make &make, const QString &button)
{
    Navigator *navigator = frame->navigator();
    closeDialogs();
    delete overlay;
    // A message a failed read of the opening before left showing is not this opening's.
    MessageBars::TestSeam::dropAll(MessageBars::of(frame.get()));
    // A home screen of its own for each opening: what it reads is read anew, as at a login.
    while (navigator->depth() > 1)
        navigator->pop();
    navigator->replace(new HomeScreen(kAdmin, *rights));
    dialogTexts.clear();
    dialogRetry = false;
    dialogsSeen = 0;
    guard.start();
    const auto stop = qScopeGuard([this] { guard.stop(); });
    // Each step waits for the screen to settle: a tile or a button a failed read keeps away is then known to
    // be missing, without waiting out a ceiling.
    const auto calm = [&] {
        return QTest::qWaitFor([&] { return settled(frame.get()); }, TestTime::ceilingMs());
    };
    for (const QString &title : path) {
        QWidget *tile = calm() ? shownTile(navigator->top(), title) : nullptr;
        if (!tile)
            return false;
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    if (!QTest::qWaitFor([&] { return settled(frame.get()); }, TestTime::ceilingMs()))
        return false;
    if (make) {
        QWidget *made = make(navigator->top());
        if (auto *dialog = qobject_cast<QDialog *>(made)) {
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        } else if (made && made->parentWidget() == frame.get()) {
            overlay = made;
        } else if (made && made != navigator->top()) {
            navigator->push(made);
        }
    }
    if (!button.isEmpty()) {
        QAbstractButton *pressed = calm() ? shownButton(navigator->top(), button) : nullptr;
        if (!pressed)
            return false;
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    return QTest::qWaitFor([&] { return settled(frame.get()); }, TestTime::ceilingMs()) &&
           QTest::qWaitFor([&] { return !shownDialog() || dialogsSeen > 0; }, TestTime::ceilingMs());
}

QSet<QString> TestReadSweep::texts(bool inView)
{
    if (QDialog *dialog = shownDialog()) {
        if (!QTest::qWaitFor([&] { return settled(dialog); }, TestTime::ceilingMs()))
            qWarning("a dialog did not settle within the ceiling");
        // A dialog is judged whole: where its scrolling form stands depends on which of its own reads came
        // first, not on the read that failed.
        dialogTexts.unite(shownTexts(dialog, false));
    }
    return shownTexts(frame.get(), inView) + dialogTexts;
}

QStringList TestReadSweep::readsSince(qsizetype from) const
{
    QStringList reads;
    const QList<LocalServer::Request> &requests = env.server.requests();
    for (qsizetype i = from; i < requests.size(); ++i) {
        const LocalServer::Request &request = requests.at(i);
        if (request.method == "GET" && swept(request.path) && !reads.contains(request.path))
            reads << request.path;
    }
    return reads;
}

void TestReadSweep::everyReadFailsVisibly_data()
{
    addLookRows([](const QString &) {});
}

void TestReadSweep::everyReadFailsVisibly()
{
    QFETCH(QStringList, path);
    QFETCH(Make, make);
    QFETCH(QString, button);
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    const int first = rowIndex++;
    // The rows of other slices are theirs: the suite runs the sweep in slices that each fit its time.
    const QStringList slice = qEnvironmentVariable("QUILMO_SWEEP_SLICE").split(u'/');
    if (slice.size() == 2 && first % slice.at(1).toInt() != slice.at(0).toInt())
        QSKIP("another slice's row");

    // The row's own reads: those its last step makes, the steps before it (the home screen, the hubs on the
    // way) being rows of their own.
    const bool home = path.isEmpty() && !make && button.isEmpty();
    const QStringList lead = make || !button.isEmpty() ? path : path.mid(0, path.size() - 1);
    QStringList leadReads;
    if (!home) {
        const qsizetype start = env.server.requests().size();
        QVERIFY2(open(lead, {}, {}), "the screen the row starts from could not be opened");
        leadReads = readsSince(start);
    }
    const qsizetype before = env.server.requests().size();
    QVERIFY2(open(path, make, button), "the row could not be opened");
    QStringList reads = readsSince(before);
    reads.removeIf([&](const QString &read) { return leadReads.contains(read); });
    const QSet<QString> shown = texts();
    // A text the row shows with every read answered, if only further down its page, is not drawn from a
    // read that failed when a shorter page brings it into view.
    const QSet<QString> shownAnywhere = texts(false);

    QStringList faults;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        const QString &read = reads.at(i);
        const Shape &shape = kShapes.at(shapeOf(row, read));
        const QString where = read + u" ("_s + QString::fromLatin1(shape.name) + u")"_s;

        // The first read failed.
        env.server.failing(read, shape.answer);
        const bool reached = open(path, make, button);
        const QSet<QString> failed = texts();
        const bool retry = retryShown(frame.get()) || dialogRetry;
        env.server.failing(read, std::nullopt);
        if (reached && failed != shown) {
            QSet<QString> drawn = failed - shownAnywhere;
            drawn.removeIf([](const QString &text) { return saysFailure(text) || leavesFailure(text); });
            if (!drawn.isEmpty())
                faults << where + u": drawn from a failed read: "_s + listed(drawn);
            const bool said = std::any_of(failed.cbegin(), failed.cend(), saysFailure);
            if (!said || !retry)
                faults << where + (said ? u": the failure is said without a way to try again"_s
                                        : u": the failure is not said; gone: "_s + listed(shown - failed));
        }

        // The first read shown, the refresh failed; a dialog the row opened and closed has no refresh.
        if (!open(path, make, button) || dialogsSeen > 0)
            continue;
        const QSet<QString> before = texts();
        const qsizetype asked = env.server.requestsTo(read).size();
        env.server.failing(read, shape.answer);
        for (ObservableInt *counter : {&Realtime::chatsRev, &Realtime::deskRev, &Realtime::supplyRev,
                                       &Realtime::prodRev, &Realtime::notifRev, &Realtime::hrRev,
                                       &Realtime::cashRev, &Realtime::serviceRev, &Realtime::logiRev})
            counter->bump();
        // Every reload the events started has gone out and been answered.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto reloads = frame->findChildren<DelayedReload *>();
                return std::none_of(
                           reloads.cbegin(), reloads.cend(),
                           [](DelayedReload *r) { return DelayedReload::TestSeam::isPending(*r); }) &&
                       settled(frame.get());
            },
            TestTime::ceilingMs()));
        const QSet<QString> after = texts();
        // A text still shown but pushed out of sight (the line saying the failure moved it down a scrolling
        // column) was not dropped.
        const QSet<QString> kept = after + shownTexts(frame.get(), false);
        env.server.failing(read, std::nullopt);
        if (env.server.requestsTo(read).size() == asked)
            continue; // the row reads it once: there is no refresh to fail
        QSet<QString> lost = before - kept;
        lost.removeIf([](const QString &text) { return saysFailure(text); });
        if (!lost.isEmpty())
            faults << where + u": a failed refresh dropped "_s + listed(lost);
        if (after == before && !std::any_of(after.cbegin(), after.cend(), saysFailure))
            faults << where + u": the failed refresh is not said"_s;
    }
    closeDialogs();

    for (const auto &[gapRow, read, why] : kKnownGaps) {
        if (gapRow != row)
            continue;
        const qsizetype found = faults.size();
        faults.removeIf([&](const QString &fault) {
            if (!fault.startsWith(read + u" ("_s))
                return false;
            qWarning("known gap (%s): %s", qUtf8Printable(why), qUtf8Printable(fault));
            return true;
        });
        if (faults.size() == found)
            qWarning("no longer found, take it off the known gaps: %s", qUtf8Printable(read));
    }
    for (const QString &fault : std::as_const(faults))
        qWarning("read: %s", qUtf8Printable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u'\n')));
}

QTEST_MAIN(TestReadSweep)
#include "tst_read_sweep.moc"
