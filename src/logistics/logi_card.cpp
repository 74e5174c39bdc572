/*
 * Lays out and paints one row of the logistics list: a section title, a hint or a request card.
 * One function, layout(), serves measuring, clicks and painting: without a painter it only works
 * out the height and the link boxes, with one it also draws, so what can be clicked sits where it
 * is shown. For a card it walks from top to bottom, queues the drawing steps and runs them after
 * the background, whose height is known only at the end. overdue(), mayEdit() and links() decide
 * from the request and the context what the card says and offers. The only state kept between
 * calls is the set of fonts.
 */
#include "logistics/logi_card.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "logistics/logi_icons.h"
#include "shared/task_icons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The delivery colour of cards and map markers.
const QColor kDelivery{0xFF5B6270};
constexpr int kPad = 12;
constexpr int kGap = 4;
constexpr int kIcon = 14;

QFont fontOf(int pixelSize, int weight = QFont::Normal)
{
    // Starts from the application's font, so QApplication must exist before the first call.
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    // Every property counts as set, so the painter does not fill any from the view's own font: what was
    // measured for the layout is what gets drawn.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

// The whole pixels a text takes: rounding its width down would make the painter elide it.
int advanceOf(const QFont &font, const QString &text)
{
    // A text 57.2 pixels wide takes 58.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The card's fonts, made once: a layout runs for every row on every reload.
struct CardFonts
{
    QFont body = fontOf(13);
    QFont bold = fontOf(14, QFont::Bold);
    QFont small = fontOf(12);
    QFont smallBold = fontOf(12, QFont::Bold);
    QFont tag = fontOf(10, QFont::Bold);
    // Members are initialised in the order they are declared, so the metrics must stay below the
    // fonts they are built from.
    QFontMetrics bodyMetrics{body};
    QFontMetrics smallMetrics{small};
    QFontMetrics tagMetrics{tag};
};

const CardFonts &cardFonts()
{
    // Being local, the set is built on the first call and not before main(), when there is no
    // application font yet. A later change of that font does not reach it.
    static const CardFonts fonts;
    return fonts;
}

struct Fact
{
    QString text;
    QColor color;
    bool bold = false;
};

QList<Fact> factsOf(const LogiRequest &r, const LogiCardContext &context)
{
    const bool late = LogiCard::overdue(r, context);
    // The deadline is added without a condition, so the list is never empty and layout() can
    // reserve a line for the facts without checking.
    QList<Fact> facts{{u"срок "_s + _dmy(r.deadline), late ? Theme::kAccent : Theme::kTextSecondary, late}};
    if (!r.orderNo.isEmpty())
        facts.append({u"№ "_s + r.orderNo, Theme::kTextSecondary});
    if (!r.dept.isEmpty())
        facts.append({u"заказчик: "_s + r.dept, Theme::kTextSecondary});
    if (r.taskNum > 0)
        facts.append({u"задача №"_s + QString::number(r.taskNum), Theme::kTextSecondary});
    if (r.carried > 0)
        facts.append({u"перенесено ×"_s + QString::number(r.carried), Theme::kAccent, true});
    if (!r.hasPoint())
        facts.append({u"нет точки на карте"_s, Theme::kAccent, true});
    if (r.isDone() && !r.doneName.isEmpty())
        facts.append({u"отметил: "_s + r.doneName, Theme::kTextSecondary});
    return facts;
}

QPixmap linkIcon(LogiAction action, const QColor &color)
{
    // There is no default branch, so a compiler can warn when an action is added without an icon.
    // The empty pixmap below is only for a value outside the cases.
    switch (action) {
    case LogiAction::addToRoute:
        return logiPixmap(LogiIcon::route, color, kIcon);
    case LogiAction::mark:
        return taskPixmap(TaskIcon::check, color, kIcon);
    case LogiAction::up:
        return logiPixmap(LogiIcon::up, color, kIcon);
    case LogiAction::down:
        return logiPixmap(LogiIcon::down, color, kIcon);
    case LogiAction::remove:
        return logiPixmap(LogiIcon::remove, color, kIcon);
    case LogiAction::unmark:
        return logiPixmap(LogiIcon::undo, color, kIcon);
    case LogiAction::place:
        return logiPixmap(LogiIcon::place, color, kIcon);
    case LogiAction::edit:
        return taskPixmap(TaskIcon::pencil, color, kIcon);
    case LogiAction::cancel:
        return logiPixmap(LogiIcon::block, color, kIcon);
    }
    return {};
}

QString tipOf(LogiAction action)
{
    switch (action) {
    case LogiAction::up:
        return u"Выше"_s;
    case LogiAction::down:
        return u"Ниже"_s;
    case LogiAction::remove:
        return u"Убрать из маршрута в пул"_s;
    case LogiAction::place:
        return u"Поставить точку на карте вручную"_s;
    case LogiAction::edit:
        return u"Изменить"_s;
    case LogiAction::cancel:
        return u"Отозвать заявку"_s;
    // The actions that end here, addToRoute, mark and unmark, carry a written label in links(). A
    // tip is needed for those that can appear as a bare icon.
    default:
        return {};
    }
}

// Flows items of the given widths from left to right inside [left, right], starting a new line when one does
// not fit; answers each item's top-left and the total height.
struct Flow
{
    int left;
    int right;
    int lineHeight;
    int x;
    int y;
    int spacing;

    QPoint place(int width)
    {
        // The first test keeps an item wider than the whole line from leaving an empty line above
        // itself: at the line's start it is placed anyway. With left 12, right 212 and spacing 12,
        // a width of 120 goes to 12 and moves x to 144; a width of 90 would then end at 234, so it
        // wraps to 12 on the next line.
        if (x > left && x + width > right) {
            x = left;
            y += lineHeight + 4;
        }
        const QPoint at(x, y);
        x += width + spacing;
        return at;
    }
    // Counts a full line even when nothing was placed, so a caller with possibly no items must
    // check that first.
    int bottom() const { return y + lineHeight; }
};

void paintTitle(QPainter *painter, const QRect &rect, const QString &text)
{
    if (!painter)
        return;
    painter->setFont(fontOf(11, QFont::DemiBold));
    painter->setPen(Theme::kTextSecondary);
    drawCellText(*painter, rect.adjusted(2, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom, text);
}

} // namespace

namespace LogiCard {

QColor kindColor(const LogiRequest &request)
{
    // Done wins over the kind: a finished delivery and a finished pickup look the same.
    if (request.isDone())
        return Theme::kTextSecondary;
    return request.isDelivery() ? kDelivery : Theme::kAccent;
}

bool overdue(const LogiRequest &request, const LogiCardContext &context)
{
    // The dates are compared as text, which is right only while both are written so that text
    // order is date order, such as year-month-day. A deadline equal to today is not late, and an
    // empty date on either side means not late.
    return !request.isDone() && !request.deadline.isEmpty() && !context.today.isEmpty() &&
           request.deadline < context.today;
}

bool mayEdit(const LogiRequest &request, const LogiCardContext &context)
{
    if (request.isDone())
        return false;
    if (context.logist)
        return true;
    // Someone who is not a logist needs both: the request still in the pool, and being its creator
    // or the assignee of its task. Any other status takes editing and cancelling away from them,
    // while a logist keeps both until the request is done. Letter case in the addresses does not
    // matter.
    return request.status == u"pool" &&
           (request.createdBy.compare(context.actor, Qt::CaseInsensitive) == 0 ||
            request.taskAssignee.compare(context.actor, Qt::CaseInsensitive) == 0);
}

QList<std::pair<LogiAction, QString>> links(const LogiRow &row, const LogiCardContext &context)
{
    const LogiRequest &r = row.request;
    QList<std::pair<LogiAction, QString>> list;
    // The order of appending is the order on the card. An open request in the route gives a logist
    // seven links: mark, up, down, remove, place, edit, cancel. A done one gives a logist only
    // unmark and others nothing.
    const bool logist = context.logist;
    if (logist && !row.inRoute && !r.isDone())
        list.append({LogiAction::addToRoute, u"В маршрут на "_s + _dm(context.date)});
    if (logist && row.inRoute && !r.isDone()) {
        list.append({LogiAction::mark, r.isDelivery() ? u"Доставлено"_s : u"Груз забран"_s});
        list.append({LogiAction::up, QString()});
        list.append({LogiAction::down, QString()});
        list.append({LogiAction::remove, QString()});
    }
    if (logist && r.isDone())
        list.append({LogiAction::unmark, u"Снять отметку"_s});
    // Once there is a point, the label is dropped and the icon alone stays, explained by its tip.
    if (logist && !r.isDone())
        list.append({LogiAction::place, r.hasPoint() ? QString() : u"Поставить на карте"_s});
    if (mayEdit(r, context)) {
        list.append({LogiAction::edit, QString()});
        list.append({LogiAction::cancel, QString()});
    }
    return list;
}

LogiCardLayout layout(QPainter *painter, const QRect &rect, const LogiRow &row,
                      const LogiCardContext &context)
{
    // Only the left, top and width of `rect` are used, so a caller that wants the height may pass
    // any height. Link boxes come out in the coordinates of `rect`, so a click must be tested
    // against a layout made with the rectangle that was painted.
    LogiCardLayout result;
    if (row.kind == LogiRow::title) {
        result.height = 34;
        paintTitle(painter, QRect(rect.left(), rect.top(), rect.width(), 34), row.text);
        return result;
    }
    const CardFonts &fonts = cardFonts();
    const QFont &body = fonts.body;
    const QFontMetrics &bodyMetrics = fonts.bodyMetrics;
    if (row.kind == LogiRow::hint) {
        // The box is far taller than a hint is expected to be, so the text wraps by width alone
        // and `used` tells the real height.
        const QRect box(rect.left() + 2, rect.top(), rect.width() - 4, 2000);
        const QRect used = bodyMetrics.boundingRect(box, Qt::TextWordWrap, row.text);
        result.height = used.height() + 10;
        if (painter) {
            painter->setFont(body);
            painter->setPen(Theme::kTextSecondary);
            drawCellText(*painter, box, Qt::TextWordWrap, row.text);
        }
        return result;
    }

    const LogiRequest &r = row.request;
    // Four pixels are left free above and below, so the cards of two adjoining rows stand 8 apart.
    // The lower four are added back to the height at the end.
    const QRect card = rect.adjusted(0, 4, 0, -4);
    const int left = card.left() + kPad;
    const int right = card.right() - kPad;
    const int width = right - left;
    int y = card.top() + kPad;
    const QColor color = kindColor(r);
    const QFont &bold = fonts.bold;
    const QFont &small = fonts.small;
    const QFont &smallBold = fonts.smallBold;
    const QFont &tag = fonts.tag;
    const QFontMetrics &smallMetrics = fonts.smallMetrics;
    // The layout alone (a size or a click) records nothing to paint.
    QList<std::function<void()>> paints;
    // Steps are queued because the card's background must lie under them and its height is not
    // known yet. Each step must capture by value: it runs after x and y have moved on, and
    // captured by reference it would draw at their last position.
    const auto paint = [&paints, painter](auto &&step) {
        if (painter)
            paints.append(std::function<void()>(std::forward<decltype(step)>(step)));
    };

    // Head: number, kind tag, company, done check.
    int x = left;
    const int headHeight = 22;
    if (row.inRoute) {
        const QRect circle(x, y, headHeight, headHeight);
        paint([=] {
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawEllipse(circle);
            painter->setPen(Theme::kText);
            painter->setFont(fontOf(11, QFont::Bold));
            drawCellText(*painter, circle, Qt::AlignCenter, QString::number(row.num));
        });
        // In the route the tag starts 30 pixels further right, 22 for the circle and 8 for the
        // gap.
        x += headHeight + 8;
    }
    const QString tagText = r.isDelivery() ? u"ДОСТАВКА"_s : u"ЗАБОР"_s;
    const int tagWidth = fonts.tagMetrics.horizontalAdvance(tagText) + 12;
    const QRect tagRect(x, y + 2, tagWidth, headHeight - 4);
    paint([=] {
        QColor fill = color;
        fill.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(tagRect, 4, 4);
        painter->setPen(color);
        painter->setFont(tag);
        drawCellText(*painter, tagRect, Qt::AlignCenter, tagText);
    });
    x += tagWidth + 8;
    // The 16-pixel check is drawn flush with the right edge; taking 20 from the company's width
    // leaves 4 between them.
    const int checkWidth = r.isDone() ? 20 : 0;
    const QRect companyRect(x, y, right - x - checkWidth, headHeight);
    paint([=] {
        painter->setFont(bold);
        painter->setPen(Theme::kText);
        drawCellText(*painter, companyRect, Qt::AlignLeft | Qt::AlignVCenter, r.company);
        if (r.isDone())
            painter->drawPixmap(right - 16, y + 3, taskPixmap(TaskIcon::check, Theme::kSuccess, 16));
    });
    y += headHeight + 6;

    const auto line = [&](const QString &text, const QFont &font, const QColor &pen) {
        const QRect box(left, y, width, QFontMetrics(font).height());
        // The position moves on before the painter is looked at, so measuring and painting give
        // the same height. The step below copies the text, which it needs to, since callers pass
        // temporaries that are gone when it runs.
        y += box.height() + 3;
        if (!painter)
            return;
        paint([=] {
            painter->setFont(font);
            painter->setPen(pen);
            drawCellText(*painter, box, Qt::AlignLeft | Qt::AlignVCenter, text);
        });
    };
    line(isolated(r.address), body, Theme::kText);
    line(QStringList{isolated(r.contact), isolated(r.phone)}.join(u" · "_s), small, Theme::kTextSecondary);
    if (!r.setterName.isEmpty())
        line(u"Постановщик: "_s + isolated(r.setterName), small, Theme::kTextSecondary);
    if (!r.comment.isEmpty()) {
        const QRect textBox(left + 8, y + 6, width - 16, 2000);
        const QRect used = smallMetrics.boundingRect(textBox, Qt::TextWordWrap, r.comment);
        // A long comment is cut to four lines so that one request cannot fill the list. With a
        // line spacing of 15, ten lines measure about 150 but take 60, and the frame around them
        // is 72 high.
        const int textHeight = std::min(used.height(), smallMetrics.lineSpacing() * 4);
        const QRect frame(left, y + 2, width, textHeight + 12);
        paint([=] {
            painter->setPen(Theme::kBorder);
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(frame, 6, 6);
            painter->setFont(small);
            painter->setPen(Theme::kText);
            drawCellText(*painter, QRect(textBox.topLeft(), QSize(textBox.width(), textHeight)),
                         Qt::TextWordWrap, isolated(r.comment));
        });
        y += frame.height() + 6;
    }

    // Facts.
    Flow facts{left, right, smallMetrics.height(), left, y + 2, 12};
    for (const Fact &fact : factsOf(r, context)) {
        const QFont font = fact.bold ? smallBold : small;
        // A fact wider than the card gets the full width and a line of its own, and does not run
        // past the edge.
        const int w = std::min(advanceOf(font, fact.text), width);
        const QRect box(facts.place(w), QSize(w, smallMetrics.height()));
        paint([=] {
            painter->setFont(font);
            painter->setPen(fact.color);
            drawCellText(*painter, box, Qt::AlignLeft | Qt::AlignVCenter, fact.text);
        });
    }
    y = facts.bottom() + 6;

    // Action links.
    const auto actions = links(row, context);
    // Without links no space is taken; an empty Flow would still count one line of 20.
    if (!actions.isEmpty()) {
        Flow flow{left, right, 20, left, y + 2, 14};
        for (const auto &[action, label] : actions) {
            const bool strong = action == LogiAction::mark;
            const QFont font = strong ? smallBold : small;
            // A bare icon is 14 wide; with a label 50 wide the box is 68, including the 4 between
            // icon and text.
            const int textWidth = label.isEmpty() ? 0 : advanceOf(font, label) + 4;
            const int w = kIcon + textWidth;
            const QRect box(flow.place(w), QSize(w, 20));
            // The box is recorded without a painter too, as clicks need it, and also while
            // context.busy is set. Busy only changes the colour, so a caller that wants clicks
            // ignored meanwhile has to check it.
            result.links.append({action, box, tipOf(action)});
            const QColor pen =
                context.busy ? Theme::kBorder : (strong ? Theme::kSuccess : Theme::kTextSecondary);
            paint([=] {
                painter->drawPixmap(box.left(), box.top() + 3, linkIcon(action, pen));
                if (!label.isEmpty()) {
                    painter->setFont(font);
                    painter->setPen(pen);
                    drawCellText(*painter, box.adjusted(kIcon + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 label);
                }
            });
        }
        y = flow.bottom() + 4;
    }
    // The blocks above already left 4 or 6 pixels, so less than a full kPad is added. With
    // rect.top() at 100 and y ending at 250, the frame runs from 104 for 146 pixels and the row is
    // 154 high: the frame and 4 on either side.
    y += kPad - 4;
    result.height = y - rect.top() + 4;

    if (painter) {
        const QRect frame(card.left(), card.top(), card.width(), y - card.top());
        // Zero in pickFor means that no request is being placed, so a request with id 0 is not
        // outlined by mistake.
        const bool picking = context.pickFor != 0 && context.pickFor == r.id;
        QPainterPath path;
        // The half-pixel inset puts the centre of a one-pixel pen in the middle of a pixel; on
        // whole coordinates antialiasing would smear the border over two.
        path.addRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, Theme::kSurface);
        painter->setPen(QPen(picking ? Theme::kAccent : Theme::kBorder, picking ? 2 : 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        // Runs last, since the fill above would cover anything drawn before it.
        for (const auto &paint : paints)
            paint();
    }
    return result;
}

} // namespace LogiCard
