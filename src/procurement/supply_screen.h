#pragma once

#include "core/ui/placeholder_screen.h"

// The payment grid in one of its modes (the plan when approval, payments and list mode are all off)
// (placeholder until the screen is built).
class SupplyScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    SupplyScreen(const QString &email, bool manage, bool secondFlag, bool approvalMode, bool paymentsMode,
                 bool listMode, const QString &title = QStringLiteral("Счета на согласовании"),
                 const QString &listKind = QStringLiteral("finance"), QWidget *parent = nullptr)
        : PlaceholderScreen(title, parent), email(email), manage(manage), secondFlag(secondFlag),
          approvalMode(approvalMode), paymentsMode(paymentsMode), listMode(listMode), title(title),
          listKind(listKind)
    {}

    const QString email;
    const bool manage;
    const bool secondFlag;
    const bool approvalMode;
    const bool paymentsMode;
    const bool listMode;
    const QString title;
    const QString listKind;
};
