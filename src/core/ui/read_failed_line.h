#pragma once

#include <QWidget>

class QLabel;

// A line that says a read failed, in the words given, with «Повторить» beside them: where a screen keeps the
// rest of what it shows (a hub's tiles, a form's fields) and the failure takes one line. Hidden until a
// failure is said.
class ReadFailedLine : public QWidget
{
    Q_OBJECT

public:
    // `name` names the line and, with "Text" after it, its text; `retryName` names its button.
    explicit ReadFailedLine(QWidget *parent = nullptr, const QString &name = QStringLiteral("readFailed"),
                            const QString &retryName = QStringLiteral("retry"));

    void say(const QString &words);
    QString words() const;

Q_SIGNALS:
    // «Повторить» was pressed: the line has hidden itself and the screen reads again.
    void retryRequested();

private:
    QLabel *m_text;
};
