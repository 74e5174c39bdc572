#pragma once

#include "core/ui/card_dialog.h"
#include "hr/hr_staff_api.h"

#include <QCoro/QCoroTask>

#include <optional>

class QPlainTextEdit;

// Shows what an official-employment request will take from the card and asks for an optional note. A card
// without a name or a position can only go back.
class HrOformDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit HrOformDialog(const HrEmployee &employee, QWidget *parent = nullptr);

    // "ФИО", "должность": what the card lacks for a request.
    static QStringList missing(const HrEmployee &employee);
    QString note() const;

    // The trimmed note once "Отправить заявку" was pressed; nothing after "Назад" or closing.
    static QCoro::Task<std::optional<QString>> ask(QWidget *screen, HrEmployee employee);

private:
    QPlainTextEdit *m_note = nullptr;
};
