#pragma once

#include <QColor>
#include <QStackedWidget>

class QLabel;
class QScrollArea;

// The body of an HR card screen: the progress bar of the first load, a centred message (a failure in red,
// "not found" in grey) or the scrolling content, rebuilt on each load where the reader left it.
class HrCardBody : public QStackedWidget
{
    Q_OBJECT

public:
    explicit HrCardBody(QWidget *parent = nullptr);

    void showProgress();
    void showMessage(const QString &text, const QColor &color);
    // Replaces the content, keeping the scroll position.
    void showContent(QWidget *content);

private:
    QWidget *m_progress = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
};
