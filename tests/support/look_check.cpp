#include "support/look_check.h"

#include "core/ui/card_dialog.h"
#include "core/ui/cell_text.h"
#include "core/ui/framed_chip.h"
#include "core/ui/left_out.h"
#include "core/ui/theme.h"
#include "production/prod_outline.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

constexpr double kTextContrast = 3.0;
constexpr double kOutlineContrast = 1.5;
// A bare twin differs from the widget in at most this share of its pixels (the corners aside): the two are
// the same drawing.
constexpr double kSameDrawingShare = 0.005;
constexpr int kCorner = 3;
// Siblings that share no more than this many pixels across are edges laid over each other on purpose (a
// border shared by two joined buttons), not one widget covering another.
constexpr int kOverlapSlack = 2;
// A pixel of rounding between a measured and a painted width is no cut.
constexpr int kRounding = 1;

double channel(double v)
{
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor over(const QColor &top, const QColor &below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// The colour most pixels of the area have: what is painted behind a text or around a box. See-through
// pixels (a card's corners) do not count.
QColor dominant(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qAlpha(line[x]) >= 128)
                ++counts[line[x] | 0xFF000000u];
        }
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return bestCount < 0 ? QColor() : QColor::fromRgb(best);
}

// The pixel of the area that stands out most from the ground: the text of a rich-text label, the outline of
// a box.
double strongestContrast(const QImage &image, const QRect &area, const QColor &ground)
{
    double best = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = over(QColor::fromRgba(line[x]), ground);
            best = std::max(best, contrastRatio(pixel, ground));
        }
    }
    return best;
}

QString shownText(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument document;
            document.setHtml(label->text());
            return document.toPlainText();
        }
        return label->text();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    return {};
}

QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u" #"_s + w->objectName();
    const QString text = shownText(w).simplified();
    if (!text.isEmpty())
        name += u" \""_s + (text.size() > 40 ? text.left(39) + u'…' : text) + u'"';
    return name;
}

QPalette::ColorGroup groupOf(const QWidget *w)
{
    if (!w->isEnabled())
        return QPalette::Disabled;
    return w->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

bool isRichLabel(const QLabel *label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The layout, `layout` itself or one nested in it, that places `w`; null when none does (a badge or a toast
// placed by hand, the parts of a scroll area).
QLayout *holderOf(QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return layout;
        if (QLayout *inner = item->layout()) {
            if (QLayout *found = holderOf(inner, w))
                return found;
        }
    }
    return nullptr;
}

// Two widgets one layout lays over each other by design: the pages of a stack, or widgets given the same cell
// of a grid (a mark in the corner of a picture).
bool stackedOnPurpose(QLayout *holder, QWidget *a, QWidget *b)
{
    if (qobject_cast<QStackedLayout *>(holder))
        return true;
    auto *grid = qobject_cast<QGridLayout *>(holder);
    if (!grid)
        return false;
    int rowA, columnA, rowsA, columnsA, rowB, columnB, rowsB, columnsB;
    grid->getItemPosition(grid->indexOf(a), &rowA, &columnA, &rowsA, &columnsA);
    grid->getItemPosition(grid->indexOf(b), &rowB, &columnB, &rowsB, &columnsB);
    return rowA < rowB + rowsB && rowB < rowA + rowsA && columnA < columnB + columnsB &&
           columnB < columnA + columnsA;
}

// What a person reads or works: a button, a field, a drop-down, a tab row, or a label with text. The editor
// inside a drop-down or a spin box is part of it.
bool isControl(const QWidget *w)
{
    if (qobject_cast<const QComboBox *>(w->parentWidget()) ||
        qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
        return false;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
        qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QTabBar *>(w))
        return true;
    // A text box one types into; a read-only one is a text shown, held by its scroll area.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    const auto *label = qobject_cast<const QLabel *>(w);
    return label && !label->text().trimmed().isEmpty();
}

// The room a button's frame leaves its text and the width the text needs there; {0, 0} for a button that
// shows no text or draws itself. Only Qt's own push buttons, check boxes and radio buttons lay their text out
// as measured here (a tool button's style cuts its text with an ellipsis in the middle).
std::pair<int, int> buttonText(const QAbstractButton *button)
{
    const QString text = button->text();
    const QMetaObject *kind = button->metaObject();
    if (text.isEmpty() || (kind != &QPushButton::staticMetaObject && kind != &QCheckBox::staticMetaObject &&
                           kind != &QRadioButton::staticMetaObject))
        return {0, 0};
    const int textWidth = button->fontMetrics().size(Qt::TextShowMnemonic, text).width();
    const bool icon = !button->icon().isNull();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_CheckBoxContents;
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    }
    int room = button->style()->subElementRect(contents, &option, button).width();
    // An icon stands before the text with four pixels between them; a menu's arrow after it.
    if (icon)
        room -= button->iconSize().width() + 4;
    if (option.features & QStyleOptionButton::HasMenu)
        room -= button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    return {room, textWidth};
}

// The widget being painted: what the cell rule tells of while the window is drawn was left out by it.
class Painting : public QObject
{
public:
    QPointer<QWidget> widget;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            widget = static_cast<QWidget *>(watched);
        return false;
    }
};

// A text the cell rule left out or a caption not shown whole, and the widget that was drawing it.
struct Told
{
    QPointer<QWidget> widget;
    QString text;
    qreal width;
    LeftOut::Kind kind;
};

class Checker
{
public:
    explicit Checker(QWidget *window) : m_window(window)
    {
        // Layouts asked for and not yet made are made first: the check looks at the frame a person sees
        // once the window has laid itself out, not at one caught between a new text and its layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        Painting painting;
        QCoreApplication::instance()->installEventFilter(&painting);
        LeftOut::listen([&](const QString &text, qreal width, LeftOut::Kind kind) {
            m_told.append({painting.widget, text, width, kind});
        });
        m_image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        LeftOut::listen({});
        QCoreApplication::instance()->removeEventFilter(&painting);
        m_scale = m_image.devicePixelRatio();
    }

    QStringList run()
    {
        if (auto *dialog = qobject_cast<QDialog *>(m_window)) {
            checkCard(dialog);
            checkOver(dialog);
        }
        checkOverlaps(m_window);
        const auto widgets = m_window->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            if (!w->isVisible() || w->window() != m_window || w->width() <= 0 || w->height() <= 0 ||
                shaded(w))
                continue;
            // A control wholly past the edge shows nothing, and is lost to the person all the same.
            checkEdge(w);
            // A table or a header is shown through its viewport, which covers it whole.
            checkCells(w);
            checkHeaderCut(w);
            if (w->visibleRegion().isEmpty())
                continue;
            checkText(w);
            checkCheckBox(w);
            checkCut(w);
            checkButtonCut(w);
            checkTabCut(w);
            checkHintCut(w);
            checkOverlaps(w);
            checkBareTwin(w);
            checkComboArrow(w);
        }
        checkLeftOut();
        return m_findings;
    }

private:
    // The widget's rectangle (or a part of it) in the window's grab.
    QRect inImage(const QWidget *w, const QRect &part) const
    {
        const QRect inWindow = part.translated(w->mapTo(m_window, QPoint(0, 0)));
        return QRect((QPointF(inWindow.topLeft()) * m_scale).toPoint(),
                     (QSizeF(inWindow.size()) * m_scale).toSize());
    }
    // Whether a panel laid over the window by hand (a shade with a side panel on it, a toast) covers the
    // widget whole: what lies under it is not there to be read.
    bool shaded(const QWidget *w) const
    {
        for (const QWidget *a = w; a != m_window; a = a->parentWidget()) {
            const QWidget *parent = a->parentWidget();
            const QRect mine(w->mapTo(parent, QPoint(0, 0)), w->size());
            const QObjectList &siblings = parent->children();
            // Children are stacked in their order: those after `a` lie over it.
            for (qsizetype i = siblings.indexOf(a) + 1; i < siblings.size(); ++i) {
                const auto *over = qobject_cast<const QWidget *>(siblings.at(i));
                if (over && !over->isWindow() && over->isVisible() &&
                    !(parent->layout() && holderOf(parent->layout(), over)) &&
                    over->geometry().contains(mine))
                    return true;
            }
        }
        return false;
    }
    QRect shownPart(const QWidget *w) const { return inImage(w, w->visibleRegion().boundingRect()); }
    bool wholeShown(const QWidget *w) const { return w->visibleRegion() == QRegion(w->rect()); }

    void add(const QString &kind, const QWidget *w, const QString &detail)
    {
        m_findings << u"%1: %2: %3"_s.arg(kind, nameOf(w), detail);
    }

    void checkCard(QDialog *dialog)
    {
        if (!qobject_cast<CardDialog *>(dialog)) {
            add(u"not a card"_s, dialog, u"a dialog of its own frame instead of the program's card"_s);
            return;
        }
        // A card that fills the whole window it opens over has no page beside it to stand out from.
        if (const QWidget *under = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            under && dialog->geometry().contains(under->geometry()))
            return;
        // The card's outline runs along its top edge; a see-through or surface-coloured one leaves the card
        // without an edge against the page it covers.
        const QColor edge = QColor::fromRgba(m_image.pixel(m_image.width() / 2, 0));
        if (edge.alpha() < 128 || contrastRatio(over(edge, Theme::kSurface), Theme::kSurface) < 1.1)
            add(u"not a card"_s, dialog, u"the card has no visible border"_s);
    }

    // A dialog that runs past the edge of the program's window it opens over, where the window could hold it:
    // left where it stood when the window was made smaller, or larger than the window and not shrunk to it
    // (a least size too large for an 800×600 window leaves its buttons out of reach).
    void checkOver(QDialog *dialog)
    {
        // The program's window: a picker opened over a small dialog may reach past that dialog, not past it.
        const QWidget *under = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        while (under && under->parentWidget())
            under = under->parentWidget()->window();
        // A popup closes at the first press outside it, on the window's border too: it is never left behind.
        if (!under || (dialog->windowFlags() & Qt::Popup) == Qt::Popup)
            return;
        // A card larger than the window shrinks to it, so one whose least size is larger runs past as well.
        const QRect room = under->frameGeometry();
        const QRect card = dialog->geometry();
        const QList<std::pair<int, const char *>> overruns{{card.right() - room.right(), "right"},
                                                           {room.left() - card.left(), "left"},
                                                           {card.bottom() - room.bottom(), "bottom"},
                                                           {room.top() - card.top(), "top"}};
        for (const auto &[overrun, edge] : overruns) {
            if (overrun > kRounding) {
                add(u"past the edge"_s, dialog,
                    u"runs %1 px past the %2 edge of the window it opens over"_s.arg(overrun).arg(
                        QLatin1StringView(edge)));
                return;
            }
        }
    }

    void checkText(QWidget *w)
    {
        // A text of no letter or digit (the dash that stands for "none") is a mark, not a text to read.
        const QString text = shownText(w).trimmed();
        if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            return;
        QPalette::ColorRole role = w->foregroundRole();
        if (qobject_cast<QLineEdit *>(w))
            role = QPalette::Text;
        else if (!qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w) &&
                 !qobject_cast<QComboBox *>(w))
            return;
        if (auto *label = qobject_cast<QLabel *>(w); label && (!label->pixmap().isNull() || label->movie()))
            return;
        if (auto *tool = qobject_cast<QToolButton *>(w);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // A button that cannot be pressed is no text to read; a widget scrolled almost out of view shows no
        // whole line of its text.
        if (qobject_cast<QAbstractButton *>(w) && !w->isEnabled())
            return;
        if (w->visibleRegion().boundingRect().height() < w->fontMetrics().height())
            return;
        const QRect area = shownPart(w);
        const QColor ground = dominant(m_image, area);
        if (!ground.isValid())
            return;
        // The text's colour is the palette's, where it was painted with it; rich text and widgets that paint
        // themselves in colours of their own are told by the painted pixels instead.
        const QColor ink = over(w->palette().color(groupOf(w), role), ground);
        auto *label = qobject_cast<QLabel *>(w);
        const bool ownInk = (label && isRichLabel(label)) || !painted(area, ink);
        const double ratio = ownInk ? strongestContrast(m_image, area, ground) : contrastRatio(ink, ground);
        if (ratio < kTextContrast)
            add(u"low contrast"_s, w,
                u"text %1:1 against its ground %2"_s.arg(ratio, 0, 'f', 2).arg(ground.name()));
    }

    bool painted(const QRect &area, const QColor &colour) const
    {
        const QRect inside = area & m_image.rect();
        const QRgb want = colour.rgb();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (std::abs(qRed(line[x]) - qRed(want)) <= 8 &&
                    std::abs(qGreen(line[x]) - qGreen(want)) <= 8 &&
                    std::abs(qBlue(line[x]) - qBlue(want)) <= 8)
                    return true;
            }
        }
        return false;
    }

    void checkCheckBox(QWidget *w)
    {
        auto *box = qobject_cast<QCheckBox *>(w);
        if (!box || !wholeShown(box))
            return;
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        option.icon = box->icon();
        option.iconSize = box->iconSize();
        option.state |= box->checkState() == Qt::Checked            ? QStyle::State_On
                        : box->checkState() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                    : QStyle::State_Off;
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        if (indicator.isEmpty())
            return;
        const QColor ground = dominant(m_image, inImage(box, box->rect()));
        const double ratio = strongestContrast(m_image, inImage(box, indicator), ground);
        if (ratio < kOutlineContrast)
            add(u"low contrast"_s, w,
                u"the box %1:1 against its ground %2"_s.arg(ratio, 0, 'f', 2).arg(ground.name()));
    }

    void checkCut(QWidget *w)
    {
        // A plain label lays its text out as measured here, and so do the chips that paint their frame and
        // leave the text to the label; other subclasses (an elided label, a flag painted whole) draw their
        // text their own way.
        auto *label = qobject_cast<QLabel *>(w);
        if (!label ||
            (typeid(*label) != typeid(QLabel) && !dynamic_cast<FramedChip *>(label) &&
             !qobject_cast<ProdTagLabel *>(label)) ||
            label->wordWrap() || isRichLabel(label) || !label->pixmap().isNull())
            return;
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        const QFontMetrics metrics = label->fontMetrics();
        for (const QString &line : label->text().split(u'\n')) {
            const int needed = metrics.horizontalAdvance(line);
            if (needed > room + kRounding) {
                add(u"cut text"_s, w, u"needs %1 px, has %2 px, no ellipsis"_s.arg(needed).arg(room));
                return;
            }
        }
    }

    // A button, a check box or a chip-like checkable button whose text is wider than its frame leaves: the
    // text is clipped at both ends, no ellipsis put in.
    void checkButtonCut(QWidget *w)
    {
        const auto *button = qobject_cast<QAbstractButton *>(w);
        if (!button)
            return;
        const auto [room, needed] = buttonText(button);
        if (needed > room + kRounding)
            add(u"cut text"_s, w, u"needs %1 px, has %2 px, no ellipsis"_s.arg(needed).arg(room));
    }

    // A tab whose text is wider than the tab leaves it, where the tab row puts in no ellipsis. Tabs scrolled
    // out of the row are passed over.
    void checkTabCut(QWidget *w)
    {
        auto *bar = qobject_cast<QTabBar *>(w);
        if (!bar || bar->elideMode() != Qt::ElideNone ||
            (bar->shape() != QTabBar::RoundedNorth && bar->shape() != QTabBar::RoundedSouth &&
             bar->shape() != QTabBar::TriangularNorth && bar->shape() != QTabBar::TriangularSouth))
            return;
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            if (!bar->isTabVisible(i) || !bar->rect().contains(tab))
                continue;
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = tab;
            option.shape = bar->shape();
            option.text = bar->tabText(i);
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.documentMode = bar->documentMode();
            const int room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar).width();
            const int needed = bar->fontMetrics().size(Qt::TextShowMnemonic, option.text).width();
            if (needed > room + kRounding)
                add(u"cut text"_s, w,
                    u"the tab \"%1\" needs %2 px, has %3 px, no ellipsis"_s.arg(option.text)
                        .arg(needed)
                        .arg(room));
        }
    }

    // A figure in a cell of a table or a list that is wider than its cell: the view cuts it, with an
    // ellipsis or without, and what is left reads as another figure. Cells scrolled out of view are passed
    // over; the text is measured in the cell's own font where the model gives one.
    void checkCells(QWidget *w)
    {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        QAbstractItemModel *model = view ? view->model() : nullptr;
        if (!model || qobject_cast<QHeaderView *>(w))
            return;
        const QRect shown = view->viewport()->visibleRegion().boundingRect();
        if (shown.isEmpty())
            return;
        QStyleOptionViewItem option;
        option.initFrom(view);
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, view) + 1);
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex index = model->index(row, column, root);
                const QRect cell = view->visualRect(index);
                if (cell.isEmpty() || !shown.intersects(cell))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (!isFigure(text))
                    continue;
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : view->font());
                const int needed = metrics.horizontalAdvance(text.trimmed());
                const int room = cell.width() - margin;
                if (needed > room + kRounding)
                    add(u"cut figure"_s, w,
                        u"row %1, column %2: \"%3\" needs %4 px, has %5 px"_s
                            .arg(rowName(model, index), columnName(model, column), text)
                            .arg(needed)
                            .arg(room));
            }
        }
    }

    // What a painter or a line left out by the cell rule as the window was drawn: a figure or an identifier
    // not drawn, or a count, a number or a date cut off a text's end; and a painted column's caption not
    // shown whole. Each text is named once for the widget that drew it (a list draws it row by row); a view
    // is named rather than its viewport.
    void checkLeftOut()
    {
        QSet<std::pair<const QWidget *, QString>> named;
        for (const auto &[painted, text, width, kind] : std::as_const(m_told)) {
            QWidget *w = painted;
            if (!w)
                continue;
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
                area && area->viewport() == w)
                w = area;
            if (named.contains({w, text}))
                continue;
            named.insert({w, text});
            if (kind == LeftOut::Kind::Caption)
                add(u"cut header"_s, w,
                    u"column \"%1\" not whole, %2 px of room"_s.arg(text.simplified()).arg(int(width)));
            else
                add(u"cut figure"_s, w,
                    u"\"%1\" left out, %2 px of room"_s.arg(text.simplified()).arg(int(width)));
        }
    }

    // A row is named by its first cell where that is a text (a person, a task), else by its number.
    static QString rowName(const QAbstractItemModel *model, const QModelIndex &index)
    {
        const QString first = model->index(index.row(), 0, index.parent()).data().toString().simplified();
        return first.isEmpty() || index.column() == 0 ? QString::number(index.row() + 1)
                                                      : u"%1 \"%2\""_s.arg(index.row() + 1).arg(first);
    }

    static QString columnName(const QAbstractItemModel *model, int column)
    {
        const QString header = model->headerData(column, Qt::Horizontal).toString().simplified();
        return header.isEmpty() ? QString::number(column + 1) : u"\"%1\""_s.arg(header);
    }

    // A column header whose text is wider (or, wrapped, taller) than the room its section leaves: cut
    // mid-word or elided, either way the column is not named.
    void checkHeaderCut(QWidget *w)
    {
        auto *header = qobject_cast<QHeaderView *>(w);
        if (!header || !header->model() || header->viewport()->visibleRegion().isEmpty())
            return;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const int start = header->sectionViewportPosition(section);
            const int length = header->sectionSize(section);
            const bool across = header->orientation() == Qt::Horizontal;
            if (start + length <= 0 || start >= (across ? header->width() : header->height()))
                continue;
            const QString text = header->model()->headerData(section, header->orientation()).toString();
            if (text.trimmed().isEmpty())
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = section;
            option.orientation = header->orientation();
            option.text = text;
            option.rect =
                across ? QRect(start, 0, length, header->height()) : QRect(0, start, header->width(), length);
            const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            const QVariant font = header->model()->headerData(section, header->orientation(), Qt::FontRole);
            const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : header->font());
            const QStringList lines = text.split(u'\n');
            int needed = 0;
            for (const QString &line : lines)
                needed = std::max(needed, metrics.horizontalAdvance(line));
            const int tall = int(lines.size()) * metrics.height();
            if (needed > room.width() + kRounding || tall > room.height() + kRounding)
                add(u"cut header"_s,
                    qobject_cast<QAbstractItemView *>(w->parentWidget()) ? w->parentWidget() : w,
                    u"column \"%1\" needs %2×%3 px, has %4×%5 px"_s.arg(text.simplified())
                        .arg(needed)
                        .arg(tall)
                        .arg(room.width())
                        .arg(room.height()));
        }
    }

    // The hint of an empty text box wraps to the box's width; the lines below its height are cut off, without
    // an ellipsis.
    void checkHintCut(QWidget *w)
    {
        QString hint;
        QTextDocument *document = nullptr;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            hint = plain->placeholderText();
            document = plain->document();
        } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
            hint = rich->placeholderText();
            document = rich->document();
        }
        if (hint.isEmpty() || !document->isEmpty())
            return;
        const QWidget *viewport = static_cast<QAbstractScrollArea *>(w)->viewport();
        const int margin = int(document->documentMargin());
        const QRect room = viewport->rect().adjusted(margin, margin, 0, 0);
        const int needed = w->fontMetrics()
                               .boundingRect(QRect(0, 0, std::max(1, room.width()), 100'000),
                                             Qt::AlignTop | Qt::TextWordWrap, hint)
                               .height();
        if (needed > room.height() + kRounding)
            add(u"cut text"_s, w,
                u"the hint \"%1\" needs %2 px of height, has %3 px, no ellipsis"_s.arg(hint).arg(needed).arg(
                    room.height()));
    }

    // Siblings the parent's layout places over each other: a widget held wider or taller than its share by
    // its own minimum covers the next one. What no layout places (a badge, a toast, the parts of a scroll
    // area) and what one places together on purpose (a stack's pages, one cell of a grid) is left alone.
    void checkOverlaps(QWidget *parent)
    {
        QLayout *layout = parent->layout();
        if (!layout)
            return;
        QList<std::pair<QWidget *, QLayout *>> placed;
        for (QObject *child : parent->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
                continue;
            if (QLayout *holder = holderOf(layout, w))
                placed.append({w, holder});
        }
        const QRegion shown = parent->visibleRegion();
        for (qsizetype i = 0; i < placed.size(); ++i) {
            for (qsizetype j = i + 1; j < placed.size(); ++j) {
                const auto [a, holderA] = placed.at(i);
                const auto [b, holderB] = placed.at(j);
                if (holderA == holderB && stackedOnPurpose(holderA, a, b))
                    continue;
                const QRect both = a->geometry() & b->geometry();
                if (both.width() <= kOverlapSlack || both.height() <= kOverlapSlack ||
                    !shown.intersects(both))
                    continue;
                m_findings << u"overlap: %1 and %2: %3×%4 px"_s.arg(nameOf(a), nameOf(b))
                                  .arg(both.width())
                                  .arg(both.height());
            }
        }
    }

    // A control or a text that runs past the edge of the window, or of a panel inside it: cut there, or out
    // of reach altogether. Content that runs past a scroll area's viewport is scrolled out of view on
    // purpose, so from a viewport on only the part it shows counts; across, that holds only while the scroll
    // area shows a bar to scroll by.
    void checkEdge(QWidget *w)
    {
        if (!isControl(w))
            return;
        QRect part(w->mapTo(m_window, QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p; p = p == m_window ? nullptr : p->parentWidget()) {
            if (p->width() <= 0 || p->height() <= 0)
                return;
            const QRect room(p->mapTo(m_window, QPoint(0, 0)), p->size());
            auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
            const bool viewport = area && area->viewport() == p;
            QList<std::pair<int, const char *>> overruns;
            if (!viewport || !area->horizontalScrollBar()->isVisible())
                overruns += {{part.right() - room.right(), "right"}, {room.left() - part.left(), "left"}};
            if (!viewport)
                overruns += {{part.bottom() - room.bottom(), "bottom"}, {room.top() - part.top(), "top"}};
            for (const auto &[overrun, edge] : std::as_const(overruns)) {
                if (overrun > kRounding) {
                    add(u"past the edge"_s, w,
                        u"runs %1 px past the %2 edge of %3"_s.arg(overrun).arg(
                            QLatin1StringView(edge),
                            p == m_window ? u"the window"_s : nameOf(viewport ? area : p)));
                    return;
                }
            }
            if (viewport) {
                part &= room;
                if (part.isEmpty())
                    return;
            }
        }
    }

    // A copy of the widget made bare: the same kind, size, content, font and palette, no style sheet, and
    // drawn by the platform's own style instead of the program's. When it paints the same picture, the
    // widget has nothing of the program's look. Only the plain classes
    // count (a subclass paints itself), a widget with the focus is left out (its focus frame is drawn on
    // top), and so are the editor inside a spin or combo box, which is the outer widget's, and a frameless
    // editor on a see-through base, which sits in a field that draws the frame.
    static std::unique_ptr<QWidget> bareTwin(QWidget *w)
    {
        if (w->hasFocus())
            return nullptr;
        const QMetaObject *kind = w->metaObject();
        std::unique_ptr<QWidget> twin;
        if (kind == &QPushButton::staticMetaObject) {
            auto *b = static_cast<QPushButton *>(w);
            // A flat button is its text alone in either style; the text's contrast is checked instead.
            if (b->isFlat())
                return nullptr;
            auto *copy = new QPushButton(b->text());
            copy->setIcon(b->icon());
            copy->setIconSize(b->iconSize());
            copy->setFlat(b->isFlat());
            copy->setCheckable(b->isCheckable());
            copy->setChecked(b->isChecked());
            copy->setDefault(b->isDefault());
            copy->setAutoDefault(false);
            twin.reset(copy);
        } else if (kind == &QLineEdit::staticMetaObject) {
            auto *e = static_cast<QLineEdit *>(w);
            if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) ||
                qobject_cast<QComboBox *>(e->parentWidget()))
                return nullptr;
            if (!e->hasFrame() && e->palette().color(QPalette::Base).alpha() < 255)
                return nullptr;
            auto *copy = new QLineEdit(e->text());
            copy->setPlaceholderText(e->placeholderText());
            copy->setEchoMode(e->echoMode());
            copy->setFrame(e->hasFrame());
            copy->setAlignment(e->alignment());
            copy->setReadOnly(e->isReadOnly());
            copy->setTextMargins(e->textMargins());
            copy->setCursorPosition(e->cursorPosition());
            twin.reset(copy);
        } else if (kind == &QPlainTextEdit::staticMetaObject) {
            auto *e = static_cast<QPlainTextEdit *>(w);
            if (e->isReadOnly())
                return nullptr;
            auto *copy = new QPlainTextEdit(e->toPlainText());
            copy->setPlaceholderText(e->placeholderText());
            copy->setFrameShape(e->frameShape());
            copy->setVerticalScrollBarPolicy(e->verticalScrollBarPolicy());
            copy->setHorizontalScrollBarPolicy(e->horizontalScrollBarPolicy());
            twin.reset(copy);
        } else if (kind == &QComboBox::staticMetaObject) {
            auto *c = static_cast<QComboBox *>(w);
            auto *copy = new QComboBox;
            copy->setEditable(c->isEditable());
            copy->addItem(c->itemIcon(c->currentIndex()), c->currentText());
            copy->setIconSize(c->iconSize());
            copy->setFrame(c->hasFrame());
            if (c->isEditable())
                copy->setEditText(c->currentText());
            twin.reset(copy);
        } else if (kind == &QSpinBox::staticMetaObject) {
            auto *s = static_cast<QSpinBox *>(w);
            auto *copy = new QSpinBox;
            copy->setRange(s->minimum(), s->maximum());
            copy->setValue(s->value());
            copy->setPrefix(s->prefix());
            copy->setSuffix(s->suffix());
            copy->setButtonSymbols(s->buttonSymbols());
            copy->setFrame(s->hasFrame());
            copy->setAlignment(s->alignment());
            twin.reset(copy);
        } else if (kind == &QDateEdit::staticMetaObject) {
            auto *d = static_cast<QDateEdit *>(w);
            auto *copy = new QDateEdit(d->date());
            copy->setDisplayFormat(d->displayFormat());
            copy->setCalendarPopup(d->calendarPopup());
            copy->setButtonSymbols(d->buttonSymbols());
            copy->setFrame(d->hasFrame());
            copy->setAlignment(d->alignment());
            twin.reset(copy);
        } else {
            return nullptr;
        }
        static QStyle *const platform = QStyleFactory::create(u"Fusion"_s);
        twin->setAttribute(Qt::WA_DontShowOnScreen);
        twin->setStyle(platform);
        twin->setFont(w->font());
        twin->setPalette(w->palette());
        twin->setEnabled(w->isEnabled());
        twin->resize(w->size());
        // Shown off the screen, so that it lays out its parts (a combo box's editor) at that size.
        twin->show();
        return twin;
    }

    void checkBareTwin(QWidget *w)
    {
        if (!wholeShown(w))
            return;
        const std::unique_ptr<QWidget> twin = bareTwin(w);
        if (!twin)
            return;
        QImage bare = twin->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect area = inImage(w, w->rect());
        if (m_scale != 1 || bare.size() != area.size())
            bare = bare.scaled(area.size());
        const QImage real = m_image.copy(area);
        qsizetype differing = 0;
        qsizetype counted = 0;
        for (int y = 0; y < real.height(); ++y) {
            const bool cornerRow = y < kCorner || y >= real.height() - kCorner;
            for (int x = 0; x < real.width(); ++x) {
                if (cornerRow && (x < kCorner || x >= real.width() - kCorner))
                    continue;
                ++counted;
                const QRgb a = real.pixel(x, y);
                const QRgb b = bare.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                    std::abs(qBlue(a) - qBlue(b)) > 2)
                    ++differing;
            }
        }
        if (counted > 0 && double(differing) <= kSameDrawingShare * double(counted))
            add(u"default look"_s, w, u"drawn exactly as the bare widget style draws it"_s);
    }

    // A combo box styled by a sheet that leaves out its drop-down part gets the style's own bevelled button
    // for the arrow, of another face than the field beside it.
    void checkComboArrow(QWidget *w)
    {
        auto *combo = qobject_cast<QComboBox *>(w);
        if (!combo || !wholeShown(combo) || w->metaObject() != &QComboBox::staticMetaObject)
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (arrow.width() < 4 || field.width() < 4)
            return;
        const QColor arrowFace = dominant(m_image, inImage(combo, arrow.adjusted(2, 2, -2, -2)));
        const QColor fieldFace = dominant(m_image, inImage(combo, field));
        if (!arrowFace.isValid() || !fieldFace.isValid())
            return;
        if (contrastRatio(arrowFace, fieldFace) >= kOutlineContrast)
            add(u"default look"_s, w,
                u"the arrow is a button of face %1 beside a field of %2"_s.arg(arrowFace.name(),
                                                                               fieldFace.name()));
        else if (hasEdge(inImage(combo, arrow), fieldFace))
            add(u"default look"_s, w,
                u"the arrow is a button of face %1 with an edge of its own"_s.arg(arrowFace.name()));
    }

    // A button drawn in the arrow's place has a vertical edge along the arrow's left side: a column of pixels
    // that stand out from the field down the middle of the height. The program's chevron has none.
    bool hasEdge(const QRect &arrow, const QColor &field) const
    {
        const int top = arrow.top() + arrow.height() / 4;
        const int bottom = arrow.bottom() - arrow.height() / 4;
        for (int x = arrow.left() - 1; x <= arrow.left() + 2; ++x) {
            if (x < 0 || x >= m_image.width())
                continue;
            int standing = 0;
            for (int y = std::max(0, top); y <= std::min(bottom, m_image.height() - 1); ++y)
                standing += contrastRatio(QColor::fromRgb(m_image.pixel(x, y)), field) >= kOutlineContrast;
            if (bottom > top && standing > (bottom - top + 1) * 9 / 10)
                return true;
        }
        return false;
    }

    QWidget *m_window;
    QImage m_image;
    qreal m_scale = 1;
    QStringList m_findings;
    QList<Told> m_told;
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    return Theme::contrast(a, b);
}

QStringList lookFindings(QWidget *window)
{
    return Checker(window).run();
}

QStringList sizeFindings(QWidget *window, const QSize &asked)
{
    if (window->size() == asked)
        return {};
    QString holder;
    // The deepest shown widget that asks for more than the window was given names what holds it.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
        if (least.width() > asked.width() || least.height() > asked.height())
            holder =
                u"; held by %1 of at least %2×%3 px"_s.arg(nameOf(w)).arg(least.width()).arg(least.height());
    }
    return {u"does not narrow: %1 stays %2×%3 px, asked %4×%5 px%6"_s.arg(nameOf(window))
                .arg(window->width())
                .arg(window->height())
                .arg(asked.width())
                .arg(asked.height())
                .arg(holder)};
}
