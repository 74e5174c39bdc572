/*
 * Builds the form for an order to the supply department, checks it and sends it. The constructor
 * shows a busy bar while load reads three lists; buildForm then puts the form in its place, and
 * refresh brings rows, button and open picker in line with State. submit copies the form into a
 * Submission, whose run creates the task, attaches the files and reports the outcome. Whether a
 * send is out is asked of Api::Flights and not kept in a flag, so two forms with the same author
 * and title agree on it.
 */
#include "tasks/new_task_screen.h"

#include "core/net/action.h"
#include "core/platform/file_dialogs.h"
#include "core/records/dict_api.h"
#include "core/records/task_create_api.h"
#include "core/ui/app_bell.h"
#include "core/ui/busy_bar.h"
#include "core/ui/card_dialog.h"
#include "core/ui/choices_failed_line.h"
#include "core/ui/divider_line.h"
#include "core/ui/elided_label.h"
#include "core/ui/keys/first_stop.h"
#include "core/ui/keys/picker_keys.h"
#include "core/ui/keys/tab_order.h"
#include "core/ui/label_style.h"
#include "core/ui/month_names.h"
#include "core/ui/navigator.h"
#include "core/ui/plain_text.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/under_way.h"
#include "shared/popup_dialog.h"
#include "shared/q_date_picker.h"
#include "shared/task_icons.h"
#include "tasks/inline_search_panel.h"
#include "tasks/proekt_shares.h"
#include "tasks/task_chat_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarHeight = 56;
// The deadline is picked as a day; submit gives it this hour in local time.
constexpr int kDeadlineHour = 18;
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kLatestDays = 730;
constexpr int kDescriptionLines = 5;
constexpr int kChevronTurnMs = 150;
constexpr int kErrorWidth = 360;
// These serve both as keys of State::pickers and as object names of the picker rows.
const auto kZakazchik = u"zakazchik"_s;
const auto kPrioritet = u"prioritet"_s;
const auto kAssignee = u"assignee"_s;

QLabel *namedLabel(const QString &text, QWidget *parent, const QString &name)
{
    QLabel *label = plainLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The chevron at the right of a picker row; it turns by half a turn while the picker is open.
class Chevron : public QWidget
{
public:
    explicit Chevron(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(18, 18);
        m_turn.setDuration(kChevronTurnMs);
        connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toReal();
            update();
        });
    }
    void setOpen(bool open, const QColor &color)
    {
        m_color = color;
        const qreal target = open ? 180 : 0;
        // A fuzzy comparison does not work against zero, so both sides are raised by 1: angle 0
        // and target 0 compare as 1 and 1. refresh calls setOpen for each picker every time it
        // runs, and this test keeps a chevron at rest from starting its turn again.
        if (!qFuzzyCompare(m_angle + 1, target + 1)) {
            // A tap in mid-turn goes on from the angle reached: closed again at 60 degrees, the
            // chevron turns from 60 back to 0 without a jump.
            m_turn.stop();
            m_turn.setStartValue(m_angle);
            m_turn.setEndValue(target);
            m_turn.start();
        }
        // The colour can change with no turn to run, so the repaint is asked for outside the test.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Rotation works about the origin, so the origin is moved to the middle of the widget,
        // turned and moved back. Without the two shifts the icon would swing round the top left
        // corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_angle);
        p.translate(-width() / 2.0, -height() / 2.0);
        p.drawPixmap(0, 0, taskPixmap(TaskIcon::chevronDown, m_color, width()));
    }

private:
    QVariantAnimation m_turn;
    qreal m_angle = 0;
    QColor m_color = Theme::kTextSecondary;
};

// One picker row of the form: icon, small label, the value or a grey hint, and a chevron.
class PickerRow : public QWidget
{
public:
    PickerRow(TaskIcon icon, const QString &label, QWidget *parent) : QWidget(parent), m_iconKind(icon)
    {
        setCursor(Qt::PointingHandCursor);
        // onTap is set after the row has been made, so the handler looks it up at each press and
        // does nothing while it is empty.
        pickerKeys(this, [this] {
            if (onTap)
                onTap();
        });
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 6, 0, 6);
        m_icon = new QLabel(this);
        auto *caption = plainLabel(label, this);
        caption->setFont(Theme::bodyFont(12));
        setTextColor(caption, Theme::kTextSecondary);
        caption->setFixedWidth(100);
        m_value = new ElidedLabel({}, this);
        m_value->setObjectName(u"value"_s);
        m_chevron = new Chevron(this);
        layout->addWidget(m_icon);
        layout->addWidget(caption);
        layout->addWidget(m_value, 1);
        layout->addWidget(m_chevron);
        // Gives the icon its first pixmap and the chevron its closed colour; the labels above were
        // made empty.
        setOpen(false);
    }

    std::function<void()> onTap;

    // Without a value the hint appears in the light face and the secondary colour, and the color
    // argument is ignored.
    void setValue(const std::optional<QString> &value, const QString &hint,
                  const QColor &color = Theme::kText)
    {
        m_value->setFullText(value ? *value : hint);
        m_value->setFont(Theme::bodyFont(14, value ? QFont::Medium : QFont::Light));
        setTextColor(m_value, value ? color : Theme::kTextSecondary);
    }
    void setOpen(bool open)
    {
        const QColor color = open ? Theme::kAccent : Theme::kTextSecondary;
        m_icon->setPixmap(taskPixmap(m_iconKind, color, 18));
        m_chevron->setOpen(open, color);
    }
    QString valueText() const { return m_value->fullText(); }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onTap)
            onTap();
    }
    // The row in focus is drawn on a faint ground inside the accent line of a field in focus.
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::kAccent, 1));
        p.setBrush(Theme::kSurfaceHover);
        // The half-pixel inset puts the middle of the 1-pixel line on the middle of a pixel, so
        // the frame stays sharp and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    TaskIcon m_iconKind;
    QLabel *m_icon;
    ElidedLabel *m_value;
    Chevron *m_chevron;
};

// The content is held in memory from the moment of picking, so a later change or removal on disk
// does not affect what is sent.
struct PickedFile
{
    QString name;
    QByteArray bytes;
};

// A picker that opens in place. panel is null while it is closed; refresh makes the panel inside
// place on opening and drops it on closing. options is read when the panel is made, and choose
// stores the picked text in State.
struct InlinePicker
{
    PickerRow *row = nullptr;
    QPointer<InlineSearchPanel> panel;
    QVBoxLayout *place = nullptr;
    QStringList options;
    std::function<void(const QString &)> choose;
};

// The error dialog: a tap beside it closes it; nobody waits for it.
void showError(QWidget *context, const QString &heading, const QString &text)
{
    auto *dialog = new CardDialog(context ? context->window() : nullptr, {.radius = 18});
    // No caller keeps the dialog, so it has to delete itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"createError"_s);
    dialog->setFixedWidth(kErrorWidth);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    auto *cross = new QLabel(dialog);
    cross->setFixedSize(64, 64);
    cross->setAlignment(Qt::AlignCenter);
    cross->setPixmap(taskPixmap(TaskIcon::close, Theme::kAccent, 30));
    // A radius of half the 64-pixel side makes the square label a circle.
    cross->setStyleSheet(u"background: %1; border-radius: 32px;"_s.arg(Theme::css(QColor(0xFF3A1E1E))));
    layout->addWidget(cross, 0, Qt::AlignHCenter);
    auto *title = namedLabel(heading, dialog, u"errorTitle"_s);
    title->setFont(Theme::bodyFont(19, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *body = namedLabel(text, dialog, u"errorText"_s);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    setTextColor(body, Theme::kTextSecondary);
    layout->addWidget(body);
    auto *understood = new QPushButton(u"Понятно"_s, dialog);
    understood->setObjectName(u"understood"_s);
    understood->setFixedHeight(44);
    understood->setStyleSheet(
        u"QPushButton { border: 1px solid %1; border-radius: 10px; background: transparent; }"_s.arg(
            Theme::css(Theme::kBorder)));
    QObject::connect(understood, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(understood);
    openAsPopup(dialog, context);
}

// Not created only when the server refused or a read showed the task missing; otherwise it may have been.
QString failureHeading(const Api::Failure &failure)
{
    const bool notCreated = failure.refused() || failure.code == QLatin1String(kActionNotDoneCode);
    return notCreated ? u"Не удалось создать"_s : u"Возможно, задача создана"_s;
}

} // namespace

// What one press of "СОЗДАТЬ ЗАКАЗ" sends. It owns copies of everything and runs to its end even when the
// screen has gone meanwhile: every file is still attached and the outcome is shown over the window.
struct Submission
{
    QString actorEmail;
    NewSupplyTask task;
    QList<PickedFile> files;

    // screen must be alive at the call, because its window is read first; after that it may go at
    // any wait. submission is taken by value and so lives in the coroutine's own frame,
    // independent of the form it was copied from.
    static QCoro::Task<> run(QPointer<NewTaskScreen> screen, Submission submission);
};

struct NewTaskScreen::State
{
    QString actorEmail;
    // Kept as whole records: the picker shows names, while submit needs the id too.
    QList<Employee> employees;
    QList<ProektItem> proekty;
    std::optional<QString> zakazchik;
    std::optional<QString> prioritet;
    // Starts with one empty project line, so the form has a line to fill in from the beginning.
    QList<ProektShareRow> shares{ProektShareRow{}};
    std::optional<QDate> deadline;
    std::optional<Employee> assignee;
    // The task this form sent: out, files and all, while the register holds its key.
    Api::ActionKey sent;
    QList<PickedFile> files;
    // The key of the open picker, or nothing when all are closed. As a single value it rules out
    // two open at once.
    std::optional<QString> openField;

    QStackedWidget *body = nullptr;
    // The widgets from here on do not exist until buildForm has run. canSend, refresh and the
    // flight handler each test one of these pointers to tell whether the form is there.
    QLineEdit *title = nullptr;
    QPlainTextEdit *text = nullptr;
    ChoicesFailedLine *choicesFailed = nullptr;
    ProektSharesField *sharesField = nullptr;
    QMap<QString, InlinePicker> pickers;
    PickerRow *deadlineRow = nullptr;
    QPushButton *attach = nullptr;
    QVBoxLayout *fileLines = nullptr;
    QPushButton *send = nullptr;
    QProgressBar *sendRing = nullptr;
};

NewTaskScreen::NewTaskScreen(const QString &actorEmail, QWidget *parent)
    : QWidget(parent), d(std::make_unique<State>())
{
    d->actorEmail = actorEmail;
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setObjectName(u"titleBar"_s);
    markChrome(bar);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"#titleBar { background: %1; }"_s.arg(Theme::css(Theme::kSurface)));
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton(bar);
    back->setObjectName(u"back"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Назад"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *caption = plainLabel(u"Заявка в отдел снабжения"_s, bar);
    caption->setFont(Theme::captionFont(18));
    barLayout->addWidget(back);
    barLayout->addWidget(caption, 1);
    barLayout->addWidget(appBell(bar));
    layout->addWidget(bar);

    // Holds two pages: the busy bar made here, which shows first, and the form that buildForm adds
    // and switches to.
    d->body = new QStackedWidget(this);
    auto *progressPlace = new QWidget(d->body);
    auto *progressLayout = new QVBoxLayout(progressPlace);
    progressLayout->addWidget(busyBar(160, progressPlace), 0, Qt::AlignCenter);
    d->body->addWidget(progressPlace);
    layout->addWidget(d->body, 1);

    // A task of this author out from any form, this one closed and opened again included, shows here while
    // its title is the one typed.
    followFlights(
        this,
        [this](const Api::ActionKey &key) {
            // The record reads "title|author", so its ending picks out this author's tasks
            // whatever their title. The title is compared afterwards, in sending.
            return key.action == u"task.create" && key.record.endsWith(u'|' + d->actorEmail);
        },
        [this] {
            if (!d->fileLines)
                return; // the form is not built yet
            // A remove button gets its enabled state when its line is built, so the lines are made
            // anew whenever a send starts or ends.
            refreshFiles();
            refresh();
        });
    // Not awaited: load runs to its first wait, the constructor returns, and the form appears once
    // the lists have answered.
    load();
}

NewTaskScreen::~NewTaskScreen() = default;

// Plain bytes below 1024, then whole kilobytes, then megabytes with one decimal: 500 gives "500
// Б", 1536 is 1.5 and rounds to "2 КБ", 2621440 gives "2.5 МБ". The unit is chosen before
// rounding, so 1048575 still reads "1024 КБ".
QString NewTaskScreen::humanSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + u" Б"_s;
    if (bytes < 1024 * 1024)
        return QString::number(std::llround(double(bytes) / 1024)) + u" КБ"_s;
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + u" МБ"_s;
}

// No files give an empty text. Failures are tested before the wording for success, so a single
// file that failed reads "Прикреплено 0 из 1 (часть не удалось)" and is not called attached. Three
// files with one failure read "2 из 3" in the accent colour.
std::pair<QString, QColor> NewTaskScreen::attachmentsLine(int failed, int total)
{
    if (total < 1)
        return {QString(), Theme::kSuccess};
    if (failed > 0)
        return {u"Прикреплено %1 из %2 (часть не удалось)"_s.arg(total - failed).arg(total), Theme::kAccent};
    if (total == 1)
        return {u"Файл прикреплён"_s, Theme::kSuccess};
    return {u"Файлы прикреплены (%1)"_s.arg(total), Theme::kSuccess};
}

bool NewTaskScreen::canSend() const
{
    // The form is built once its lists have answered, each read or its failure said above it.
    if (!d->title)
        return false;
    // A title or description of blanks alone counts as empty, in step with submit, which sends
    // both trimmed. The customer, priority, deadline and assignee must be chosen, the project
    // lines valid, and no matching send under way.
    return !d->title->text().trimmed().isEmpty() && d->zakazchik && ProektSharesField::valid(d->shares) &&
           d->prioritet && d->deadline && d->assignee && !d->text->toPlainText().trimmed().isEmpty() &&
           !sending();
}

// The form and Submission::run both build the key here, so they ask the register about the same
// flight. The title must come trimmed, as sending and submit pass it; with stray blanks the same
// task would get a second key.
Api::ActionKey NewTaskScreen::createKey(const QString &title, const QString &actorEmail)
{
    // A task is told apart by its title and its author.
    return {u"task.create"_s, title + u'|' + actorEmail};
}

// True in two cases. The task sent from this form still holds its key, even if the title has been
// edited since; or the title now typed matches a task of the same author that is out from another
// form. In the second case changing the title is enough to unlock the form.
bool NewTaskScreen::sending() const
{
    const Api::Flights &flights = Api::Flights::instance();
    return (!d->sent.action.isEmpty() && flights.underWay(d->sent)) ||
           (d->title && flights.underWay(createKey(d->title->text().trimmed(), d->actorEmail)));
}

QCoro::Task<> NewTaskScreen::load()
{
    // The screen may be closed during any of the three reads, so each wait is followed by a test
    // before a member is touched again.
    QPointer self(this);
    const auto dicts = co_await ApiClient::fetchDicts();
    if (!self)
        co_return;
    const auto employees = co_await ApiClient::fetchEmployees();
    if (!self)
        co_return;
    const auto proekty = co_await ApiClient::proektList();
    if (!self)
        co_return;
    // The form comes first: the take functions write into the failure line, the pickers and the
    // project field that buildForm creates. The closing refresh then shows the result.
    buildForm();
    takeDicts(dicts);
    takeEmployees(employees);
    takeProekty(proekty);
    refresh();
}

// A list that failed to read leaves its pickers empty and says so above the form, with a retry; one read
// again fills them without touching what was typed and chosen meanwhile.
void NewTaskScreen::takeDicts(const Api::Result<SearchDicts> &dicts)
{
    const auto again = [this](const Api::Result<SearchDicts> &answer) {
        takeDicts(answer);
        refresh();
    };
    // A failed read ends here and leaves the options as they were. The line is given both the read
    // and again, so the answer to a retry comes back through this same function. The other two
    // take functions work alike.
    if (!d->choicesFailed->take(dicts, ApiClient::fetchDicts, again))
        return;
    d->pickers[kZakazchik].options = dicts->zakazchiki;
    d->pickers[kPrioritet].options = dicts->prioritety;
}

void NewTaskScreen::takeEmployees(const Api::Result<QList<Employee>> &employees)
{
    const auto again = [this](const Api::Result<QList<Employee>> &answer) {
        takeEmployees(answer);
        refresh();
    };
    if (!d->choicesFailed->take(employees, ApiClient::fetchEmployees, again))
        return;
    d->employees = *employees;
    QStringList names;
    for (const Employee &employee : std::as_const(d->employees))
        names << employee.name;
    // The names alone go to the picker; its choose looks the record up again in d->employees.
    d->pickers[kAssignee].options = names;
}

void NewTaskScreen::takeProekty(const Api::Result<QList<ProektItem>> &proekty)
{
    const auto again = [this](const Api::Result<QList<ProektItem>> &answer) {
        takeProekty(answer);
        refresh();
    };
    if (!d->choicesFailed->take(proekty, ApiClient::proektList, again))
        return;
    d->proekty = *proekty;
    // The field was built while d->proekty was still empty, so it has to be given the items now.
    d->sharesField->setItems(d->proekty);
}

// Adds a caption and a card to parent, which must already have a layout, and returns the card. The
// card's layout is a QVBoxLayout; buildForm casts to that type to add nested layouts, so changing
// it here means changing the casts too.
QWidget *NewTaskScreen::section(const QString &title, QWidget *parent)
{
    auto *caption = plainLabel(title.toUpper(), parent);
    caption->setFont(Theme::captionFont(13));
    setTextColor(caption, Theme::kTextSecondary);
    parent->layout()->addWidget(caption);
    auto *card = new QWidget(parent);
    card->setObjectName(u"sectionCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(u"#sectionCard { background: %1; border: 1px solid %2; border-radius: 14px; }"_s.arg(
        Theme::css(Theme::kSurface), Theme::css(Theme::kBorder)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(8);
    parent->layout()->addWidget(card);
    return card;
}

// Runs once, from load, since it creates the widgets and connects them. The rows' handlers store
// choices in State, and refresh turns those into what the rows show.
void NewTaskScreen::buildForm()
{
    auto *scroll = new QScrollArea(d->body);
    // Lets the content follow the width of the scroll area instead of staying at its own preferred
    // size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(8);
    d->choicesFailed = new ChoicesFailedLine(content);
    column->addWidget(d->choicesFailed);

    const auto divider = [](QWidget *card) {
        card->layout()->addWidget(dividerLine(Theme::kBorder, card, 1));
    };
    // The options come with the lists, once read.
    const auto inlinePicker = [this](QWidget *card, const QString &key, TaskIcon icon, const QString &label,
                                     std::function<void(const QString &)> choose) {
        InlinePicker picker;
        picker.row = new PickerRow(icon, label, card);
        picker.row->setObjectName(key);
        // The handler catches the key and not the picker: this picker is a local whose copy goes
        // into the map below.
        picker.row->onTap = [this, key] { toggleField(key); };
        picker.place = new QVBoxLayout;
        picker.choose = std::move(choose);
        card->layout()->addWidget(picker.row);
        // Stays empty until refresh puts a search panel in it, so the list opens directly under
        // its own row.
        static_cast<QVBoxLayout *>(card->layout())->addLayout(picker.place);
        d->pickers.insert(key, picker);
    };

    auto *what = section(u"Что заказываем"_s, content);
    auto *titleRow = new QHBoxLayout;
    auto *titleIcon = new QLabel(what);
    titleIcon->setPixmap(taskPixmap(TaskIcon::document, Theme::kTextSecondary, 18));
    auto *titleLabel = plainLabel(u"Название"_s, what);
    titleLabel->setFont(Theme::bodyFont(12));
    setTextColor(titleLabel, Theme::kTextSecondary);
    // The same width as a PickerRow's caption, so the title field lines up with the values below
    // it.
    titleLabel->setFixedWidth(100);
    d->title = new QLineEdit(what);
    d->title->setObjectName(u"title"_s);
    d->title->setPlaceholderText(u"Труба профильная 40×40"_s);
    // Each edit has to pass through refresh, because the title decides both whether the form is
    // complete and whether sending finds the same task out.
    connect(d->title, &QLineEdit::textChanged, this, &NewTaskScreen::refresh);
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(d->title, 1);
    static_cast<QVBoxLayout *>(what->layout())->addLayout(titleRow);
    divider(what);
    d->sharesField = new ProektSharesField(
        d->proekty, d->shares,
        [this] {
            // A change in the project lines also closes whichever picker is open.
            d->openField.reset();
            refresh();
        },
        true, what);
    what->layout()->addWidget(d->sharesField);
    divider(what);
    // choose just stores the option. Closing the panel and redrawing the row are done by the
    // panel's callback in refresh, the same for all the pickers.
    inlinePicker(what, kZakazchik, TaskIcon::factory, u"Заказчик"_s,
                 [this](const QString &option) { d->zakazchik = option; });

    auto *params = section(u"Параметры"_s, content);
    inlinePicker(params, kPrioritet, TaskIcon::warning, u"Приоритет"_s,
                 [this](const QString &option) { d->prioritet = option; });
    divider(params);
    d->deadlineRow = new PickerRow(TaskIcon::calendar, u"Дедлайн"_s, params);
    d->deadlineRow->setObjectName(u"deadline"_s);
    d->deadlineRow->onTap = [this] { pickDeadline(); };
    params->layout()->addWidget(d->deadlineRow);
    divider(params);
    inlinePicker(params, kAssignee, TaskIcon::pencil, u"Исполнитель"_s, [this](const QString &option) {
        // The picker hands back a name, so the employee record that submit needs is found by it.
        const auto it = std::find_if(d->employees.cbegin(), d->employees.cend(),
                                     [&](const Employee &employee) { return employee.name == option; });
        if (it != d->employees.cend())
            d->assignee = *it;
        else if (!d->employees.isEmpty())
            d->assignee = d->employees.first();
    });

    auto *about = section(u"Описание"_s, content);
    d->text = new QPlainTextEdit(about);
    d->text->setObjectName(u"description"_s);
    d->text->setPlaceholderText(u"Что именно нужно заказать, характеристики, количество…"_s);
    // With a line spacing of 20 this gives 20 × 5 + 16 = 116 pixels; a longer text scrolls inside
    // the field.
    d->text->setFixedHeight(d->text->fontMetrics().lineSpacing() * kDescriptionLines + 16);
    connect(d->text, &QPlainTextEdit::textChanged, this, &NewTaskScreen::refresh);
    about->layout()->addWidget(d->text);
    d->attach = new QPushButton(taskIcon(TaskIcon::paperClip, Theme::kText, 16), u"Прикрепить файл"_s, about);
    d->attach->setObjectName(u"attach"_s);
    connect(d->attach, &QPushButton::clicked, this, &NewTaskScreen::pickFiles);
    about->layout()->addWidget(d->attach);
    d->fileLines = new QVBoxLayout;
    static_cast<QVBoxLayout *>(about->layout())->addLayout(d->fileLines);

    d->send = new QPushButton(u"СОЗДАТЬ ЗАКАЗ"_s, content);
    d->send->setObjectName(u"send"_s);
    d->send->setFixedHeight(50);
    d->send->setFont(Theme::captionFont(16));
    d->send->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 12px; }"
                           u"QPushButton:focus { border: 2px solid %2; }"
                           u"QPushButton:disabled { background: %3; color: %4; }"_s.arg(
                               Theme::css(Theme::kAccent), Theme::css(Theme::kText),
                               Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    connect(d->send, &QPushButton::clicked, this, &NewTaskScreen::submit);
    auto *sendLayout = new QHBoxLayout(d->send);
    // The ring lies inside the button. While a send is out refresh empties the button's text and
    // shows the ring in its place.
    d->sendRing = busyBar(40, d->send);
    d->sendRing->hide();
    sendLayout->addWidget(d->sendRing, 0, Qt::AlignCenter);
    column->addSpacing(10);
    column->addWidget(d->send);
    column->addStretch(1);

    scroll->setWidget(content);
    d->body->addWidget(scroll);
    d->body->setCurrentWidget(scroll);
    refreshFiles();
    // The form opens ready for the first word of its title.
    d->title->setFocus();
}

// Brings the widgets in line with State, and may be called as often as needed: a panel is made
// when its picker has just opened and dropped when it has closed. Code that changes State calls
// this afterwards instead of touching the rows itself.
void NewTaskScreen::refresh()
{
    // The button is made near the end of buildForm, so a call before that returns with nothing
    // done.
    if (!d->send)
        return;
    for (auto it = d->pickers.begin(); it != d->pickers.end(); ++it) {
        InlinePicker &picker = it.value();
        const bool open = d->openField == it.key();
        picker.row->setOpen(open);
        // An open picker keeps its panel through later refreshes, so the query typed in it and its
        // place in the list are not lost.
        if (open && !picker.panel) {
            // The iterator is gone once the loop ends, while the callback runs much later, so it
            // holds its own copy of the key.
            const QString key = it.key();
            picker.panel = new InlineSearchPanel(picker.options, [this, key](const QString &option) {
                d->pickers[key].choose(option);
                d->openField.reset();
                refresh();
                // Back on the row, so Tab goes on to the next field.
                d->pickers[key].row->setFocus(Qt::OtherFocusReason);
            });
            picker.place->addWidget(picker.panel);
            picker.panel->setFocus();
        } else if (!open && picker.panel) {
            picker.panel->hide();
            // A pick closes the panel from inside the panel's own signal handler, so deleting it
            // on the spot would pull the object from under the running code. Hiding it first takes
            // it out of view at once.
            picker.panel->deleteLater();
            // The guarded pointer clears itself only at the deletion, which comes later. Cleared
            // by hand, it lets a picker that is opened again before then get a new panel.
            picker.panel = nullptr;
        }
    }
    d->pickers[kZakazchik].row->setValue(d->zakazchik, u"выберите участок"_s);
    // The word is looked for anywhere in the text and in any letter case, so "Срочно" and "Очень
    // срочно" both show in the accent colour.
    const bool urgent = d->prioritet && d->prioritet->toLower().contains(u"срочно"_s);
    d->pickers[kPrioritet].row->setValue(d->prioritet, u"выберите приоритет"_s,
                                         urgent ? Theme::kAccent : Theme::kText);
    d->pickers[kAssignee].row->setValue(d->assignee ? std::optional(d->assignee->name) : std::nullopt,
                                        u"выберите сотрудника"_s);
    std::optional<QString> deadline;
    if (d->deadline)
        deadline = u"%1 %2 %3"_s.arg(d->deadline->day())
                       .arg(ruMonthGenitive(d->deadline->month()))
                       .arg(d->deadline->year());
    d->deadlineRow->setValue(deadline, u"выберите дату"_s);
    // While a send is out the project lines, the files and the button are locked. The title,
    // description and pickers stay editable, which does no harm to the send, as the submission
    // owns copies of them.
    const bool out = sending();
    d->sharesField->setEditingEnabled(!out);
    d->attach->setEnabled(!out);
    showUnderWay(d->send, out, canSend());
    d->send->setText(out ? QString() : u"СОЗДАТЬ ЗАКАЗ"_s);
    d->sendRing->setVisible(out);
    // An open list, a project line or a file added since: each is walked where it stands.
    tabInLayoutOrder(this);
}

// Builds the lines anew from d->files. Each remove button catches the index of its file, and a
// removal shifts the indexes after it, so lines kept from before would point at the wrong files.
void NewTaskScreen::refreshFiles()
{
    while (QLayoutItem *item = d->fileLines->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // A layout does not own its widgets, so the line is deleted separately from its item.
            // It is deleted later, because the removal may have started in the click handler of
            // this line's own button.
            widget->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < d->files.size(); ++i) {
        auto *line = new QWidget(d->attach->parentWidget());
        line->setObjectName(u"fileLine"_s);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel(line);
        icon->setPixmap(taskPixmap(TaskIcon::file, Theme::kTextSecondary, 16));
        auto *name = new ElidedLabel(d->files[i].name, line);
        name->setObjectName(u"fileName"_s);
        auto *size = namedLabel(humanSize(d->files[i].bytes.size()), line, u"fileSize"_s);
        setTextColor(size, Theme::kTextSecondary);
        auto *remove = new QToolButton(line);
        remove->setObjectName(u"removeFile"_s);
        remove->setAutoRaise(true);
        remove->setIcon(taskIcon(TaskIcon::close, Theme::kTextSecondary, 14));
        remove->setEnabled(!sending());
        connect(remove, &QToolButton::clicked, this, [this, i] { removeFile(i); });
        row->addWidget(icon);
        row->addWidget(name, 1);
        row->addWidget(size);
        row->addWidget(remove);
        d->fileLines->addWidget(line);
    }
}

// A second tap on the open row closes it. A tap on another row moves the key there, and the one
// refresh then drops the first panel and makes the second.
void NewTaskScreen::toggleField(const QString &key)
{
    if (d->openField == key)
        d->openField.reset();
    else
        d->openField = key;
    refresh();
}

QCoro::Task<> NewTaskScreen::pickDeadline()
{
    QPointer self(this);
    const QDateTime now = QDateTime::currentDateTime();
    // Opens on the day chosen earlier or, when there is none, 24 hours from now.
    const QDateTime initial = d->deadline ? QDateTime(*d->deadline, QTime(0, 0)) : now.addMSecs(kDayMs);
    const auto picked =
        co_await pickDateDoubleClick(this, now, initial, now.addDays(kLatestDays), u"Срок выполнения"_s);
    // Leaving the picker without a choice keeps the deadline set before.
    if (!self || !picked)
        co_return;
    d->deadline = picked->date();
    refresh();
}

void NewTaskScreen::pickFiles()
{
    if (sending())
        return;
    const QStringList paths = FileDialogs::current().openFiles(this, u"Прикрепить файл"_s, {});
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Measured before reading: a file the server would refuse is never read into memory.
        if (info.size() > kTaskChatFileLimit) {
            QToast::err(this, u"Файл больше 25 МБ — не поместится"_s);
            continue;
        }
        const QString name = info.fileName();
        // Names must be unique in the list: run makes each attach key from the task's id and the
        // file's name, so two files of one name would share a key.
        const bool known = std::any_of(d->files.cbegin(), d->files.cend(),
                                       [&](const PickedFile &file) { return file.name == name; });
        if (known)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Asks for one byte over the limit. A file that grew after it was measured then shows by
        // its length and is left out, with no more than that read into memory.
        const QByteArray bytes = file.read(kTaskChatFileLimit + 1);
        if (bytes.size() > kTaskChatFileLimit)
            continue;
        d->files.append(PickedFile{name, bytes});
    }
    refreshFiles();
    refresh();
}

void NewTaskScreen::removeFile(int index)
{
    // The index was caught when the line was built, so it is checked against the list as it stands
    // now.
    if (sending() || index < 0 || index >= d->files.size())
        return;
    d->files.removeAt(index);
    refreshFiles();
    refresh();
}

void NewTaskScreen::submit()
{
    // The deadline, assignee, priority and customer are dereferenced below without a test of their
    // own; this check is what guarantees they are set.
    if (!canSend())
        return;
    // The first project line also fills the single proekt field, with the number of the item that
    // bears its label. A label not found among the items is sent as it stands. The full set of
    // lines goes into proekty.
    QString proekt;
    if (!d->shares.isEmpty() && d->shares.first().proekt) {
        const QString label = *d->shares.first().proekt;
        proekt = label;
        for (const ProektItem &item : std::as_const(d->proekty)) {
            if (item.label == label) {
                proekt = item.num;
                break;
            }
        }
    }
    Submission submission{
        .actorEmail = d->actorEmail,
        .task =
            NewSupplyTask{.assigneeId = d->assignee->id,
                          .assigneeName = d->assignee->name,
                          .deadline = QDateTime(*d->deadline, QTime(kDeadlineHour, 0)).toMSecsSinceEpoch(),
                          .prioritet = *d->prioritet,
                          .proekt = proekt,
                          .proekty = ProektSharesField::payload(d->shares, d->proekty),
                          .taskText = d->text->toPlainText().trimmed(),
                          .title = d->title->text().trimmed(),
                          .zakazchik = *d->zakazchik},
        .files = d->files,
    };
    // Recorded before the call: run goes as far as its first wait within it, and sending has to
    // know the key by then.
    d->sent = createKey(submission.task.title, submission.actorEmail);
    // The returned task is dropped on purpose of the design above: run owns the moved submission
    // and goes on without the form.
    Submission::run(QPointer(this), std::move(submission));
    refreshFiles();
    refresh();
}

// d->sent stays as it is. sending asks the register whether that key is still out, so a finished
// one no longer locks the form.
void NewTaskScreen::finishSending()
{
    refreshFiles();
    refresh();
}

// Goes in stages: take the flight, note the author's tasks of this title, create the task, settle
// a failed answer, attach the files, release the flight and report. Each stage that waits may
// outlive the screen, so screen is tested again before each use.
QCoro::Task<> Submission::run(QPointer<NewTaskScreen> screen, Submission submission)
{
    // Read before the first wait, while the screen is still there. Later dialogs open over the
    // window when the screen has gone.
    QPointer<QWidget> window = screen->window();
    // The same task is not out twice, from this form or another opened after it. Its key stays out until its
    // files are in, so a form shows it under way to the end.
    const Api::ActionKey key = NewTaskScreen::createKey(submission.task.title, submission.actorEmail);
    std::optional<Api::Flight> flight = co_await takeFlight(screen, key);
    if (!flight) {
        if (screen)
            screen->finishSending();
        // The message appears only if the key is under way at this moment; with no flight for
        // another reason nothing is said here.
        if (screen && Api::Flights::instance().underWay(key))
            showError(screen, u"Задача уже отправлена"_s, QString::fromUtf8(Api::kActionUnderWay));
        co_return;
    }
    // The author's tasks of this title before the send: one beside them after a send with no answer is this
    // one. Without this read none tells, and the person is told it may have been created and where to look.
    const Api::Result<QSet<qint64>> before =
        co_await ApiClient::authoredTaskIds(submission.actorEmail, submission.task.title);
    Api::Result<CreatedTask> created =
        co_await ApiClient::createSupplyTask(*flight, submission.actorEmail, submission.task);
    if (!created) {
        // Shared between this function and the look, which leaves the task here when it recognises
        // it among the author's tasks.
        const auto found = std::make_shared<std::optional<CreatedTask>>();
        const Api::DoneLook look =
            before ? ApiClient::createdTaskLook(submission.actorEmail, submission.task.title, *before, found)
                   : Api::DoneLook{};
        const Api::Result<> sent = Api::fail(created.error());
        const Api::Result<> ran = co_await settleAction(window, *flight, sent, look);
        // Both are needed to go on: the action must settle well and the task must have been found,
        // because the files are attached by its ids.
        if (!ran || !found->has_value()) {
            if (screen)
                screen->finishSending();
            // Null when the screen and its window have both gone, and then there is nowhere to
            // show the outcome.
            QWidget *over = screen ? screen.data() : window.data();
            if (over && saysSomething(ran))
                showError(over, failureHeading(ran.error()), ran.error().words);
            co_return;
        }
        // From here a task found by looking is handled just like one the server returned.
        created = **found;
    }
    const int total = int(submission.files.size());
    int failed = 0;
    if (total > 0) {
        // Either id is enough to attach by. With neither, no file can be sent and all of them
        // count as failed.
        if (!created->yougileId.isEmpty() || created->savedId >= 1) {
            for (const PickedFile &file : std::as_const(submission.files)) {
                // Built outside the coroutine's awaited call: GCC 12 destroys braced temporaries there twice.
                const Api::ActionKey attachKey{u"task.attach"_s,
                                               u"%1|%2"_s.arg(created->savedId).arg(file.name)};
                std::optional<Api::Flight> attach = co_await takeFlight(window, attachKey);
                // A file that gets no flight counts as failed, like one whose upload fails, and
                // the loop goes on to the next. With three files and one failure, failed ends at 1
                // and the closing line says so.
                if (!attach) {
                    ++failed;
                    continue;
                }
                const Api::Result<> attached =
                    co_await ApiClient::attachFile(*attach, submission.actorEmail, file.bytes, file.name,
                                                   created->savedId, created->yougileId);
                if (!attached)
                    ++failed;
            }
        } else {
            failed = total;
        }
    }
    // Given back before finishSending, which would otherwise still find the task out and leave the
    // form locked while the success dialog is open.
    flight.reset();
    if (screen)
        screen->finishSending();
    QWidget *over = screen ? screen.data() : window.data();
    if (!over)
        co_return;
    const auto [line, color] = NewTaskScreen::attachmentsLine(failed, total);
    SuccessOptions options;
    options.extraLine = line;
    options.extraLineColor = color;
    co_await QSuccessDialog::success(over, created->quilmoNum, u"Отправлена в отдел снабжения"_s,
                                     u"Задача создана"_s, options);
    // The dialog is waited for, and the screen may have been closed in the meantime.
    if (!screen)
        co_return;
    // A screen already taken off the stack must not pop the one that took its place.
    if (Navigator *navigator = Navigator::of(screen); navigator && navigator->top() == screen)
        navigator->pop(true);
}
