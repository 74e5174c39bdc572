#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// Takes a hand signature: maximises the main window, covers it with a white writing field under what is being
// signed, and completes with the PNG of the signed sheet, or nothing when the user cancelled.
QCoro::Task<std::optional<QByteArray>> askSignature(QWidget *context, const QStringList &lines,
                                                    const QString &title);

namespace Signature {

// One pen stroke: positions relative to the top-left corner of the writing field, in the order taken.
struct Stroke
{
    QList<QPointF> points;
};

// The signed sheet as PNG: title, lines and "Дата: <now>" above a rule, the strokes under it as they were on
// a field of `field` logical pixels. The head takes at least 120 units and grows with long texts, so the
// whole field always fits under the rule. Nothing when the image cannot be encoded.
std::optional<QByteArray> renderSheet(const QString &title, const QStringList &lines,
                                      const QList<Stroke> &strokes, const QSizeF &field,
                                      const QDateTime &now = QDateTime::currentDateTime());

} // namespace Signature
