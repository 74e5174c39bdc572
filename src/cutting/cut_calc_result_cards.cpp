/*
 * Turns a finished nesting result into cards: metal needed, cutting time, warnings if there are
 * any, and the layouts grouped with their tiles. Each builder makes its card, connects the buttons
 * to the caller's CutCalcActions and, where it has buttons, adds them to the shared
 * CutCalcResultCards. Layouts are identified throughout by their position in result.layouts, which
 * the callbacks receive. The tiles are not all built at once: layoutsCard queues them and a
 * TileFeeder owned by the card creates them in batches.
 */
#include "cutting/cut_calc_result_cards.h"

#include "core/ui/flow_layout.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "cutting/cut_calc_card.h"
#include "cutting/cut_calc_texts.h"
#include "cutting/machine_time.h"
#include "cutting/sheet_painter.h"
#include "cutting/thumb_caption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace CutCalcTexts;

namespace {

// A bare declaration without a selector, to be placed inside a rule of a larger style sheet.
QString colorCss(const QColor &color)
{
    return u"color:%1;"_s.arg(Theme::css(color));
}

QLabel *line(const QString &text, const QColor &color, QWidget *parent, QFont::Weight weight = QFont::Light)
{
    auto *label = plainLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(13, weight));
    setTextColor(label, color);
    return label;
}

// The 300 px drawing plus 6 px of padding on both sides. The caption also allows for the border:
// 312 - 2 * 7 = 298.
constexpr int kTileWidth = 312;
constexpr int kTilePadding = 6;
// What is left inside the tile's 1 px border and its padding.
constexpr int kCaptionWidth = kTileWidth - 2 * (kTilePadding + 1);

// A layout's tile: the drawing at 300 px wide and its caption; a click opens the sheet view.
class Thumb : public QFrame
{
public:
    // Takes number and open from the queue entry; the caption is put together once here and does
    // not follow later changes of the layout.
    Thumb(const SheetLayout &layout, const QString &number, const QHash<QString, DxfGeometry> &geoms,
          std::function<void()> open, QWidget *parent)
        : QFrame(parent), m_open(std::move(open))
    {
        setObjectName(u"thumb"_s);
        setFixedWidth(kTileWidth);
        setCursor(Qt::PointingHandCursor);
        tapKeys(this, [this] { m_open(); });
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
        auto *canvas = new SheetCanvas(layout, geoms, this);
        // The height follows the sheet's proportions: length 3000 and width 1500 give 150 px. A
        // very narrow sheet, 6000 by 100, would give 5 px and is raised to 40, and one wider than
        // long is held at 300. Without a length the drawing is square.
        const double ratio = layout.format.length > 0 ? layout.format.width / layout.format.length : 1;
        canvas->setFixedSize(300, std::clamp(int(300 * ratio), 40, 300));
        column->addWidget(canvas);
        QStringList caption{number, fmtSize(layout.format)};
        // Only whole sheets show their utilisation, rounded to a percent: 0.734 becomes "73 %".
        // Other layouts go straight on to the part count.
        if (layout.isSheet)
            caption << QString::number(std::lround(layout.utilization() * 100)) + u" %"_s;
        caption << u"деталей "_s + QString::number(layout.placed.size());
        QLabel *label = thumbCaption(caption, kCaptionWidth, this);
        label->setObjectName(u"thumbCaption"_s);
        column->addWidget(label);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only with the pointer still over the tile, so a press can be called
        // off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }

private:
    std::function<void()> m_open;
};

// Adds the tiles to their groups' shelves a batch per turn of the event loop: the first batch at once, so the
// sheets in the first view come with the cards, the rest after it, so a result of hundreds of sheets never
// holds the window for all its widgets in one go. Dies with the card, and with it the tiles not yet added.
class TileFeeder : public QObject
{
public:
    struct Tile
    {
        FlowLayout *shelf; // the group's row of tiles
        SheetLayout layout;
        QString number;
        std::function<void()> open;
    };

    // Builds the first batch before returning, so every shelf named in tiles must already exist.
    TileFeeder(QList<Tile> tiles, QHash<QString, DxfGeometry> geoms, QObject *parent)
        : QObject(parent), m_tiles(std::move(tiles)), m_geoms(std::move(geoms))
    {
        feed();
    }

private:
    // With 40 tiles the batches are 16, 16 and 8. The count runs across all groups, not for each
    // shelf.
    static constexpr int kPerTurn = 16;

    // Resumes at m_next, which survives between turns, and plans another turn only while tiles
    // remain. An empty list does nothing.
    void feed()
    {
        const qsizetype end = std::min(m_next + kPerTurn, m_tiles.size());
        for (; m_next < end; ++m_next) {
            Tile &tile = m_tiles[m_next];
            // The callback is moved out of the entry, so an entry can be used for one tile only;
            // m_next never goes back.
            tile.shelf->addWidget(new Thumb(tile.layout, tile.number, m_geoms, std::move(tile.open),
                                            tile.shelf->parentWidget()));
            // A finished entry stays in the list until the feeder dies, so its layout data is
            // dropped now.
            tile.layout = {};
        }
        // A zero timer fires after the pending events are handled, which lets painting and input
        // in between batches. With this as context, the call is dropped if the feeder is destroyed
        // first.
        if (m_next < m_tiles.size())
            QTimer::singleShot(0, this, [this] { feed(); });
    }

    QList<Tile> m_tiles;
    QHash<QString, DxfGeometry> m_geoms;
    qsizetype m_next = 0;
};

// The lambdas capture actions by value because the buttons outlive this call. The text to copy is
// asked for at the click, not while the card is built.
CutCalcCard *metalCard(const NestingResult &result, const CutCalcActions &actions, CutCalcResultCards &out,
                       QWidget *parent)
{
    auto *card = new CutCalcCard(u"Необходимый металл"_s, parent);
    card->setObjectName(u"metalCard"_s);
    QObject::connect(card->_action(CutIcon::copy, u"Копировать"_s), &QPushButton::clicked, card,
                     [actions] { actions.copy(actions.metalText(), u"Список металла"_s); });
    QObject::connect(card->_action(CutIcon::print, u"Печать"_s), &QPushButton::clicked, card,
                     [actions] { actions.report(false); });
    QObject::connect(card->_action(CutIcon::pdf, u"PDF"_s), &QPushButton::clicked, card,
                     [actions] { actions.report(true); });
    for (const ThicknessSummary &s : result.summaries) {
        auto *row = new QWidget(card);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *mark = new QLabel(s.metalKnown ? u"▭"_s : u"⚠"_s, row);
        setTextColor(mark, s.metalKnown ? Theme::kTextSecondary : Theme::kAccent);
        layout->addWidget(mark);
        QLabel *text = line(_metalLine(s), s.metalKnown ? Theme::kText : Theme::kAccent, row);
        text->setObjectName(u"metalLine"_s);
        layout->addWidget(text, 1);
        // A row whose metal is unknown has the warning sign and accent colour instead, and shows
        // no usage figure.
        if (s.metalKnown) {
            auto *use = line(u"использование "_s + QString::number(usePercent(s)) + u" %"_s,
                             Theme::kTextSecondary, row, QFont::Normal);
            use->setObjectName(u"metalUse"_s);
            layout->addWidget(use);
        }
        card->content()->addWidget(row);
    }
    card->content()->addWidget(line(u"Деталей разложено: "_s + QString::number(result.placedTotal),
                                    Theme::kTextSecondary, card, QFont::Normal));
    // Read after the last _action call, since actions() holds only the buttons added so far.
    out.actions += card->actions();
    return card;
}

CutCalcCard *timeCard(const NestingResult &result, const CutCalcActions &actions, CutCalcResultCards &out,
                      QWidget *parent)
{
    auto *card = new CutCalcCard(u"Машинное время резки"_s, parent);
    card->setObjectName(u"timeCard"_s);
    QObject::connect(card->_action(CutIcon::copy, u"Копировать"_s), &QPushButton::clicked, card,
                     [actions] { actions.copy(actions.timeText(), u"Расчёт времени"_s); });
    QObject::connect(card->_action(CutIcon::print, u"Печать"_s), &QPushButton::clicked, card,
                     [actions] { actions.report(false); });
    for (const ThicknessSummary &s : result.summaries) {
        // A thickness for which machineSeconds tests false keeps its line, but in the accent
        // colour.
        QLabel *text = line(_timeLine(s), machineSeconds(s) ? Theme::kText : Theme::kAccent, card);
        text->setObjectName(u"timeLine"_s);
        card->content()->addWidget(text);
    }
    const TimeTotal total = _timeTotal(result);
    QLabel *sum = line(u"Итого: "_s + fmtDuration(total.seconds), Theme::kText, card, QFont::Bold);
    sum->setObjectName(u"timeTotal"_s);
    card->content()->addWidget(sum);
    // Names the thicknesses missing from the sum, so that the total above is not taken for the
    // whole job.
    if (!total.untimed.isEmpty()) {
        QLabel *missing = line(u"Время НЕ рассчитано для толщины больше 40 мм: "_s +
                                   total.untimed.join(u", "_s) + u". В итог не вошло."_s,
                               Theme::kAccent, card, QFont::Normal);
        missing->setObjectName(u"untimed"_s);
        card->content()->addWidget(missing);
    }
    QLabel *note =
        line(u"Прожиги × время прожига + длина реза ÷ скорость. Холостые перемещения головы не учтены."_s,
             Theme::kTextSecondary, card, QFont::Normal);
    note->setFont(Theme::bodyFont(11));
    card->content()->addWidget(note);
    out.actions += card->actions();
    return card;
}

// Has no buttons, so unlike the other builders it needs neither actions nor out.
CutCalcCard *warnCard(const NestingResult &result, QWidget *parent)
{
    auto *card = new CutCalcCard(u"Требует внимания"_s, parent);
    card->setObjectName(u"warnCard"_s);
    for (const QString &warning : result.warnings)
        card->content()->addWidget(line(u"• "_s + warning, Theme::kAccent, card, QFont::Normal));
    return card;
}

CutCalcCard *layoutsCard(const NestingResult &result, const QHash<QString, DxfGeometry> &geoms,
                         const CutCalcActions &actions, CutCalcResultCards &out, QWidget *parent)
{
    auto *card = new CutCalcCard(u"Раскладки"_s, parent);
    card->setObjectName(u"layoutsCard"_s);
    // Every layout's position, so three layouts give 0, 1, 2; both whole-result buttons pass this
    // list.
    QList<int> all(result.layouts.size());
    std::iota(all.begin(), all.end(), 0);
    QObject::connect(card->_action(CutIcon::print, u"Печать всех"_s), &QPushButton::clicked, card,
                     [actions, all] { actions.layouts(all, u"все"_s, false); });
    QObject::connect(card->_action(CutIcon::pdf, u"PDF всех"_s), &QPushButton::clicked, card,
                     [actions, all] { actions.layouts(all, u"все"_s, true); });
    // Collects just the two heading buttons. The groups' buttons come from cardAction, which does
    // not record them, and are added to out.actions in the loop below.
    out.actions += card->actions();
    // Starts hidden; the pointer in out lets the caller show it. The card owns it, so the pointer
    // is valid only as long as the card.
    out.pdfProgress = new Spinner(16, card);
    out.pdfProgress->setObjectName(u"pdfProgress"_s);
    out.pdfProgress->hide();
    card->addToHeading(out.pdfProgress);

    // Groups keep the order of their first layout, and layouts of one group need not be adjacent:
    // keys A, B, A give A the positions 0 and 2 and B the position 1.
    QStringList order;
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < result.layouts.size(); ++i) {
        const QString key = _groupKey(result.layouts[i]);
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(i);
    }
    const QStringList numbers = _numbers(result);
    QList<TileFeeder::Tile> tiles;
    for (const QString &key : std::as_const(order)) {
        const QList<int> indexes = groups.value(key);
        // Stands for the whole group in the heading and the name. A key enters order together with
        // its first position, so indexes is never empty.
        const SheetLayout &first = result.layouts[indexes.first()];
        auto *heading = new QWidget(card);
        auto *row = new QHBoxLayout(heading);
        row->setContentsMargins(0, 8, 0, 0);
        QLabel *title =
            line(first.metalLabel + u", "_s + fmtThickness(first.thickness) + u" мм — "_s +
                     (first.isSheet ? u"листов: "_s + QString::number(indexes.size()) : u"кусок"_s),
                 Theme::kText, heading, QFont::DemiBold);
        title->setObjectName(u"groupHeading"_s);
        // One line: wrapped, the label took the narrowest width and left the count alone on the next line.
        title->setWordWrap(false);
        row->addWidget(title);
        const QString name = _groupName(first);
        QPushButton *print = cardAction(CutIcon::print, u"Печать"_s, heading);
        QPushButton *pdf = cardAction(CutIcon::pdf, u"PDF"_s, heading);
        QObject::connect(print, &QPushButton::clicked, card,
                         [actions, indexes, name] { actions.layouts(indexes, name, false); });
        QObject::connect(pdf, &QPushButton::clicked, card,
                         [actions, indexes, name] { actions.layouts(indexes, name, true); });
        row->addWidget(print);
        row->addWidget(pdf);
        row->addStretch(1);
        out.actions << print << pdf;
        card->content()->addWidget(heading);
        auto *shelf = new QWidget(card);
        // Once for all the group's tiles: a style sheet of each tile's own costs its parsing a hundred times.
        shelf->setStyleSheet(
            u"QFrame#thumb{border:1px solid %1;border-radius:6px;}QLabel#thumbCaption{%2}"_s.arg(
                Theme::css(Theme::kBorder), colorCss(Theme::kTextSecondary)));
        auto *flow = new FlowLayout(shelf, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        // Only queues the tiles. Each callback keeps the layout's position in the full result, not
        // its place within the group.
        for (int index : indexes)
            tiles.append({flow, result.layouts[index], numbers.value(index),
                          [actions, index] { actions.openSheet(index); }});
        card->content()->addWidget(shelf);
    }
    // Comes after the loop because the feeder starts filling the shelves in its constructor. The
    // card as parent deletes it.
    new TileFeeder(std::move(tiles), geoms, card);
    return card;
}

} // namespace

// The order of the calls sets both the order of the cards and that of out.actions: metal, time,
// then layouts. The warnings card is left out when there is nothing to warn about.
CutCalcResultCards buildResultCards(const NestingResult &result, const QHash<QString, DxfGeometry> &geoms,
                                    const CutCalcActions &actions, QWidget *parent)
{
    CutCalcResultCards out;
    out.cards.append(metalCard(result, actions, out, parent));
    out.cards.append(timeCard(result, actions, out, parent));
    if (!result.warnings.isEmpty())
        out.cards.append(warnCard(result, parent));
    out.cards.append(layoutsCard(result, geoms, actions, out, parent));
    return out;
}
