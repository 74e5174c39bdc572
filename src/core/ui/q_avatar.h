#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A user's round picture: the uploaded one when the server has it, else the initials on a colour that always
// comes out the same for the same e-mail; optionally a dot telling whether the user is online.
class QAvatar : public QWidget
{
    Q_OBJECT

public:
    QAvatar(const QString &email, const QString &name, qreal size, bool showOnline,
            QWidget *parent = nullptr);

    static QString initials(const QString &name, const QString &email);
    static QColor backgroundColor(const QString &email);
    static qreal dotDiameter(qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_email;
    QString m_name;
    qreal m_size;
    bool m_showOnline;
};
