/*
 * Shows the installed version beside the latest one and, when an update was announced at
 * construction, lets the user run it. The constructor builds the widgets once, and m_hasUpdate
 * decides whether the update controls exist at all. From then on m_busy, m_status and m_progress
 * hold the state of the update: runUpdate() and its callbacks change them and call redraw(), which
 * copies them into the widgets. The update is a coroutine that can outlast the screen, so it
 * reaches the screen through a QPointer after it has been suspended.
 */
#include "shell/about_screen.h"

#include "core/net/installed_version.h"
#include "core/ui/divider_line.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/screen_message.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "core/update/updater.h"
#include "shared/line_icon.h"
#include "shell/brand_marks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnWidth = 520;
constexpr int kButtonHeight = 48;
constexpr int kIconSize = 20;
// The progress bar takes whole numbers, so a fraction is shown in thousandths: 0.256 becomes step
// 256.
constexpr int kBarSteps = 1000;

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The style is bound to the object name because QLabel is itself a QFrame: an unbound rule would
// also give the labels inside the card a background and border.
QFrame *card(QWidget *parent, const QColor &background, const QColor &border)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(u"aboutCard"_s);
    frame->setStyleSheet(u"#aboutCard{background:%1;border:1px solid %2;border-radius:12px;}"_s.arg(
        Theme::css(background), Theme::css(border)));
    return frame;
}

// The corner radius of 14 is half the fixed side of 28, which turns the square label into a
// circle; change the two together.
QLabel *alertCircle(QWidget *parent)
{
    auto *circle = new QLabel(u"!"_s, parent);
    circle->setFixedSize(28, 28);
    circle->setAlignment(Qt::AlignCenter);
    circle->setFont(Theme::bodyFont(15, QFont::Bold));
    circle->setStyleSheet(
        u"background:%1;color:white;border-radius:14px;border:none;"_s.arg(Theme::css(Theme::kAccent)));
    return circle;
}

QPixmap checkIcon()
{
    return linePixmap(Theme::kSuccess, kIconSize, [](QPainter &p) {
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.drawPolyline(QPolygonF{{7, 12.5}, {10.5, 16}, {17, 8.5}});
    });
}

QPixmap downloadIcon()
{
    return linePixmap(Qt::white, kIconSize, [](QPainter &p) {
        p.drawLine(QPointF(12, 3), QPointF(12, 15));
        p.drawPolyline(QPolygonF{{7, 10}, {12, 15}, {17, 10}});
        p.drawPolyline(QPolygonF{{4, 16}, {4, 20}, {20, 20}, {20, 16}});
    });
}

} // namespace

// The closing redraw() has to come after buildColumn(), which creates the widgets it fills; until
// then the update button has no text and the busy widgets are not hidden.
AboutScreen::AboutScreen(const VersionInfo &latest, bool hasUpdate, QWidget *parent)
    : QWidget(parent), m_latest(latest), m_hasUpdate(hasUpdate)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"О программе"_s, this));
    QScrollArea *scroll = verticalScroll(this);
    auto *page = new QWidget(scroll);
    auto *centred = new QHBoxLayout(page);
    centred->setContentsMargins(24, 32, 24, 32);
    centred->addStretch(1);
    // The weight of 100 against 1 on either side gives the column nearly all the width until it
    // reaches kColumnWidth; what is left is then split between the sides. With 1000 pixels inside
    // the margins the column takes 520 and each side 240.
    centred->addWidget(buildColumn(page), 100);
    centred->addStretch(1);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    redraw();
}

// The update controls are created together or not at all. Without an update m_button, m_bar and
// m_line stay null, and redraw() relies on m_button alone to tell the two cases apart.
QWidget *AboutScreen::buildColumn(QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setMaximumWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new CompassMark(64, column), 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(new QuilmoWordmark(34, 3, column), 0, Qt::AlignHCenter);
    layout->addSpacing(28);
    layout->addWidget(versionCard(column));
    layout->addSpacing(16);
    if (!m_hasUpdate) {
        layout->addWidget(currentCard(column));
    } else {
        layout->addWidget(updateCard(column));
        layout->addSpacing(16);
        layout->addWidget(updateButton(column));
        layout->addSpacing(12);
        m_bar = new QProgressBar(column);
        m_bar->setObjectName(u"updateProgress"_s);
        m_bar->setFixedHeight(6);
        m_bar->setTextVisible(false);
        m_bar->setStyleSheet(u"QProgressBar{background:%1;border:none;border-radius:3px;}"
                             "QProgressBar::chunk{background:%2;border-radius:3px;}"_s.arg(
                                 Theme::css(Theme::kBorder), Theme::css(Theme::kAccent)));
        layout->addWidget(m_bar);
        layout->addSpacing(8);
        m_line = textLabel(QString(), Theme::bodyFont(12), Theme::kTextSecondary, column);
        m_line->setObjectName(u"progressLine"_s);
        m_line->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_line);
    }
    layout->addStretch(1);
    return column;
}

QWidget *AboutScreen::versionCard(QWidget *parent)
{
    QFrame *frame = card(parent, Theme::kSurface, Theme::kBorder);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 6, 20, 6);
    layout->setSpacing(0);
    // A blank version, as in the empty VersionInfo the panel holds after a failed check, is shown
    // as a dash.
    const QString latest = m_latest.version.trimmed().isEmpty() ? u"—"_s : m_latest.version;
    const auto row = [frame, layout](const QString &label, const QString &value, const QString &name) {
        auto *line = new QHBoxLayout();
        line->setContentsMargins(0, 12, 0, 12);
        line->addWidget(textLabel(label, Theme::bodyFont(14), Theme::kTextSecondary, frame));
        line->addStretch(1);
        QLabel *shown = textLabel(value, Theme::bodyFont(14, QFont::Bold), Theme::kText, frame);
        shown->setObjectName(name);
        line->addWidget(shown);
        layout->addLayout(line);
    };
    row(u"Установленная версия"_s, QString::fromLatin1(kInstalledVersion), u"installedVersion"_s);
    layout->addWidget(dividerLine(Theme::kBorder, frame));
    row(u"Последняя версия"_s, latest, u"latestVersion"_s);
    return frame;
}

QWidget *AboutScreen::currentCard(QWidget *parent)
{
    QFrame *frame = card(parent, Theme::kSurface, Theme::kBorder);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto *icon = new QLabel(frame);
    icon->setPixmap(checkIcon());
    icon->setStyleSheet(u"background:transparent;border:none;"_s);
    layout->addWidget(icon);
    // No update can mean two things: the latest version is known and not newer, or it could not be
    // found out. Only the first may be reported as being up to date.
    const QString text =
        m_latest.isKnown() ? u"У вас последняя версия"_s : u"Проверка обновлений недоступна"_s;
    QLabel *label = textLabel(text, Theme::bodyFont(14, QFont::Medium), Theme::kText, frame);
    label->setObjectName(u"currentState"_s);
    layout->addWidget(label, 1);
    return frame;
}

QWidget *AboutScreen::updateCard(QWidget *parent)
{
    QColor tint = Theme::kAccent;
    tint.setAlphaF(0.08);
    QFrame *frame = card(parent, tint, Theme::kAccent);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(alertCircle(frame), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(6);
    QLabel *title = textLabel(u"Доступна версия "_s + m_latest.version, Theme::bodyFont(15, QFont::DemiBold),
                              Theme::kText, frame);
    title->setObjectName(u"availableVersion"_s);
    title->setWordWrap(true);
    texts->addWidget(title);
    // Notes made of nothing but whitespace get no label, so no empty line is left under the title.
    if (!m_latest.notes.trimmed().isEmpty()) {
        QLabel *notes = textLabel(m_latest.notes, Theme::bodyFont(13), Theme::kTextSecondary, frame);
        notes->setObjectName(u"releaseNotes"_s);
        notes->setWordWrap(true);
        texts->addWidget(notes);
    }
    layout->addLayout(texts, 1);
    return frame;
}

// Builds the button's face from child widgets in a layout, so that a spinner can take the place of
// the icon. The text starts empty and is set by redraw().
QWidget *AboutScreen::updateButton(QWidget *parent)
{
    m_button = new QPushButton(parent);
    m_button->setObjectName(u"updateButton"_s);
    m_button->setFixedHeight(kButtonHeight);
    m_button->setCursor(Qt::PointingHandCursor);
    QColor dimmed = Theme::kAccent;
    dimmed.setAlphaF(0.6);
    m_button->setStyleSheet(
        u"#updateButton{background:%1;border:none;border-radius:10px;}"
        "#updateButton:disabled{background:%2;}"_s.arg(Theme::css(Theme::kAccent), Theme::css(dimmed)));
    auto *row = new QHBoxLayout(m_button);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    row->addStretch(1);
    m_buttonIcon = new QLabel(m_button);
    m_buttonIcon->setPixmap(downloadIcon());
    m_spinner = new Spinner(18, Qt::white, m_button);
    m_buttonText = textLabel(QString(), Theme::bodyFont(15, QFont::DemiBold), Qt::white, m_button);
    for (QWidget *part : {static_cast<QWidget *>(m_buttonIcon), static_cast<QWidget *>(m_spinner),
                          static_cast<QWidget *>(m_buttonText)}) {
        // The parts lie on top of the button; with this attribute, clicks on them reach the button
        // beneath.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part);
    }
    row->addStretch(1);
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and runs on
    // without its handle.
    connect(m_button, &QPushButton::clicked, this, [this] { runUpdate(); });
    return m_button;
}

// The marker is looked for anywhere in the message, and text in front of it is kept. The 11 is the
// marker's length including its trailing space, so "Exception: disk full" becomes "disk full"; a
// message without the marker comes back unchanged.
QString AboutScreen::failureText(const QString &message)
{
    QString text = message;
    const qsizetype at = text.indexOf(u"Exception: ");
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

// An empty progress means the share done is unknown, and the line then leaves out the percentage.
// Otherwise the fraction is rounded to a whole percent: 0.256 reads as 26%.
QString AboutScreen::progressLine(std::optional<double> progress)
{
    if (!progress)
        return u"Приложение перезапустится автоматически"_s;
    return QString::number(std::lround(*progress * 100)) + u"%  ·  приложение перезапустится автоматически"_s;
}

// Sets the update controls from the state fields alone, so it can be called after any change and
// in any number. Code that changes m_busy, m_status or m_progress must call it, or the screen
// keeps showing the old state.
void AboutScreen::redraw()
{
    if (!m_button)
        return;
    m_button->setEnabled(!m_busy);
    m_buttonIcon->setVisible(!m_busy);
    m_spinner->setVisible(m_busy);
    // While busy, an empty status falls back to a general text, so the button never goes blank.
    m_buttonText->setText(!m_busy ? u"Обновить"_s : m_status.isEmpty() ? u"Обновляю…"_s : m_status);
    m_bar->setVisible(m_busy);
    m_line->setVisible(m_busy);
    if (m_progress) {
        m_bar->setRange(0, kBarSteps);
        // The clamp keeps the value inside the bar's range: a fraction of 1.2 gives step 1000, not
        // 1200.
        m_bar->setValue(int(std::lround(std::clamp(*m_progress, 0.0, 1.0) * kBarSteps)));
    } else {
        m_bar->setRange(0, 0); // runs without end while the size is unknown
    }
    m_line->setText(progressLine(m_progress));
}

// Runs one update from click to result. The controls turn busy before the first suspension, and
// only a reported failure turns them back.
QCoro::Task<> AboutScreen::runUpdate()
{
    // A second start during a running update ends here; the disabled button alone would not stop
    // another caller.
    if (m_busy)
        co_return;
    m_busy = true;
    m_status = u"Начинаю…"_s;
    m_progress.reset();
    redraw();
    // The user can close the screen while the download is suspended, so the callbacks and the code
    // after co_await check this pointer before they touch a member.
    QPointer<AboutScreen> self(this);
    const Updater::ProgressCallback onProgress = [self](std::optional<double> fraction) {
        if (!self)
            return;
        self->m_progress = fraction;
        self->redraw();
    };
    const Updater::StatusCallback onStatus = [self](const QString &text) {
        if (!self)
            return;
        self->m_status = text;
        self->redraw();
    };
    const QString failure = co_await Updater::downloadAndApply(onProgress, onStatus);
    // An empty result means no failure was reported. The screen then stays busy with its button
    // disabled, in keeping with the line that announces the automatic restart.
    if (!self || failure.isEmpty())
        co_return;
    // The state is cleared before the message is shown, so the button is enabled again and the
    // user can retry.
    m_busy = false;
    m_status.clear();
    m_progress.reset();
    redraw();
    showMessage(this, u"Не удалось обновить: "_s + failureText(failure),
                {.time = MessageTime::kLonger, .text = Theme::kAccent});
}
