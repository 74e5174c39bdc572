#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <QCoro/QCoroTask>

class Spinner;

// The first page of a PDF attachment in a chat bubble: a white box with the page, a "PDF" badge, a dark
// cover with a spinner until it is ready, and a framed PDF sign when it cannot be made (or takes over 20 s).
// The document is fetched when the thumbnail is first drawn; the rendered page is kept per link for the
// process, so a bubble built again shows it at once. Clicks go to the attachment around it.
class PdfThumb : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };

    PdfThumb(const QString &url, int width, int height, QWidget *parent = nullptr);

    State state() const { return m_state; }

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Forgets every rendered page.
    static void clearCache();
    QCoro::Task<> load();
    void settle(State state);

    QString m_url;
    QImage m_page;
    State m_state = State::loading;
    bool m_started = false;
    QTimer m_giveUp;
    Spinner *m_spinner = nullptr;
};
