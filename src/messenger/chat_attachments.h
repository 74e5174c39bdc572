#pragma once

#include "shared/chat/emoji_picker.h"
#include "shared/print/print_kind.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QMenu;
class QPlainTextEdit;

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
QString extOf(const QString &name);
// The name with ".<ext>" added unless it already ends so (any case) or ext is empty.
QString withExt(const QString &name, const QString &ext);
} // namespace chat

// Downloads url, asks where to save it and writes it there, reporting by toast while context lives.
QCoro::Task<> downloadFileWithDialog(QWidget *context, QString ext, QString name, QString url);

// One attached file inside a message bubble: an image preview, a PDF thumbnail or a file row.
class ChatAttachment : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { image, pdf, drawing, file };

    ChatAttachment(const QString &url, const QString &fileName, const QString &fileExt, qint64 fileSize,
                   QWidget *parent = nullptr);

    static Kind kindOf(const QString &fileExt);

    Kind kind() const { return m_kind; }
    // Opens what a click opens: the viewer, the drawing or the download.
    void activate();

    struct TestSeam; // defined by the tests alone

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The file row's meta line: "PDF · 2 КБ".
    static QString metaText(const QString &fileExt, qint64 fileSize);
    QWidget *preview();
    QWidget *fileRow();

    QString m_url;
    QString m_fileName;
    QString m_fileExt;
    qint64 m_fileSize;
    Kind m_kind;
    QWidget *m_clickArea = nullptr; // the preview or the whole file row
};
