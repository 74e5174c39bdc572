#include "support/look_check.h"

#include "core/ui/card_dialog.h"
#include "core/ui/theme.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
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

class Checker
{
public:
    explicit Checker(QWidget *window) : m_window(window)
    {
        // Layouts asked for and not yet made are made first: the check looks at the frame a person sees
        // once the window has laid itself out, not at one caught between a new text and its layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        m_scale = m_image.devicePixelRatio();
    }

    QStringList run()
    {
        if (auto *dialog = qobject_cast<QDialog *>(m_window))
            checkCard(dialog);
        const auto widgets = m_window->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            if (!w->isVisible() || w->window() != m_window || w->width() <= 0 || w->height() <= 0 ||
                w->visibleRegion().isEmpty())
                continue;
            checkText(w);
            checkCheckBox(w);
            checkCut(w);
            checkBareTwin(w);
            checkComboArrow(w);
        }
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
        // Only a plain label lays its text out as measured here; a subclass (an elided label, a painted chip)
        // draws its text its own way.
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || typeid(*label) != typeid(QLabel) || label->wordWrap() || isRichLabel(label) ||
            !label->pixmap().isNull())
            return;
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        const QFontMetrics metrics = label->fontMetrics();
        for (const QString &line : label->text().split(u'\n')) {
            const int needed = metrics.horizontalAdvance(line);
            // A pixel of rounding between the measured and the painted width is no cut.
            if (needed > room + 1) {
                add(u"cut text"_s, w, u"needs %1 px, has %2 px, no ellipsis"_s.arg(needed).arg(room));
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
};

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList lookFindings(QWidget *window)
{
    return Checker(window).run();
}
