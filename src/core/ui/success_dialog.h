#pragma once

#include <QColor>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/ui/card_dialog.h"
#include "core/ui/theme.h"

#include <optional>

// The optional parts of the success dialog.
struct SuccessOptions
{
    QString bigNumberLabel = QStringLiteral("Задача №");
    QString extraLine;
    QColor extraLineColor = Theme::kSuccess;
};

// The success dialog with a big number (a new task number, for example).
class QSuccessDialog : public CardDialog
{
    Q_OBJECT

public:
    QSuccessDialog(QWidget *parent, std::optional<qint64> number, const QString &text, const QString &title,
                   const SuccessOptions &options);

    // Shows the dialog modally over the screen's window and finishes when "Готово" closes it.
    static QCoro::Task<> success(QWidget *screen, std::optional<qint64> number, QString text, QString title,
                                 SuccessOptions options = {});

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
