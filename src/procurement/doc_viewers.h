#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QPlainTextEdit;

// The viewers of the documents panel, one per file kind, and the explanation with a download button that
// stands in for a file the panel cannot show.
namespace DocViewers {

using Download = std::function<void()>;

// A large file icon, the text centred (one or two lines) and the red "Скачать файл".
QWidget *stub(const QString &text, Download onDownload, QWidget *parent);
// The document in the program's PDF view, or the stub when the bytes are no PDF.
QWidget *pdf(const QByteArray &bytes, Download onDownload, QWidget *parent);
// The picture fitted to the area, with pan and zoom from 0.5 to 6 times, or the stub when the bytes are no
// picture.
QWidget *picture(const QByteArray &bytes, Download onDownload, QWidget *parent);

} // namespace DocViewers

// A Word document's text, selectable, at 14 px; read on a worker. A file it cannot read (an old .doc, a
// damaged one) shows the stub with the unreadable text.
class DocxView : public QWidget
{
    Q_OBJECT

public:
    DocxView(const QByteArray &bytes, const QString &unreadable, DocViewers::Download onDownload,
             QWidget *parent = nullptr);

    // The paragraphs shown; nothing while reading or when the file could not be read.
    std::optional<QStringList> paragraphs() const { return m_paragraphs; }
    QPlainTextEdit *text() const { return m_text; }

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void readEnd();

private:
    QCoro::Task<> read(QByteArray bytes);
    // The line above a document shown only in part.
    static QString cutNotice(qsizetype paragraphs);

    QString m_unreadable;
    DocViewers::Download m_onDownload;
    bool m_ended = false;
    std::optional<QStringList> m_paragraphs;
    QPlainTextEdit *m_text = nullptr;
};
