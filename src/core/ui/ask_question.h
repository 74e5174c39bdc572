#pragma once

#include <QColor>
#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

// A modal question over the window of `screen`: the title in bold, the text in grey (its line breaks kept),
// the declining button and the confirming one in red. True only when the confirming button was pressed;
// the other button, Escape or closing the dialog give false. It opens with the focus on the confirming
// button, so Enter answers yes.
QCoro::Task<bool> askQuestion(QWidget *screen, QString title, QString text, QString confirmLabel,
                              QString cancelLabel = QStringLiteral("Отмена"));

// The same question before a step that deletes or wipes what is there: it opens with the focus on the
// declining button, so an Enter pressed out of habit keeps everything.
QCoro::Task<bool> askBeforeWiping(QWidget *screen, QString title, QString text, QString confirmLabel,
                                  QString cancelLabel = QStringLiteral("Отмена"));

// A modal notice over the window of `screen`: the title in bold in `titleColor`, the text in grey (its line
// breaks kept) and one button, in focus, that closes it. Completes when it is closed.
QCoro::Task<> tellNotice(QWidget *screen, QString title, QString text, QString buttonLabel,
                         QColor titleColor);
