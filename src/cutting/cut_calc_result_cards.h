#pragma once

#include "cutting/nest_records.h"

#include <QHash>
#include <QList>

#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// What the result cards ask of the screen.
struct CutCalcActions
{
    std::function<void(const QString &text, const QString &label)> copy;
    std::function<void(bool save)> report;
    // The layouts at these positions of the result, under the file name's group name.
    std::function<void(const QList<int> &indexes, const QString &name, bool save)> layouts;
    std::function<void(int index)> openSheet;
    std::function<QString()> metalText;
    std::function<QString()> timeText;
};

// The cards of one result, added to `column` in order: metal, time, warnings (only with warnings), layouts.
struct CutCalcResultCards
{
    QList<QWidget *> cards;
    QList<QPushButton *> actions; // every card action, disabled while a PDF is built
    QWidget *pdfProgress = nullptr;
};

CutCalcResultCards buildResultCards(const NestingResult &result, const QHash<QString, DxfGeometry> &geoms,
                                    const CutCalcActions &actions, QWidget *parent);
