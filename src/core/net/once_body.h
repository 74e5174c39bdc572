#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPointer>

// A request body the transport can read once and never rewind. Qt's HTTP channel sends a request again when
// its connection closes before the answer begins, rewinding the body to do so; this body refuses the rewind,
// so the request ends as a failure with no answer instead of reaching the server a second time. A request
// without content carries an empty one for the same reason.
class OnceBody : public QIODevice
{
public:
    // The bytes themselves.
    explicit OnceBody(QByteArray bytes, QObject *parent = nullptr);
    // What is left of an open file-like device, read as it goes out; the source must outlive the request.
    explicit OnceBody(QIODevice *source, QObject *parent = nullptr);

    qint64 size() const override { return m_length; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    QPointer<QIODevice> m_source;
    bool m_streams = false; // reads from m_source; a source gone before the end is an error, not the bytes
    qint64 m_length = 0;
    qint64 m_sent = 0;
};
