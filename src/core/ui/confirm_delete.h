#pragma once

#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

struct ConfirmDeleteOptions
{
    QString extra;
    bool permanent = true;
    QString confirmText = QStringLiteral("Удалить"); // the confirming button
};

// The body of the deletion question: the text, then extra and the permanence sentence, each after a blank
// line.
QString confirmDeleteBody(const QString &text, const ConfirmDeleteOptions &options);

// Asks before a deletion; true only when the user chose "Удалить" (Escape or closing the dialog is false).
QCoro::Task<bool> confirmDelete(QWidget *screen, QString title, QString text,
                                ConfirmDeleteOptions options = {});
