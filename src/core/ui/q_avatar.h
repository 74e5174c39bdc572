#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class ObservableInt;
class QPainter;

// A user's round picture: the uploaded one when the server has it, else the initials on a colour that always
// comes out the same for the same e-mail; optionally a dot telling whether the user is online.
class QAvatar : public QWidget
{
    Q_OBJECT

public:
    QAvatar(const QString &email, const QString &name, qreal size, bool showOnline,
            QWidget *parent = nullptr);

    // The same picture painted with its top left at topLeft (list delegates that keep no widget per row).
    static void paint(QPainter &painter, const QPointF &topLeft, const QString &email, const QString &name,
                      qreal size, bool showOnline);
    // A picture by link from the process-wide cache: null while it loads (asked for once) or when it failed.
    static QPixmap picture(const QString &url);
    // Moves each time a picture arrives in that cache.
    static ObservableInt &picturesArrived();

    struct TestSeam; // defined by the tests alone

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QString initials(const QString &name, const QString &email);
    static QColor backgroundColor(const QString &email);
    static qreal dotDiameter(qreal size);

    QString m_email;
    QString m_name;
    qreal m_size;
    bool m_showOnline;
};
