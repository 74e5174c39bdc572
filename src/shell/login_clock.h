#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace LoginParts {

// What the clock shows for a moment: two-digit hours, minutes and seconds and the Russian date line
// ("понедельник, 7 марта 2026").
struct ClockTexts
{
    QString hours;
    QString minutes;
    QString seconds;
    QString date;
};
ClockTexts clockTexts(const QDateTime &moment);
QString clockDateText(const QDate &date);

// The live clock above the login form: a rounded card with the local time, read every second, and the date.
class LiveClock : public QWidget
{
    Q_OBJECT

public:
    explicit LiveClock(QWidget *parent = nullptr);

    void showMoment(const QDateTime &moment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_hours;
    QLabel *m_minutes;
    QLabel *m_seconds;
    QLabel *m_date;
    QTimer m_timer;
};

} // namespace LoginParts
