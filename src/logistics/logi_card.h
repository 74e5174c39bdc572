#pragma once

#include "logistics/logi_records.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

// What a card's action link does.
enum class LogiAction { addToRoute, mark, up, down, remove, unmark, place, edit, cancel };

// One entry of the day's list: a section title, a grey hint or a request card.
struct LogiRow
{
    enum Kind { title, hint, card } kind = card;
    QString text; // title and hint
    LogiRequest request;
    bool inRoute = false;
    int num = 0; // route cards: the number shown

    bool operator==(const LogiRow &) const = default;
};

// What the acting user and the screen's state make of every card.
struct LogiCardContext
{
    QString actor;
    QString today; // "" without a day
    QString date;  // the shown day
    bool logist = false;
    bool busy = false;
    qint64 pickFor = 0;

    bool operator==(const LogiCardContext &) const = default;
};

struct LogiLink
{
    LogiAction action;
    QRect rect;
    QString tip;
};

struct LogiCardLayout
{
    int height = 0;
    QList<LogiLink> links;
};

namespace LogiCard {

// A request's colour on cards and map markers: grey when done, else red for a pickup, grey-blue for a
// delivery.
QColor kindColor(const LogiRequest &request);
bool overdue(const LogiRequest &request, const LogiCardContext &context);
bool mayEdit(const LogiRequest &request, const LogiCardContext &context);
// The links a card offers, in their order, with their labels ("" for an icon alone).
QList<std::pair<LogiAction, QString>> links(const LogiRow &row, const LogiCardContext &context);
// Lays the row out in `rect` (only its width and left edge matter when painter is null) and paints it
// when a painter is given.
LogiCardLayout layout(QPainter *painter, const QRect &rect, const LogiRow &row,
                      const LogiCardContext &context);

} // namespace LogiCard
