/*
 * Names the file being sent and adds the percentage as bytes go out. track() shows the line and
 * returns the callback that rewrites it; finish() clears the name and hides the line, after which
 * a late call of that callback changes nothing.
 */
#include "core/ui/upload_figure_line.h"

#include "core/ui/label_style.h"
#include "core/ui/theme.h"
#include "core/ui/upload_percent.h"

#include <QPointer>

using namespace Qt::StringLiterals;

UploadFigureLine::UploadFigureLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(u"uploadFigure"_s);
    setTextFormat(Qt::PlainText);
    setFont(Theme::bodyFont(12));
    setTextColor(this, Theme::kTextSecondary);
    // A long file name is cut by the chat's width rather than widening the chat.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hide();
}

Api::Progress UploadFigureLine::track(const QString &name, qint64 bytes)
{
    // A small file also takes down the line an earlier one left showing.
    if (bytes < kUploadFigureFrom) {
        finish();
        return {};
    }
    m_name = name;
    setText(u"Отправляю «"_s + name + u"»…"_s);
    show();
    // The callback may outlast the label or its turn: the QPointer covers a deleted label, the
    // name a newer file, the hidden check an ended upload.
    return [self = QPointer(this), name](qint64 sent, qint64 total) {
        const QString figure = uploadPercent(sent, total);
        if (!self || self->m_name != name || self->isHidden() || figure.isEmpty())
            return;
        self->setText(u"Отправляю «"_s + name + u"»…"_s + figure);
    };
}

Api::Progress trackUpload(UploadFigureLine *line, const QString &name, qint64 bytes)
{
    return line ? line->track(name, bytes) : Api::Progress{};
}

void UploadFigureLine::finish()
{
    m_name.clear();
    hide();
}
