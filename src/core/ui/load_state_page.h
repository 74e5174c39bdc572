#pragma once

#include "core/ui/read_state.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStackedWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The body of a screen that reads its data from the server: a spinner while the read runs, the failure (its
// message and, where the screen offers one, a retry button), a hint when there is nothing to show, or the
// content. A screen says which of the four it shows by one call; each keeps its own texts and looks through
// `Look`.
class LoadStatePage : public QStackedWidget
{
    Q_OBJECT

public:
    // The failure message and the empty hint as a centred line in a screen's colour and pixel size.
    struct Line
    {
        QColor color;
        int px = 14;
        bool wrap = false; // long texts break into lines within the page's width
    };
    struct Look
    {
        int spinnerSize = 32;
        // Shown instead of the spinner while loading (a screen's own progress indicator), when set.
        std::function<QWidget *(QWidget *parent)> busy;
        // Makes the failure message and the empty hint, which fill the page's width and centre their text; by
        // default the shared empty hint.
        std::function<QLabel *(QWidget *parent)> label;
        std::optional<Line> line; // that message as a plain line, when the screen builds no label of its own
        QColor failedColor;       // of the failure message, when it differs from the empty hint's
        QPixmap failedIcon;       // above the failure message, when set
        // Above the failure message instead of an icon (a screen's own heading), when set.
        std::function<QWidget *(QWidget *parent)> failedHeading;
        int iconGap = 0; // between that icon or heading and the message
        QString failedName = QStringLiteral("error");
        QString emptyName = QStringLiteral("emptyHint");
        // When set, the failure and the empty hint are one message line under this name (instead of the two
        // names above): a screen that tells both in the same place. The failure then shows in failedColor and
        // the hint in the line's own colour; what only the failure has (icon, heading, retry) hides for the
        // hint.
        QString sharedName;
        QString retryText; // no retry button when empty
        QIcon retryIcon;
        // Shown under the failure message instead of a retry button (a screen's own way out), when set.
        std::function<QWidget *(QWidget *parent)> failedAction;
        // A screen's own page for the failure or the empty state (say an icon, a title and a text that it
        // fills before it shows the state), instead of the message line and all that goes with it.
        std::function<QWidget *(QWidget *parent)> failedPage;
        std::function<QWidget *(QWidget *parent)> emptyPage;
    };
    enum class State { Loading, Failed, Empty, Content };

    LoadStatePage(QWidget *content, Look look, QWidget *parent = nullptr);

    // A null text keeps the message or hint set before (or the fixed one a screen set once); a screen's own
    // page takes no text.
    void showLoading();
    void showFailed(const QString &message = {});
    void showEmpty(const QString &hint = {});
    void showContent();
    // What a read leaves: the spinner while nothing is shown yet, the failure's words when nothing could be
    // shown, else the content (or the hint when `empty`), which a failed refresh keeps.
    void showRead(const ReadStatus &read, bool empty = false, const QString &hint = {});
    State state() const { return m_state; }
    QWidget *content() const { return m_pages[int(State::Content)]; }

signals:
    void retryRequested();

private:
    QWidget *buildFailed(const Look &look);
    void showState(State state);

    QWidget *m_pages[4] = {};
    State m_state = State::Loading;
    QLabel *m_failed = nullptr;
    QLabel *m_empty = nullptr;
    // Each state's text and look, kept apart because a shared line shows both in turn.
    QString m_failedText;
    QString m_emptyText;
    QColor m_failedColor; // invalid: the line keeps its own colour
    QColor m_emptyColor;
    QList<QWidget *> m_failedOnly; // icon, heading, retry or action: shown with the failure only
};
