#pragma once

#include "core/ui/card_dialog.h"
#include "core/ui/theme.h"

#include <QColor>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPlainTextEdit;

// The one HR dialog that asks why something is sent back (a time sheet, a hiring request, a memo). The reason
// comes back trimmed and at least three characters long. A shorter one keeps the dialog open: with a
// short-reason message that message shows under the field, without one the button simply does nothing.
class ReasonDialog : public CardDialog
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString text; // grey, above the field
        QString hint; // the field's placeholder
        int lines = 3;
        QString confirmLabel = QStringLiteral("Подтвердить");
        QString shortMessage;
        QColor shortColor = Theme::kAccent;
    };

    static constexpr int kShortest = 3;

    explicit ReasonDialog(Options options, QWidget *parent = nullptr);

    // The trimmed reason once the dialog was confirmed.
    QString reason() const;
    QString message() const;

    // Opens the dialog over `screen`; the reason, or nothing after "Отмена" or closing it.
    static QCoro::Task<std::optional<QString>> ask(QWidget *screen, Options options);

private:
    void confirm();

    const Options m_options;
    QPlainTextEdit *m_field = nullptr;
    QLabel *m_message = nullptr;
};
