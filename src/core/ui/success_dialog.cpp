/*
 * Builds a modal card from top to bottom in its constructor and lets a coroutine wait until the
 * user has closed it. The static success() creates the dialog on the heap, opens it without
 * blocking the event loop and resumes its caller after the close. The dialog deletes itself on
 * closing, so nobody else has to own it. The labels wrap, which makes the height depend on the
 * text and is why the constructor measures it last.
 */
#include "core/ui/success_dialog.h"

#include "core/ui/dialog_wait.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kMaxWidth = 360;
constexpr auto kCornerRadius = 18.0;
constexpr auto kBadgeSize = 64;
constexpr auto kButtonHeight = 46;
const QColor kBadgeColor = QColor::fromRgba(0xFF1E3A24);

// The dark green circle with the green check mark at the top of the dialog.
class SuccessBadge : public QWidget
{
public:
    explicit SuccessBadge(QWidget *parent) : QWidget(parent) { setFixedSize(kBadgeSize, kBadgeSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBadgeColor);
        p.drawEllipse(rect());
        p.setPen(QPen(Theme::kSuccess, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // These points are pixels of a 64 px badge and don't follow kBadgeSize: another size needs
        // other points.
        p.drawPolyline(QPolygonF{{20, 33}, {28.5, 41.5}, {45, 24}});
    }
};

QLabel *centredLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, color);
    return label;
}

} // namespace

QSuccessDialog::QSuccessDialog(QWidget *parent, std::optional<qint64> number, const QString &text,
                               const QString &title, const SuccessOptions &options)
    : CardDialog(parent, {.radius = kCornerRadius})
{
    setModal(true);
    setFixedWidth(kMaxWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 24);
    layout->setSpacing(14);
    layout->addWidget(new SuccessBadge(this), 0, Qt::AlignHCenter);
    layout->addWidget(centredLabel(title, Theme::bodyFont(19, QFont::Bold), Theme::kText, this));
    // No number, zero and negative numbers all leave the box out.
    if (number && *number > 0) {
        auto *box = centredLabel(options.bigNumberLabel + u' ' + QString::number(*number),
                                 Theme::bodyFont(18, QFont::Bold), Theme::kAccent, this);
        box->setObjectName(u"numberBox"_s);
        // A widget has one style sheet of its own and this call replaces it, so the text colour is
        // stated here again beside the border.
        box->setStyleSheet(u"color: %1; border: 1px solid %2; border-radius: 10px; padding: 10px 16px;"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder)));
        layout->addWidget(box);
    }
    if (!text.isEmpty())
        layout->addWidget(centredLabel(text, Theme::bodyFont(14), Theme::kTextSecondary, this));
    if (!options.extraLine.isEmpty())
        layout->addWidget(centredLabel(options.extraLine, Theme::bodyFont(13), options.extraLineColor, this));

    auto *done = new QPushButton(u"Готово"_s, this);
    done->setFixedHeight(kButtonHeight);
    done->setCursor(Qt::PointingHandCursor);
    done->setFont(Theme::bodyFont(15, QFont::Bold));
    done->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 10px; }"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kText)));
    // The one way out, so Enter takes it too.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addSpacing(6);
    layout->addWidget(done);
    // A window is not sized by height-for-width: without this a long wrapped text is squeezed into the
    // height of one line and cut at both ends.
    ensurePolished();
    // Measured at the fixed width and with the margins included, so it has to come after the last
    // widget is added; a row added below this line would not be counted.
    setMinimumHeight(layout->totalHeightForWidth(kMaxWidth));
}

void QSuccessDialog::keyPressEvent(QKeyEvent *event)
{
    // Only "Готово" closes it; Escape would let the caller go on before the user has read the number.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler rejects the dialog on Escape, so the key is consumed before it
        // gets there.
        event->accept();
        return;
    }
    CardDialog::keyPressEvent(event);
}

// The strings and options are taken by value so that the coroutine's frame owns them; references
// could dangle once it is suspended.
QCoro::Task<> QSuccessDialog::success(QWidget *screen, std::optional<qint64> number, QString text,
                                      QString title, SuccessOptions options)
{
    // A null screen gives a dialog without a parent. The guarded pointer turns null when the
    // dialog is destroyed, either by its own close or together with the parent window.
    QPointer<QSuccessDialog> dialog =
        new QSuccessDialog(screen ? screen->window() : nullptr, number, text, title, options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await DialogClosed(dialog);
}
