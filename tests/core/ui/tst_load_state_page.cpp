/*
 * Drives LoadStatePage through showLoading(), showFailed(), showEmpty() and showContent(), and
 * checks after a call which parts are visible and with what text and colour. Each test gets its
 * page from page(), which wraps a plain label as the content and passes on a Look. With an empty
 * Look the parts go by default object names such as "error" and "emptyHint"; other tests rename
 * the parts, merge them into one line or replace them with widgets built by callbacks. Parts are
 * found by name or type, so a null lookup means that the part was not created, not that it is
 * hidden.
 */
#include "core/ui/load_state_page.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The shared loading / failed / empty / content body: one call shows exactly one of them, with the screen's
// texts.
class TestLoadStatePage : public QObject
{
    Q_OBJECT

private:
    using State = LoadStatePage::State;

    // The page is shown here because isVisible() is false for a child whose ancestors are not
    // shown: without show() the checks for a visible part would fail, and those for a hidden one
    // would pass for nothing.
    static std::unique_ptr<LoadStatePage> page(LoadStatePage::Look look = {})
    {
        auto made = std::make_unique<LoadStatePage>(new QLabel(u"the content"_s), std::move(look));
        made->resize(400, 300);
        made->show();
        return made;
    }

private slots:
    void showsExactlyOne_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("loading") << int(State::Loading);
        QTest::newRow("failed") << int(State::Failed);
        QTest::newRow("empty") << int(State::Empty);
        QTest::newRow("content") << int(State::Content);
    }

    void showsExactlyOne()
    {
        QFETCH(int, state);
        // The retry text is needed in each row: without it no "retry" button is made, and the
        // lookup below would give null.
        auto shown = page({.retryText = u"Повторить"_s});
        // Starting from the content makes the other three states a real change of body, so the
        // content has to be hidden again. The "content" row calls showContent() twice and must end
        // up the same.
        shown->showContent();
        switch (State(state)) {
        case State::Loading:
            shown->showLoading();
            break;
        case State::Failed:
            shown->showFailed(u"Нет связи с сервером."_s);
            break;
        case State::Empty:
            shown->showEmpty(u"Пока пусто."_s);
            break;
        case State::Content:
            shown->showContent();
            break;
        }
        QCOMPARE(int(shown->state()), state);
        // Comparing each part's visibility with the expected state checks the hidden parts as well
        // as the shown one. In the "failed" row the message and the retry must be visible, and the
        // spinner, the hint and the content not. The lookups also need each part to exist in a
        // state that does not show it, so building the spinner only on the first showLoading()
        // would break this.
        QCOMPARE(shown->findChild<Spinner *>()->isVisible(), State(state) == State::Loading);
        QCOMPARE(shown->findChild<QLabel *>(u"error"_s)->isVisible(), State(state) == State::Failed);
        QCOMPARE(shown->findChild<QPushButton *>(u"retry"_s)->isVisible(), State(state) == State::Failed);
        QCOMPARE(shown->findChild<QLabel *>(u"emptyHint"_s)->isVisible(), State(state) == State::Empty);
        QCOMPARE(shown->content()->isVisible(), State(state) == State::Content);
    }

    void textsAreTheScreens()
    {
        // Both labels are renamed, so a screen can keep object names of its own.
        auto shown = page({.failedName = u"offline"_s, .emptyName = u"hint"_s});
        shown->showFailed(u"<b>сервер</b>"_s);
        auto *failed = shown->findChild<QLabel *>(u"offline"_s);
        // The tags must come back as typed and the format must be plain text, so markup in a
        // message is displayed as characters and not rendered.
        QCOMPARE(failed->text(), u"<b>сервер</b>"_s);
        QCOMPARE(failed->textFormat(), Qt::PlainText);
        // Loading comes in between, so the message has to outlive a change of state and not just a
        // second showFailed().
        shown->showLoading();
        shown->showFailed(); // a null text keeps the message set before
        QCOMPARE(failed->text(), u"<b>сервер</b>"_s);
        shown->showEmpty(u"Ничего не найдено."_s);
        QCOMPARE(shown->findChild<QLabel *>(u"hint"_s)->text(), u"Ничего не найдено."_s);
    }

    void retryOnlyWhereOffered()
    {
        auto without = page();
        without->showFailed(u"Нет доступа."_s);
        // With no retry text the page holds no push button at all, not merely a hidden one.
        QVERIFY(!without->findChild<QPushButton *>());

        auto with = page({.retryText = u"Повторить"_s});
        with->showFailed(u"Нет связи."_s);
        QSignalSpy retried(with.get(), &LoadStatePage::retryRequested);
        auto *retry = with->findChild<QPushButton *>(u"retry"_s);
        QCOMPARE(retry->text(), u"Повторить"_s);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retried.size(), 1);
    }

    void ownFailedAction()
    {
        // The callback gets the parent for its button and returns the button; the page then
        // decides when it is visible. The retry text is given as well, to show that the action
        // wins over it.
        auto shown = page({.retryText = u"Повторить"_s, .failedAction = [](QWidget *parent) {
                               auto *download = new QPushButton(u"Скачать файл"_s, parent);
                               download->setObjectName(u"download"_s);
                               return download;
                           }});
        shown->showFailed(u"Не удалось прочитать."_s);
        QVERIFY(shown->findChild<QPushButton *>(u"download"_s)->isVisible());
        QVERIFY(!shown->findChild<QPushButton *>(u"retry"_s)); // the screen's own way out replaces the retry
        shown->showEmpty(u"Пусто."_s);
        QVERIFY(!shown->findChild<QPushButton *>(u"download"_s)->isVisible());
    }

    void ownFailedHeading()
    {
        auto shown = page({.failedHeading = [](QWidget *parent) {
            auto *heading = new QLabel(u"Не удалось загрузить выписку"_s, parent);
            heading->setObjectName(u"heading"_s);
            return heading;
        }});
        shown->showFailed(u"Сервер ответил кодом 503."_s);
        auto *heading = shown->findChild<QLabel *>(u"heading"_s);
        auto *message = shown->findChild<QLabel *>(u"error"_s);
        QVERIFY(heading->isVisible());
        // geometry() is relative to the parent, so this holds as a test of order only while
        // heading and message share one. bottom() is the last row inside the heading, so the
        // strict comparison also rules out an overlap.
        QVERIFY(heading->geometry().bottom() < message->geometry().top());
        shown->showContent();
        QVERIFY(!heading->isVisible());
    }

    void failureInItsOwnColour()
    {
        auto shown = page({.failedColor = Theme::kAccent});
        shown->showFailed(u"Нет связи."_s);
        // The colour is read from the WindowText role, the one a QLabel paints its text with. The
        // failure colour must not spill over to the hint, which stays secondary.
        QCOMPARE(shown->findChild<QLabel *>(u"error"_s)->palette().color(QPalette::WindowText),
                 Theme::kAccent);
        shown->showEmpty(u"Пусто."_s);
        QCOMPARE(shown->findChild<QLabel *>(u"emptyHint"_s)->palette().color(QPalette::WindowText),
                 Theme::kTextSecondary);
    }

    void failedAndEmptyShareOneLine()
    {
        // A shared name puts the failure and the hint in a single label, so neither default label
        // is made. Text, colour and the retry button must therefore be switched on each change
        // between the two states.
        auto shown =
            page({.failedColor = Theme::kAccent, .sharedName = u"message"_s, .retryText = u"Повторить"_s});
        auto *message = shown->findChild<QLabel *>(u"message"_s);
        QVERIFY(!shown->findChild<QLabel *>(u"error"_s));
        QVERIFY(!shown->findChild<QLabel *>(u"emptyHint"_s));
        auto *retry = shown->findChild<QPushButton *>(u"retry"_s);

        shown->showEmpty(u"Заявок пока нет."_s);
        QCOMPARE(shown->state(), State::Empty);
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), u"Заявок пока нет."_s);
        QCOMPARE(message->palette().color(QPalette::WindowText), Theme::kTextSecondary);
        QVERIFY(!retry->isVisible()); // the way out belongs to the failure only

        // The failure overwrites the label's text, so the page has to remember the hint apart from
        // the label for the showEmpty() without a text further down to bring it back.
        shown->showFailed(u"Нет связи."_s);
        QCOMPARE(shown->state(), State::Failed);
        QCOMPARE(message->text(), u"Нет связи."_s);
        QCOMPARE(message->palette().color(QPalette::WindowText), Theme::kAccent);
        QVERIFY(retry->isVisible());

        shown->showEmpty(); // back to the hint's own colour, with the hint set before
        QCOMPARE(message->text(), u"Заявок пока нет."_s);
        QCOMPARE(message->palette().color(QPalette::WindowText), Theme::kTextSecondary);
        shown->showContent();
        QVERIFY(!message->isVisible());
        QVERIFY(shown->content()->isVisible());
    }

    void lineInTheScreensLook()
    {
        // The line sets colour, size and wrapping for both states, but the failure colour takes
        // precedence while failed. Here the hint is kText, the failure kAccent, and the next hint
        // kText again.
        auto shown = page({.line = LoadStatePage::Line{.color = Theme::kText, .px = 13, .wrap = true},
                           .failedColor = Theme::kAccent,
                           .sharedName = u"message"_s});
        auto *message = shown->findChild<QLabel *>(u"message"_s);
        shown->showEmpty(u"Пусто."_s);
        QCOMPARE(message->font().pixelSize(), 13);
        QVERIFY(message->wordWrap());
        // Centring and plain text are not part of the line given above; they must hold whatever
        // look a screen passes.
        QCOMPARE(message->alignment(), Qt::AlignCenter);
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->palette().color(QPalette::WindowText), Theme::kText);
        shown->showFailed(u"Нет связи."_s);
        QCOMPARE(message->palette().color(QPalette::WindowText), Theme::kAccent);
        shown->showEmpty();
        QCOMPARE(message->palette().color(QPalette::WindowText), Theme::kText);
    }

    void ownPages()
    {
        QLabel *emptyPage = nullptr;
        QLabel *failedPage = nullptr;
        // The callbacks write to the local pointers by reference, so each must have run by the
        // time its page is checked below.
        auto shown = page({.failedPage =
                               [&](QWidget *parent) {
                                   failedPage = new QLabel(u"Не удалось загрузить"_s, parent);
                                   return failedPage;
                               },
                           .emptyPage =
                               [&](QWidget *parent) {
                                   emptyPage = new QLabel(u"Выберите проект"_s, parent);
                                   return emptyPage;
                               }});
        shown->showEmpty(u"ignored"_s); // the screen fills its own page
        QVERIFY(emptyPage->isVisible());
        QCOMPARE(emptyPage->text(), u"Выберите проект"_s);
        shown->showFailed();
        QVERIFY(failedPage->isVisible());
        // Own pages follow the same rule as the built-in ones: showing the failure hides the empty
        // page.
        QVERIFY(!emptyPage->isVisible());
        QVERIFY(!shown->findChild<QLabel *>(u"error"_s));
        QVERIFY(!shown->findChild<QLabel *>(u"emptyHint"_s));
    }

    void ownBusyIndicator()
    {
        auto shown = page({.busy = [](QWidget *parent) {
            auto *busy = new QLabel(u"…"_s, parent);
            busy->setObjectName(u"busy"_s);
            return busy;
        }});
        shown->showLoading();
        // The screen's own indicator takes the place of the Spinner, so none may exist, even
        // hidden.
        QVERIFY(!shown->findChild<Spinner *>());
        QVERIFY(shown->findChild<QLabel *>(u"busy"_s)->isVisible());
    }
};

QTEST_MAIN(TestLoadStatePage)
#include "tst_load_state_page.moc"
