/*
 * Holds the pieces that upload screens are built from, and the run of an upload itself. A screen
 * first takes its scrolling column from uploadScreenColumn, then fills it with panels, a file
 * slot, fields and the button. runUpload sends through the shared action runner and hands back the
 * size text that the runner's own result cannot carry. Several widgets get object names, and
 * uploadCurrentPanel finds its caption by one of them, so those names are part of how the pieces
 * fit together.
 */
#include "admin/upload_parts.h"

#include "core/ui/cell_text.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "shared/admin_controls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kColumnWidth = 620;
} // namespace

QString uploadMb(qint64 bytes)
{
    // An unknown or empty size gives an empty text. Otherwise 1572864 bytes divided by 1024 × 1024
    // reads "1.5 МБ", with a point whatever the system's locale.
    if (bytes <= 0)
        return {};
    return QString::number(double(bytes) / 1'048'576.0, 'f', 1) + u" МБ"_s;
}

QString uploadFailureText(QString message)
{
    const qsizetype at = message.indexOf(u"Exception: "_s);
    // 11 is the length of the searched text including its space: "Exception: no file" becomes "no
    // file". Only the first occurrence goes, and anything before it stays.
    if (at >= 0)
        message.remove(at, 11);
    return message;
}

QCoro::Task<Api::Result<QString>> runUpload(QWidget *screen, Api::ActionKey key, UploadSend upload,
                                            Api::DoneLook look)
{
    // The screen may be closed while the upload is still running; the guarded pointer turns null
    // then, and the message is dropped.
    QPointer self(screen);
    std::optional<QString> size;
    // An action's result has no value, so the size is set aside in `size`. Capturing it by
    // reference holds because this coroutine awaits the action before its frame ends.
    const ActionSend send = [upload, &size](Api::Flight &flight) -> QCoro::Task<Api::Result<>> {
        const Api::Result<QString> sent = co_await upload(flight);
        if (sent)
            size = *sent;
        co_return sent.map([](const QString &) {});
    };
    const ActionTold told = [self](const QString &words) {
        if (self)
            showMessage(self, words);
    };
    const Api::Result<> done = co_await runAction(screen, key, send, look, told);
    if (!done)
        co_return Api::fail(done.error());
    // When the look settles the upload instead of an answer, no size was ever received and "?" is
    // returned.
    co_return size.value_or(u"?"_s);
}

FileSlot::FileSlot(AdminIcon icon, QWidget *parent)
    : QFrame(parent), m_icon(icon), m_iconLabel(new QLabel(this)), m_title(new QLabel(this)),
      m_subtitle(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    // Gives the keyboard the same tap as the mouse, with the same check that the slot is enabled.
    tapKeys(this, [this] {
        if (isEnabled())
            Q_EMIT tapped();
    });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    row->addWidget(m_iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(u"title"_s);
    m_title->setTextFormat(Qt::PlainText);
    // A small minimum lets the layout narrow the title; otherwise a long file name would force the
    // whole slot wider.
    m_title->setMinimumWidth(10);
    m_subtitle->setObjectName(u"subtitle"_s);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(Theme::bodyFont(12));
    setTextColor(m_subtitle, Theme::kTextSecondary);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    restyle();
}

void FileSlot::setFile(bool chosen, const QString &title, const QString &subtitle)
{
    m_chosen = chosen;
    // Before the first layout the label has no real width yet, so the title is cut to at least 200
    // px.
    m_title->setText(cellText(QFontMetricsF(m_title->fontMetrics()), title, qMax(200, m_title->width())));
    m_title->setToolTip(title.toHtmlEscaped());
    // The full title is kept here because the label's own text may be cut; title() reads it back
    // from this place.
    m_title->setAccessibleName(title);
    m_subtitle->setText(subtitle);
    restyle();
}

QString FileSlot::title() const
{
    return m_title->accessibleName();
}

QString FileSlot::subtitle() const
{
    return m_subtitle->text();
}

// Every look that depends on m_chosen is set here, so it has to run after each change of that
// flag. A chosen slot swaps its icon for a check mark and gets the accent border and a bolder
// title.
void FileSlot::restyle()
{
    const QColor iconColour = m_chosen ? Theme::kAccent : Theme::kTextSecondary;
    m_iconLabel->setPixmap(adminIcon(m_chosen ? AdminIcon::Check : m_icon, iconColour, 26).pixmap(26, 26));
    setStyleSheet(u"FileSlot{background:%1;border:%2px solid %3;border-radius:12px;}"_s.arg(
        Theme::css(Theme::kSurface), m_chosen ? u"1.5"_s : u"1"_s,
        Theme::css(m_chosen ? Theme::kAccent : Theme::kBorder)));
    m_title->setFont(Theme::bodyFont(14, m_chosen ? QFont::DemiBold : QFont::Normal));
    setTextColor(m_title, m_chosen ? Theme::kText : Theme::kTextSecondary);
}

void FileSlot::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the slot, so pressing and then dragging away cancels the tap.
    // The base handler still runs after the signal, so a receiver must not delete the slot on the
    // spot.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    QFrame::mouseReleaseEvent(event);
}

void FileSlot::changeEvent(QEvent *event)
{
    // The event also comes when a parent is disabled, so locking a whole form changes this cursor
    // too.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QFrame::changeEvent(event);
}

// The screen must not have a layout yet, since it gets its own here. The column returned belongs
// to an inner widget, and its parentWidget() is the right parent for whatever is added to it.
QVBoxLayout *uploadScreenColumn(QWidget *screen, const QString &title)
{
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    screen->setPalette(palette);
    auto *screenLayout = new QVBoxLayout(screen);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    screenLayout->setSpacing(0);
    screenLayout->addWidget(new ScreenTitleBar(title, screen));
    auto *scroll = new QScrollArea(screen);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 24, 24, 32);
    auto *columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(kColumnWidth);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    centre->addStretch(1);
    // The weight of 100 against 1 and 1 gives the column nearly all the width until its 620 px
    // limit; the rest is then split evenly. On a page 1000 px wide, 952 remain inside the margins,
    // which leaves about 166 on each side.
    centre->addWidget(columnWidget, 100);
    centre->addStretch(1);
    scroll->setWidget(page);
    screenLayout->addWidget(scroll, 1);
    return column;
}

QLabel *uploadCurrentPanel(const QString &caption, AdminIcon icon, QVBoxLayout *column)
{
    QFrame *panel = uploadPanel(caption, column->parentWidget(), icon);
    // Relies on uploadPanel building a QHBoxLayout and naming its label "text"; a change of either
    // there has to be followed here.
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    auto *captionLabel = panel->findChild<QLabel *>(u"text"_s);
    captionLabel->setWordWrap(false);
    // The caption gives up its stretch so that the value beside it takes the free width.
    row->setStretchFactor(captionLabel, 0);
    setTextColor(captionLabel, Theme::kTextSecondary);
    auto *current = new QLabel(panel);
    current->setObjectName(u"current"_s);
    current->setTextFormat(Qt::PlainText);
    current->setFont(Theme::bodyFont(15, QFont::Bold));
    setTextColor(current, Theme::kText);
    row->addWidget(current, 2);
    column->addWidget(panel);
    return current;
}

QLabel *uploadHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::captionFont(16));
    // The padding comes on top of the column's spacing of 12, so a heading stands further from
    // what precedes it than other items do.
    label->setStyleSheet(u"color:%1;padding-top:10px;"_s.arg(Theme::css(Theme::kText)));
    return label;
}

QLabel *uploadHint(const QString &text, QWidget *parent)
{
    return adminNote(text, parent);
}

QFrame *uploadPanel(const QString &text, QWidget *parent, std::optional<AdminIcon> icon, const QColor &tint)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(u"panel"_s);
    const QColor frame = tint.isValid() ? tint : Theme::kBorder;
    QColor ground = tint.isValid() ? tint : Theme::kSurface;
    // With a tint, the ground is the same colour at 12% opacity under a full-strength frame;
    // without one, the plain surface and border colours serve.
    if (tint.isValid())
        ground.setAlphaF(0.12);
    // HexArgb writes the alpha into the colour; the default name format would drop it and make the
    // ground opaque.
    panel->setStyleSheet(u"#panel{background:%1;border:1px solid %2;border-radius:12px;}"_s.arg(
        ground.name(QColor::HexArgb), Theme::css(frame)));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    if (icon) {
        auto *mark = new QLabel(panel);
        mark->setPixmap(adminIcon(*icon, tint.isValid() ? tint : Theme::kTextSecondary, 22).pixmap(22, 22));
        // Aligned to the top so the icon stays by the first line when the text wraps.
        row->addWidget(mark, 0, Qt::AlignTop);
    }
    auto *label = new QLabel(text, panel);
    label->setObjectName(u"text"_s);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::bodyFont(13));
    setTextColor(label, tint.isValid() ? tint : Theme::kText);
    row->addWidget(label, 1);
    return panel;
}

QLineEdit *uploadVersionField(const QString &hint, QWidget *parent)
{
    QLineEdit *field = adminInput(hint, 0, parent);
    field->setObjectName(u"version"_s);
    return field;
}

QPlainTextEdit *uploadNotesField(const QString &hint, QWidget *parent)
{
    auto *field = new QPlainTextEdit(parent);
    field->setObjectName(u"notes"_s);
    field->setPlaceholderText(hint);
    // Tab moves on to the next field instead of typing a tab into the notes.
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    // Room for three lines plus 22 px for padding and frame: a line spacing of 16 gives 70.
    field->setFixedHeight(3 * line + 22);
    field->setStyleSheet(
        u"QPlainTextEdit{background:%1;border:1px solid %2;border-radius:8px;padding:4px 6px;"
        "color:%3;} QPlainTextEdit:focus{border-color:%4;}"_s.arg(
            Theme::css(Theme::kSurface), Theme::css(Theme::kBorder), Theme::css(Theme::kText),
            Theme::css(Theme::kAccent)));
    return field;
}

QPushButton *uploadButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(u"upload"_s);
    button->setFixedHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    // In a dialog, an auto-default button could be pressed by Enter typed in another field and
    // start the upload.
    button->setAutoDefault(false);
    button->setStyleSheet(
        u"QPushButton{background:%1;color:white;border:none;border-radius:10px;font-weight:bold;"
        "font-size:15px;} QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    // The idle icon and caption come from the same function that restores them after an upload, so
    // the two cannot drift apart.
    setUploadButtonBusy(button, false, {});
    return button;
}

// Changes only the icon and the text; enabling and disabling the button is up to the caller.
// `progress` is ignored when not busy.
void setUploadButtonBusy(QPushButton *button, bool busy, const QString &progress)
{
    button->setIcon(busy ? adminIcon(AdminIcon::Hourglass, Qt::white)
                         : adminIcon(AdminIcon::CloudUp, Qt::white));
    button->setText(busy ? progress : u"Загрузить на сервер"_s);
}
