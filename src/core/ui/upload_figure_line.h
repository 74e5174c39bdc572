#pragma once

#include "core/net/api_base.h"

#include <QLabel>

// A grey line over a chat's input that tells how much of a long attachment has gone:
// "Отправляю «смета.pdf»… 37 %". It shows only while a file of kUploadFigureFrom or more goes up.
class UploadFigureLine : public QLabel
{
    Q_OBJECT

public:
    explicit UploadFigureLine(QWidget *parent = nullptr);

    // The progress to hand to the upload of that file; for a smaller file none, and the line stays hidden.
    Api::Progress track(const QString &name, qint64 bytes);
    // The upload ended, whichever way.
    void finish();

private:
    QString m_name;
};

// line->track when there is a line, else no progress.
Api::Progress trackUpload(UploadFigureLine *line, const QString &name, qint64 bytes);
