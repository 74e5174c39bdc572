/*
 * Collects a handwritten signature in a dialog laid over the main window and turns it into a PNG
 * of a sheet. askSignature maximises the window through WindowState, opens SignatureDialog and
 * suspends until it closes; the guard lives in the coroutine frame, so the window is put back when
 * the coroutine ends. WritingField gathers strokes and emits changed, by which the dialog enables
 * its accept button. On accept, renderSheet gets the strokes together with the field's size, both
 * in the field's logical pixels, so nothing has to be rescaled between screen and sheet.
 */
#include "shared/signature_pad.h"

#include "core/ui/card_dialog.h"
#include "core/ui/cell_paint.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/export_brand.h"

#include <QBuffer>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const auto kHint = u"Передайте перо сотруднику: пусть напишет сумму от руки и распишется. Всё, что здесь "
                   u"написано, сохранится вместе с операцией. Писать можно по всему белому полю — планшет "
                   u"настроен на весь экран."_s;
const auto kClear = u"Очистить"_s;
const auto kCancel = u"Отмена"_s;
const auto kSigned = u"Подпись поставлена"_s;
const auto kDatePrefix = u"Дата: "_s;

constexpr auto kMargin = 16;
// Stands in for the field's size until its first resize event.
const QSizeF kDefaultField{900, 320};
const QColor kInk{0xFF111111};
constexpr auto kInkWidth = 2.4;
const QColor kGuide{0xFFDDDDDD};
constexpr auto kGuideInset = 40.0;
// Measured up from the field's bottom edge: on a field 320 high the guide lies at y = 274. It is
// an aid on screen and is not drawn on the sheet.
constexpr auto kGuideRise = 46.0;
const QColor kRule{0xFFBBBBBB};
constexpr auto kFieldRadius = 10;

// The sheet: texts from the top at the left margin, a rule, the field 6 units under it.
constexpr auto kSheetTop = 16.0;
constexpr auto kSheetSide = 20.0;
constexpr auto kTextGap = 4.0;
// Applied twice: above the rule, on top of the kTextGap left by the last text (10 units in all),
// and again between the rule and the field.
constexpr auto kRuleGap = 6.0;
constexpr auto kTitleSize = 17;
constexpr auto kLineSize = 15;
// The head never takes less room than this, so ordinary sheets keep one size.
constexpr auto kMinHeadRoom = 120.0;

using Signature::Stroke;

// Draws the ink both on screen (dy 0) and on the sheet (dy is the field's top there), so the two
// look the same. The painter's state is saved and restored, so the caller's pen, brush and hints
// survive.
void paintStrokes(QPainter &p, const QList<Stroke> &strokes, qreal dy)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, kInkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills as well as outlines, and the field's paintEvent arrives here with a white
    // brush set: without this line a looped stroke would be filled white.
    p.setBrush(Qt::NoBrush);
    for (const auto &stroke : strokes) {
        // The same two-point threshold as WritingField::empty(), so a field that counts as empty
        // also shows no ink.
        if (stroke.points.size() < 2)
            continue;
        QPainterPath path(stroke.points.first() + QPointF(0, dy));
        for (qsizetype i = 1; i < stroke.points.size(); ++i)
            path.lineTo(stroke.points.at(i) + QPointF(0, dy));
        p.drawPath(path);
    }
    p.restore();
}

QIcon painted(bool check)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(check ? QColor(Qt::white) : Theme::kText, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (check) {
        p.drawPolyline(QPolygonF{{3.5, 9.5}, {7.5, 13.5}, {14.5, 5}});
    } else {
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // starts at 60° and sweeps 300°, leaving a gap at the upper right. The arrowhead sits at
        // the 60° end, near (12, 3.8).
        p.drawArc(QRectF(3, 3, 12, 12), 60 * 16, 300 * 16);
        p.drawPolyline(QPolygonF{{11, 2.5}, {12.5, 4.8}, {10, 6}});
    }
    return QIcon(pixmap);
}

// The white writing field: collects strokes from the pen or mouse and shows them with a guide line.
class WritingField : public QWidget
{
    Q_OBJECT

public:
    explicit WritingField(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"writingField"_s);
        setCursor(Qt::CrossCursor);
    }

    const QList<Stroke> &strokes() const { return strokes_; }
    QSizeF fieldSize() const { return size_; }

    // A click without a move leaves a stroke of one point, which does not count, so a stray tap
    // cannot enable the accept button.
    bool empty() const
    {
        return std::none_of(strokes_.begin(), strokes_.end(),
                            [](const Stroke &s) { return s.points.size() >= 2; });
    }

    void clear()
    {
        strokes_.clear();
        // With the mouse button still held, the next move would otherwise call last() on an empty
        // list. Moves are now ignored until a new press.
        drawing_ = false;
        update();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Strokes already taken keep their coordinates; only the size later handed to renderSheet
        // follows the widget.
        size_ = event->size();
        QWidget::resizeEvent(event);
    }

    // There is no tabletEvent override, so a pen arrives here as the mouse events Qt makes from
    // unhandled tablet events.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        strokes_.append(Stroke{{event->position()}});
        drawing_ = true;
        update();
        Q_EMIT changed();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // In a move event button() is always NoButton, so the held buttons() are checked. drawing_
        // guarantees that the list has a last stroke to extend.
        if (!drawing_ || !(event->buttons() & Qt::LeftButton))
            return;
        strokes_.last().points.append(event->position());
        update();
        Q_EMIT changed();
    }

    void mouseReleaseEvent(QMouseEvent *) override { drawing_ = false; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::kTextSecondary, 1));
        p.setBrush(Qt::white);
        // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside the
        // widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFieldRadius, kFieldRadius);
        p.setPen(QPen(kGuide, 1));
        const auto guideY = height() - kGuideRise;
        p.drawLine(QPointF(kGuideInset, guideY), QPointF(width() - kGuideInset, guideY));
        paintStrokes(p, strokes_, 0);
    }

private:
    QList<Stroke> strokes_;
    bool drawing_ = false;
    QSizeF size_ = kDefaultField;
};

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Dialog buttons are auto-default otherwise, and Enter would press whichever has the focus.
    // This leaves the button given setDefault, the accept button, as the one Enter reaches.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    return b;
}

// Covers the whole main window; a click outside cannot close it.
class SignatureDialog : public CardDialog
{
    Q_OBJECT

public:
    SignatureDialog(const QString &title, const QStringList &lines, QWidget *window)
        : CardDialog(window, {.radius = 0, .border = Qt::transparent}), title_(title), lines_(lines),
          window_(window)
    {
        setObjectName(u"signatureDialog"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        column->setSpacing(8);

        auto *heading = plainLabel(title, this);
        heading->setFont(Theme::bodyFont(18, QFont::Bold));
        heading->setWordWrap(true);
        column->addWidget(heading);
        for (const auto &line : lines) {
            auto *label = plainLabel(line, this);
            label->setWordWrap(true);
            setTextColor(label, Theme::kTextSecondary);
            column->addWidget(label);
        }
        auto *hint = new QLabel(kHint, this);
        hint->setWordWrap(true);
        hint->setFont(Theme::bodyFont(13));
        column->addWidget(hint);

        field_ = new WritingField(this);
        // The stretch gives the field all the height that the texts and buttons leave.
        column->addWidget(field_, 1);

        auto *row = new QHBoxLayout;
        auto *clear = button(this, u"clear"_s, kClear);
        clear->setIcon(painted(false));
        auto *cancel = button(this, u"cancel"_s, kCancel);
        sign_ = button(this, u"sign"_s, kSigned);
        sign_->setDefault(true);
        sign_->setIcon(painted(true));
        sign_->setStyleSheet(
            u"QPushButton { background: %1; color: white; border-radius: 6px; padding: 0 18px; }"
            u"QPushButton:disabled { background: %2; color: %3; }"_s.arg(
                Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
        row->addWidget(clear);
        row->addStretch(1);
        row->addWidget(cancel);
        row->addWidget(sign_);
        column->addLayout(row);

        connect(field_, &WritingField::changed, this, &SignatureDialog::refresh);
        connect(clear, &QPushButton::clicked, field_, &WritingField::clear);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(sign_, &QPushButton::clicked, this, &SignatureDialog::sign);
        // A new field emits nothing, so the accept button's disabled start has to be set by hand.
        refresh();

        // The dialog is a top-level window of its own and does not move with its parent.
        // Maximising may also take effect only after the dialog is open, so the geometry is copied
        // again on each resize or move.
        if (window_)
            window_->installEventFilter(this);
        follow();
    }

    // Unset until sign() has run, and also when renderSheet gave nothing, so an accepted dialog
    // may still carry no image.
    const std::optional<QByteArray> &image() const { return image_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            follow();
        return CardDialog::eventFilter(watched, event);
    }

private:
    void follow()
    {
        // For a top-level window geometry() leaves out the frame, so the dialog covers the content
        // and not the title bar. Without a window the screen's free area is used.
        if (window_)
            setGeometry(window_->geometry());
        else if (screen())
            setGeometry(screen()->availableGeometry());
    }

    void refresh() { sign_->setEnabled(!field_->empty()); }

    // The sheet is drawn at once, so there is no saving state to show.
    void sign()
    {
        // Set before accept(), because closing the dialog wakes askSignature, which then reads
        // image().
        image_ = Signature::renderSheet(title_, lines_, field_->strokes(), field_->fieldSize());
        accept();
    }

    QString title_;
    QStringList lines_;
    QPointer<QWidget> window_;
    WritingField *field_ = nullptr;
    QPushButton *sign_ = nullptr;
    std::optional<QByteArray> image_;
};

// The window host's "maximize" and "restore": the main window fills the screen for the signature and then
// returns to the state it had.
class WindowState
{
public:
    // The old state is read in the initialiser list, before showMaximized() changes it.
    explicit WindowState(QWidget *window) : window_(window), wasMaximized_(window && window->isMaximized())
    {
        if (window_)
            window_->showMaximized();
    }

    ~WindowState()
    {
        // The window may be destroyed while the coroutine waits; the QPointer is then null and
        // nothing is restored.
        if (window_ && !wasMaximized_)
            window_->showNormal();
    }

    WindowState(const WindowState &) = delete;
    WindowState &operator=(const WindowState &) = delete;

private:
    QPointer<QWidget> window_;
    bool wasMaximized_;
};

} // namespace

namespace Signature {

// Works in two passes, measuring the texts and then drawing them. With text heights of 20, 18 and
// 18, y runs 16, 40, 62, 84; the rule falls at 90 and the field at 96. The head room is then the
// minimum of 120, so a 900 by 320 field gives an image of 900 by 440.
std::optional<QByteArray> renderSheet(const QString &title, const QStringList &lines,
                                      const QList<Stroke> &strokes, const QSizeF &field, const QDateTime &now)
{
    const auto width = std::floor(field.width());
    const auto height = std::floor(field.height());
    const auto textWidth = width - 2 * kSheetSide;
    constexpr auto kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

    struct Piece
    {
        QString text;
        QFont font;
        QRectF box;
    };
    QList<Piece> head{{title, Theme::bodyFont(kTitleSize, QFont::Bold), {}}};
    for (const auto &line : lines)
        head.append({line, Theme::bodyFont(kLineSize), {}});
    head.append({kDatePrefix + exportStampTime(now), Theme::bodyFont(kLineSize), {}});

    // Measured first: the image grows with the head, so a long title never pushes the field off the sheet.
    auto y = kSheetTop;
    for (auto &piece : head) {
        const QFontMetricsF metrics(piece.font);
        // The huge height lets wrapped text run as long as it needs; only the measured height is
        // used. The flags must match those used for drawing, or the lines could break differently
        // from what was measured.
        const auto laid = metrics.boundingRect(QRectF(kSheetSide, y, textWidth, 1e6), kFlags, piece.text);
        piece.box = QRectF(kSheetSide, y, textWidth, laid.height());
        y += laid.height() + kTextGap;
    }
    y += kRuleGap;
    const auto fieldTop = y + kRuleGap;
    const auto headRoom = std::max(kMinHeadRoom, std::ceil(fieldTop));

    QImage image(int(width), int(height + headRoom), QImage::Format_RGB32);
    // A null image comes from an empty size or a failed allocation, and a painter cannot begin on
    // it.
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    {
        // The enclosing block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(kInk);
        for (const auto &piece : head) {
            p.setFont(piece.font);
            drawCellText(p, piece.box, kFlags, piece.text);
        }
        // A hairline on whole pixels: one crisp grey row rather than two half-tone ones.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(kRule, 1));
        p.drawLine(QPointF(kSheetSide, y), QPointF(width - kSheetSide, y));
        // paintStrokes turns antialiasing on again for itself.
        paintStrokes(p, strokes, fieldTop);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}

} // namespace Signature

// The reference arguments are read only before the first suspension, since the dialog keeps its
// own copies.
QCoro::Task<std::optional<QByteArray>> askSignature(QWidget *context, const QStringList &lines,
                                                    const QString &title)
{
    QPointer<QWidget> window = context ? context->window() : nullptr;
    WindowState maximized(window);
    // The dialog deletes itself on closing and may also go with its parent window, so it is held
    // by a QPointer and checked again after the wait.
    QPointer dialog = new SignatureDialog(title, lines, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Unlike exec(), open() returns at once and runs no nested event loop; the coroutine does the
    // waiting.
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->image();
}

#include "signature_pad.moc"
