/*
 * Shows one drawing through four states: loading, failed, empty and drawn. The constructor builds
 * the widgets, the first show event starts load(), and load() stores its outcome in State before
 * calling refresh(), which picks the page and the visible buttons from those fields. The canvas is
 * made only once there are lines to draw, so zoom and fit check for it. Destroying the dialog sets
 * a shared stop flag, and the coroutine checks after each wait that the dialog still exists.
 */
#include "shared/dxf/dxf_viewer_dialog.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/load_state_page.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/dxf/dxf_canvas.h"
#include "shared/dxf/dxf_reading.h"
#include "shared/print/print_platform.h"
#include "shared/print/viewer_print.h"
#include "shared/viewer_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kLoadTimeout = 60s;
constexpr double kWidthShare = 0.82;
constexpr double kHeightShare = 0.86;
// Zooming out uses 1 / 1.4, so one step in and one step out cancel but for rounding; two steps in
// give 1.96.
constexpr double kZoomStep = 1.4;
const QString kCaptionSeparator = u"   ·   "_s;
const QString kOpenExternal = u"Открыть внешней программой"_s;

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *result = plainLabel(text, parent);
    result->setFont(font);
    setTextColor(result, color);
    return result;
}

QToolButton *toolButton(ViewerIcon icon, const QString &tip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(viewerIcon(icon, Theme::kText));
    button->setIconSize({20, 20});
    button->setToolTip(tip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// What shows for a file that holds no lines we can stroke.
QWidget *nothingToDrawPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    auto *icon = new QLabel(page);
    icon->setPixmap(viewerPixmap(ViewerIcon::drawing, Theme::kTextSecondary, 44));
    column->addWidget(icon, 0, Qt::AlignCenter);
    auto *text =
        label(u"В файле нет линий, которые мы умеем рисовать."_s, Theme::bodyFont(15), Theme::kText, page);
    text->setObjectName(u"emptyText"_s);
    column->addWidget(text, 0, Qt::AlignCenter);
    auto *hint =
        label(u"Бывает, когда весь контур собран из размеров и штриховок или сохранён в редком формате. "
              "Откройте внешней программой."_s,
              Theme::bodyFont(12), Theme::kTextSecondary, page);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addStretch();
    return page;
}

// A status is told by its code; no answer by the transport's own description.
const Api::ReadRule kDrawingRule{.refusal = Api::wordedBy({}, u"Сервер не отдал файл (код %1)."_s),
                                 .failure = [](const Api::Reply &lost) {
                                     // The first line matches the one load() uses for a file that
                                     // fails to parse; only the detail after the line break
                                     // differs.
                                     return u"Не удалось разобрать чертёж.\n"_s + lost.transportError;
                                 }};

} // namespace

// The outcome fields (loading, error, binary, drawing) are written by load() and read by
// refresh(). The widgets belong to their Qt parents, so the pointers here own nothing.
struct DxfViewerDialog::State
{
    QString url;
    QString fileName;
    QString subtitle;

    // Null until a read succeeds. Shared and const because the canvas and the print callback are
    // handed the same drawing.
    std::shared_ptr<const DxfDrawing> drawing;
    bool loading = true;
    QString error;
    // Only picks the icon of the failure page; the message for a binary file is put in error as
    // well.
    bool binary = false;
    bool started = false;
    // Shared with the callable the worker polls, so the flag stays valid there after this State is
    // gone.
    DxfStop stop = std::make_shared<std::atomic<bool>>(false);

    QLabel *sizeChip = nullptr;
    // Shown and hidden together by refresh(): they make sense only when there are lines on screen.
    QList<QWidget *> drawingControls;
    QToolButton *info = nullptr;
    LoadStatePage *content = nullptr;
    QLabel *errorIcon = nullptr;
    // Made by refresh() on the first drawing with lines, null before that and after a failure.
    DxfCanvas *canvas = nullptr;
};

DxfViewerDialog::DxfViewerDialog(const QString &url, const QString &fileName, const QString &subtitle,
                                 QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->url = url;
    d->fileName = fileName;
    d->subtitle = subtitle;
    setModal(true);
    setWindowTitle(fileName);
    // The labels keep their own palette colours: a colour in this sheet would override them.
    setStyleSheet(u"QLabel { background: transparent; }"_s);
    // The products are cut to whole pixels: a parent window of 1920 × 1080 gives 1574 × 928.
    // Without a parent there is nothing to measure, hence the fixed size.
    if (QWidget *window = parent ? parent->window() : nullptr)
        resize(window->width() * kWidthShare, window->height() * kHeightShare);
    else
        resize(1100, 720);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *drawingIcon = new QLabel(this);
    drawingIcon->setPixmap(viewerPixmap(ViewerIcon::drawing, Theme::kAccent, 28));
    header->addWidget(drawingIcon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(label(u"ЧЕРТЁЖ DXF"_s, Theme::captionFont(11), Theme::kAccent, this));
    auto *name = new ElidedLabel({}, this);
    name->setObjectName(u"fileName"_s);
    name->setFont(Theme::bodyFont(16, QFont::Bold));
    setTextColor(name, Theme::kText);
    name->setFullText(fileName);
    name->setToolTip(plainToolTip(fileName));
    titles->addWidget(name);
    if (!subtitle.isEmpty()) {
        auto *sub = new ElidedLabel({}, this);
        sub->setObjectName(u"subtitle"_s);
        sub->setFont(Theme::bodyFont(12));
        setTextColor(sub, Theme::kTextSecondary);
        sub->setFullText(subtitle);
        sub->setToolTip(plainToolTip(subtitle));
        titles->addWidget(sub);
    }
    header->addLayout(titles, 1);

    d->sizeChip = label(QString(), Theme::bodyFont(13), Theme::kText, this);
    d->sizeChip->setObjectName(u"sizeChip"_s);
    d->sizeChip->setStyleSheet(
        u"color: %1; border: 1px solid %2; border-radius: 10px; padding: 2px 10px;"_s.arg(
            Theme::css(Theme::kText), Theme::css(Theme::kBorder)));
    header->addWidget(d->sizeChip);
    auto *zoomIn = toolButton(ViewerIcon::zoomIn, u"Увеличить"_s, u"zoomIn"_s, this);
    auto *zoomOut = toolButton(ViewerIcon::zoomOut, u"Уменьшить"_s, u"zoomOut"_s, this);
    auto *fitButton = toolButton(ViewerIcon::fit, u"По размеру окна"_s, u"fit"_s, this);
    auto *printButton = toolButton(ViewerIcon::print, u"Печать"_s, u"print"_s, this);
    d->info = toolButton(ViewerIcon::info, QString(), u"info"_s, this);
    d->drawingControls = {d->sizeChip, zoomIn, zoomOut, fitButton, printButton};
    for (QWidget *control : std::as_const(d->drawingControls))
        header->addWidget(control);
    // Kept out of drawingControls because it has a condition of its own: some kinds must have been
    // skipped too.
    header->addWidget(d->info);
    auto *externalButton = toolButton(ViewerIcon::external, kOpenExternal, u"external"_s, this);
    auto *closeButton = toolButton(ViewerIcon::close, u"Закрыть"_s, u"close"_s, this);
    header->addWidget(externalButton);
    header->addWidget(closeButton);
    layout->addLayout(header);

    layout->addWidget(dividerLine(Theme::kBorder, this));

    auto *canvasHolder = new QWidget(this);
    auto *canvasColumn = new QVBoxLayout(canvasHolder);
    canvasColumn->setContentsMargins(0, 0, 0, 0);
    LoadStatePage::Look look{
        .busy =
            [](QWidget *parent) {
                auto *busy = new QProgressBar(parent);
                // An empty range turns the bar into a busy indicator without a percentage, as no
                // progress is reported here.
                busy->setRange(0, 0);
                busy->setTextVisible(false);
                busy->setMaximumWidth(240);
                return busy;
            },
        .line = LoadStatePage::Line{.color = Theme::kText, .wrap = true},
        // The icon tells a drawing we cannot read yet (locked) from one that failed.
        .failedHeading =
            [this](QWidget *parent) {
                d->errorIcon = new QLabel(parent);
                d->errorIcon->setObjectName(u"errorIcon"_s);
                return d->errorIcon;
            },
        .failedName = u"errorText"_s,
        .failedAction =
            [this](QWidget *parent) {
                auto *errorExternal = new QPushButton(kOpenExternal, parent);
                errorExternal->setObjectName(u"errorExternal"_s);
                connect(errorExternal, &QPushButton::clicked, this, &DxfViewerDialog::external);
                return errorExternal;
            },
        .emptyPage = nothingToDrawPage,
    };
    d->content = new LoadStatePage(canvasHolder, std::move(look), this);
    layout->addWidget(d->content, 1);

    connect(zoomIn, &QToolButton::clicked, this, [this] { zoom(kZoomStep); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { zoom(1 / kZoomStep); });
    connect(fitButton, &QToolButton::clicked, this, &DxfViewerDialog::fit);
    connect(printButton, &QToolButton::clicked, this, &DxfViewerDialog::print);
    connect(externalButton, &QToolButton::clicked, this, &DxfViewerDialog::external);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);
    // State still says loading here, so this hides the drawing buttons and puts up the busy page
    // before the first show.
    refresh();
}

// The destructor does not wait for the worker. The worker holds its own reference to the flag, and
// load() learns of the dialog's end through its QPointer.
DxfViewerDialog::~DxfViewerDialog()
{
    *d->stop = true; // a read still running is of no use to anyone now
}

void DxfViewerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come again, for instance after hiding and showing the dialog, and must not
    // download the file twice. The returned task is dropped on purpose: a QCoro task starts at
    // once and runs on without its handle.
    if (!d->started) {
        d->started = true;
        load();
    }
}

QCoro::Task<> DxfViewerDialog::load()
{
    // The user may close the dialog during either wait. After each co_await, self must be checked
    // before d or any member is touched; the coroutine's own locals, such as reply, stay valid
    // regardless.
    QPointer self(this);
    const Api::Reply reply = co_await Api::getUrl(QUrl(d->url), kLoadTimeout);
    if (!self)
        co_return;
    if (const Api::Result<> received = Api::readStatus(reply, kDrawingRule); !received) {
        d->error = received.error().words;
    } else {
        DxfReading reading = co_await readDxfInBackground(reply.body, d->stop);
        if (!self)
            co_return;
        // Tested before the missing drawing, because a binary file has no drawing either and
        // brings no error text of its own.
        if (reading.binary) {
            d->binary = true;
            d->error = u"Это двоичный DXF — такие КВИЛМО пока не читает."_s;
        } else if (!reading.drawing) {
            d->error = u"Не удалось разобрать чертёж.\n"_s + reading.error;
        } else {
            // Moved out of the result, so a large drawing is not copied.
            d->drawing = std::make_shared<const DxfDrawing>(std::move(*reading.drawing));
        }
    }
    // Has to be cleared before refresh(), which otherwise returns at the loading page. The signal
    // comes last, so its listeners find the final page in place.
    d->loading = false;
    refresh();
    Q_EMIT loaded();
}

void DxfViewerDialog::refresh()
{
    // True only for a parsed drawing with something in it, which also makes it the null check for
    // the uses of drawing in the info line below.
    const bool hasLines = d->drawing && !d->drawing->isEmpty();
    for (QWidget *control : std::as_const(d->drawingControls))
        control->setVisible(hasLines);
    d->info->setVisible(hasLines && !d->drawing->skipped.isEmpty());
    if (d->loading) {
        d->content->showLoading();
        return;
    }
    // Past this point drawing is not null. The order of the tests matters: loading first, then
    // failure, then empty, then content.
    if (!d->error.isEmpty() || !d->drawing) {
        d->errorIcon->setPixmap(
            viewerPixmap(d->binary ? ViewerIcon::lock : ViewerIcon::error, Theme::kAccent, 44));
        d->errorIcon->setObjectName(d->binary ? u"lockIcon"_s : u"errorIcon"_s);
        d->content->showFailed(d->error);
        return;
    }
    // A file that parsed but gave no lines is not an error; it gets its own page with a hint.
    if (!hasLines) {
        d->content->showEmpty();
        return;
    }
    const DxfDrawing &drawing = *d->drawing;
    // The size is the extent of the bounds, not their position: x from -50 to 150 gives a width of
    // 200.
    d->sizeChip->setText(dxfMm(drawing.maxX - drawing.minX) + u" × "_s + dxfMm(drawing.maxY - drawing.minY) +
                         u" мм"_s);
    QStringList entries;
    // Each entry is the kind and its count, so kinds A and B skipped 3 times and once read "A 3, B
    // 1".
    for (const auto &[kind, count] : drawing.skipped)
        entries << kind + u' ' + QString::number(count);
    d->info->setToolTip(plainToolTip(u"Показан только контур. Не отрисованы: "_s + entries.join(u", "_s)));
    // Created once, so a later refresh() keeps the zoom and pan the user has set.
    if (!d->canvas) {
        d->canvas = new DxfCanvas(d->drawing, d->content->content());
        d->canvas->setObjectName(u"canvas"_s);
        d->content->content()->layout()->addWidget(d->canvas);
    }
    d->content->showContent();
}

// Qt applies the left factor first, so the new scale acts before the current view and leaves its
// offset alone. With a view that doubles and then shifts by 10, a factor of 1.4 takes x = 5 to 7
// and then to 24.
void DxfViewerDialog::zoom(double factor)
{
    if (d->canvas)
        d->canvas->setView(QTransform::fromScale(factor, factor) * d->canvas->view());
}

// The identity transform drops both zoom and pan.
void DxfViewerDialog::fit()
{
    if (d->canvas)
        d->canvas->setView(QTransform());
}

// Absent parts are left out rather than joined as blanks, so no doubled separators appear. The
// size is worked out as in refresh().
QString DxfViewerDialog::printCaption() const
{
    QStringList parts{d->fileName};
    if (!d->subtitle.isEmpty())
        parts << d->subtitle;
    if (d->drawing)
        parts << u"габарит "_s + dxfMm(d->drawing->maxX - d->drawing->minX) + u" × "_s +
                     dxfMm(d->drawing->maxY - d->drawing->minY) + u" мм"_s;
    parts << u"КВИЛМО-2"_s;
    return parts.join(kCaptionSeparator);
}

void DxfViewerDialog::print()
{
    if (!d->drawing)
        return;
    // The callback holds its own reference to the drawing and a finished caption, so it does not
    // reach back into the dialog when it runs.
    printViewerFile(
        this, u"png"_s, d->fileName, std::nullopt,
        [drawing = d->drawing, caption = printCaption()] { return renderDxfForPrint(drawing, caption); });
}

// Needs only the address, so it works while loading and after a failure, when there is no drawing.
void DxfViewerDialog::external()
{
    PrintPlatform::instance().openExternally(QUrl(d->url));
}
