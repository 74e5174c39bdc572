#pragma once

#include "shared/print/print_kind.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextEdit;

// The pieces every chat view of the program shares: attachments, day separators, the emoji button and the
// download of a chat file.

// "  .PDF " gives "pdf".
inline QString normExt(const QString &ext)
{
    return normalizedPrintExt(ext);
}
// "" below 1 byte; "1023 Б", "2 КБ", "5.2 МБ".
QString fmtFileSize(qint64 bytes);
namespace chat {
// Text after the last "." of a name; "" without one or when the name ends with it.
QString _extOf(const QString &name);
// The name with ".<ext>" added unless it already ends so (any case) or ext is empty.
QString _withExt(const QString &name, const QString &ext);
} // namespace chat

// Downloads url, asks where to save it and writes it there, reporting by toast while context lives.
QCoro::Task<> downloadFileWithDialog(QWidget *context, QString ext, QString name, QString url);

// The emoji a chat input offers, in their order.
const QStringList &chatEmoji();
// How every chat input takes a picked emoji: in place of the selection, at the caret, or at the end of a
// field that was never focused; the caret then stands after it.
void insertEmoji(QLineEdit *field, const QString &emoji);
void insertEmoji(QPlainTextEdit *field, const QString &emoji);
void insertEmoji(QTextEdit *field, const QString &emoji);

// One attached file inside a message bubble: an image preview, a PDF thumbnail or a file row.
class ChatAttachment : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { image, pdf, drawing, file };

    ChatAttachment(const QString &url, const QString &fileName, const QString &fileExt, qint64 fileSize,
                   QWidget *parent = nullptr);

    static Kind kindOf(const QString &fileExt);
    // The file row's meta line: "PDF · 2 КБ".
    static QString metaText(const QString &fileExt, qint64 fileSize);

    Kind kind() const { return m_kind; }
    // Opens what a click opens: the viewer, the drawing or the download.
    void activate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *preview();
    QWidget *fileRow();

    QString m_url;
    QString m_fileName;
    QString m_fileExt;
    qint64 m_fileSize;
    Kind m_kind;
    QWidget *m_clickArea = nullptr; // the preview or the whole file row
};

// The line with the day's label between messages of different days.
class ChatDaySeparator : public QWidget
{
    Q_OBJECT

public:
    explicit ChatDaySeparator(qint64 atMs, QWidget *parent = nullptr);
};

// The smiley button of a chat input: a popup of the emoji; the pick goes to onPick, never to a field.
class EmojiButton : public QWidget
{
    Q_OBJECT

public:
    EmojiButton(std::function<void(const QString &)> onPick, int iconSize, QWidget *parent = nullptr);

    // The popup as it would open (tests pick from it).
    QWidget *popupContent() const;

private:
    std::function<void(const QString &)> m_onPick;
    QMenu *m_menu = nullptr;
    QWidget *m_content = nullptr;
};
