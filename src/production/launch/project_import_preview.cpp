/*
 * Shows what was parsed from an imported project and turns the dates the user picks into a list of
 * stage deadlines. The constructor builds the widgets once from the parsed project; after that the
 * choices live in m_dates and m_ready, and refresh() redraws the fields, counter, hint and launch
 * button from those two. The pickers are coroutines that wait for a calendar, store the chosen day
 * and call refresh(). launch() spreads the area dates over their stages, stores the result in
 * m_answer and accepts the dialog. ask() wraps all this for a caller, opening the dialog and
 * handing back the answer once it closes.
 */
#include "production/launch/project_import_preview.h"

#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "production/launch/launch_dialog_parts.h"
#include "production/launch/project_import.h"
#include "production/launch/project_import_date_field.h"
#include "production/launch/project_import_node_list.h"
#include "shared/line_icon.h"
#include "shared/q_date_picker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 760;
constexpr int kMinHeight = 420;
constexpr int kCellWidth = 236;
constexpr qint64 kReadyRangeSeconds = 94'608'000; // 1095 days
// Goes into the answer beside real stage names, so whoever reads the deadlines has to tell this
// key apart from a stage.
const auto kReadyKey = u"__ready__"_s;

QLabel *heading(const QString &text, int px, QWidget *parent)
{
    auto *label = styledLabel(text, Theme::kText, px, true, parent);
    QFont font = label->font();
    font.setFamily(QString::fromLatin1(Theme::kCaptionFamily));
    label->setFont(font);
    return label;
}

QPixmap infoIcon(const QColor &color)
{
    return linePixmap(color, 18, [](QPainter &p) {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
    });
}

// Midnight in local time, so the bounds and the initial value of an area's deadline carry no time
// of day.
QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

QWidget *projectImportStat(const QString &label, int value, bool accent, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setObjectName(u"stat"_s);
    // The #stat selector ties the border and background to the frame itself; a bare rule would
    // cascade to the labels inside it.
    chip->setStyleSheet(u"#stat{border:1px solid %1;border-radius:8px;background:%2;}"_s.arg(
        Theme::css(accent ? Theme::kAccent : Theme::kBorder), Theme::css(Theme::kBackground)));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    row->addWidget(styledLabel(QString::number(value), accent ? Theme::kAccent : Theme::kText, 15, true, chip,
                               u"statValue"_s));
    row->addWidget(styledLabel(label, Theme::kTextSecondary, 12, false, chip, u"statLabel"_s));
    return chip;
}

QWidget *projectImportKv(const QString &label, const QString &value, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *key = styledLabel(label, Theme::kTextSecondary, 13, false, line, u"kvLabel"_s);
    key->setFixedWidth(160);
    key->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Both the label and its cell are aligned to the top, so the label stays level with the first
    // line when a long value wraps.
    row->addWidget(key, 0, Qt::AlignTop);
    auto *shown = styledLabel(value, Theme::kText, 13, false, line, u"kvValue"_s);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(shown, 1);
    return line;
}

// The widgets that refresh() updates after construction. counter and pickAll stay null when the
// project has no areas, while the ready field, the missing-areas note and the launch button are
// set in every case. The pointers do not own: the widgets belong to the dialog's Qt parent tree.
struct ProjectImportPreviewDialog::Ui
{
    QLabel *counter = nullptr;
    QPushButton *pickAll = nullptr;
    QHash<QString, ProdDateField *> areaFields;
    QFrame *readyBox = nullptr;
    ProdDateField *readyField = nullptr;
    QLabel *missing = nullptr;
    QPushButton *launch = nullptr;
};

ProjectImportPreviewDialog::ProjectImportPreviewDialog(ProdParsedProject project, QWidget *parent)
    : CardDialog(parent), ui(std::make_unique<Ui>()), m_project(std::move(project))
{
    // The order of this list decides the order of the date cells, of the names in the
    // missing-areas note and of the deadlines in the answer.
    m_areas = prodStagesByArea(m_project.stagesFound());
    setModal(true);
    setWindowTitle(u"Импорт проекта"_s);
    setObjectName(u"importPreview"_s);
    setMaximumWidth(kMaxWidth);
    resize(kMaxWidth, 720);
    // Caps the dialog at 88% of the parent window's height but never below kMinHeight: a window
    // 1000 high gives 880, one 400 high gives 420 rather than 352. This comes after resize(), so a
    // smaller cap also shrinks the 720 set there. Without a parent there is no cap.
    if (parent)
        setMaximumHeight(std::max(kMinHeight, int(parent->window()->height() * 0.88)));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 16);
    outer->setSpacing(10);
    auto *column = launchScrollColumn(outer, this, u"previewContent"_s, QMargins(22, 20, 22, 8));
    column->setSpacing(12);
    // The widgets below are parented to the widget that carries the scrolled column, not to the
    // dialog, so that they scroll with it.
    QWidget *content = column->parentWidget();

    column->addWidget(heading(u"ЧТО РАСПОЗНАЛОСЬ"_s, 18, content));

    auto *facts = new QVBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(projectImportKv(u"Проект"_s, m_project.name, content));
    facts->addWidget(projectImportKv(u"Номер в справочник"_s,
                                     m_project.num + u"  ·  "_s +
                                         (m_project.subtype == "dorabotka"_L1 ? u"Доработка"_s : u"Основа"_s),
                                     content));
    if (!m_project.zayavka.isEmpty())
        facts->addWidget(projectImportKv(u"Заявка"_s, m_project.zayavka, content));
    if (!m_project.customer.isEmpty())
        facts->addWidget(projectImportKv(u"Заказчик"_s, m_project.customer, content));
    facts->addWidget(projectImportKv(u"Таблица"_s, m_project.tableFile, content));
    column->addLayout(facts);

    auto *stats = new QWidget(content);
    auto *statFlow = new FlowLayout(stats, 8);
    statFlow->setContentsMargins(0, 4, 0, 4);
    statFlow->addWidget(projectImportStat(u"Подузлов"_s, m_project.nodeCount(), false, stats));
    statFlow->addWidget(projectImportStat(u"Деталей"_s, m_project.partCount(), false, stats));
    statFlow->addWidget(projectImportStat(u"Покупных"_s, m_project.buyCount(), false, stats));
    statFlow->addWidget(projectImportStat(u"На резку"_s, m_project.cutCount(), true, stats));
    statFlow->addWidget(projectImportStat(u"Чертежей .dxf"_s, int(m_project.dxfs.size()), false, stats));
    column->addWidget(stats);

    if (m_project.dxfUnmatched > 0) {
        auto *note = new QFrame(content);
        note->setObjectName(u"unmatchedNote"_s);
        note->setStyleSheet(
            u"#unmatchedNote{border:1px solid %1;border-radius:8px;}"_s.arg(Theme::css(Theme::kBorder)));
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(12, 10, 12, 10);
        auto *icon = new QLabel(note);
        icon->setPixmap(infoIcon(Theme::kAccent));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *text =
            styledLabel(u"В папке "_s + QString::number(m_project.dxfTotal) + u" чертежей .dxf, но "_s +
                            QString::number(m_project.dxfUnmatched) +
                            u" из них не нашли свою деталь в этой таблице — они загружаться не будут."_s,
                        Theme::kText, 13, false, note, u"unmatchedText"_s);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addWidget(note);
    }

    // With no areas this block is skipped and missingAreas() is always empty, so the readiness day
    // alone is enough to launch.
    if (!m_areas.isEmpty()) {
        auto *head = new QHBoxLayout;
        head->addWidget(heading(u"СРОКИ УЧАСТКОВ"_s, 14, content));
        ui->counter = styledLabel(QString(), Theme::kAmber, 13, true, content, u"areaCounter"_s);
        head->addWidget(ui->counter);
        head->addStretch(1);
        ui->pickAll = dialogTextButton(content, QString(), Theme::kAccent, QFont::DemiBold);
        ui->pickAll->setObjectName(u"pickAll"_s);
        // The missing areas are worked out at the click, not when the button is built, so dates
        // that are already set are not overwritten by the common one.
        connect(ui->pickAll, &QPushButton::clicked, this, [this] { pickAll(missingAreas()); });
        head->addWidget(ui->pickAll);
        column->addLayout(head);

        auto *cells = new QWidget(content);
        auto *flow = new FlowLayout(cells, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto &[area, stages] : std::as_const(m_areas)) {
            auto *cell = new QWidget(cells);
            cell->setFixedWidth(kCellWidth);
            auto *box = new QVBoxLayout(cell);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(4);
            // The callbacks run long after this loop, so they capture their own copy of the area
            // name.
            const QString key = area;
            // The first callback opens the calendar for this area; the second clears its date,
            // which puts the area back among the missing ones and disables launching until it is
            // filled again.
            auto *field = new ProdDateField(
                prodAreaFull(area), std::nullopt, [this, key] { pick(key); },
                [this, key] {
                    m_dates.remove(key);
                    refresh();
                },
                true, cell);
            field->setObjectName(u"area_"_s + area);
            ui->areaFields.insert(area, field);
            box->addWidget(field);
            auto *words = styledLabel(stages.join(u", "_s), Theme::kTextSecondary, 11, false, cell);
            words->setWordWrap(true);
            box->addWidget(words);
            flow->addWidget(cell);
        }
        column->addWidget(cells);
    }

    ui->readyBox = new QFrame(content);
    ui->readyBox->setObjectName(u"readyBox"_s);
    auto *readyRow = new QHBoxLayout(ui->readyBox);
    readyRow->setContentsMargins(12, 10, 12, 10);
    readyRow->setSpacing(12);
    ui->readyField = new ProdDateField(
        u"ПОЛНАЯ ГОТОВНОСТЬ УЗЛА"_s, std::nullopt, [this] { pickReady(); },
        [this] {
            m_ready.reset();
            refresh();
        },
        true, ui->readyBox);
    ui->readyField->setObjectName(u"readyField"_s);
    ui->readyField->setFixedWidth(kCellWidth);
    readyRow->addWidget(ui->readyField, 0, Qt::AlignTop);
    auto *explain =
        styledLabel(u"Когда узел должен быть СОБРАН ЦЕЛИКОМ и готов к отгрузке. Это не срок последнего "
                    u"участка: тот отвечает только за свою часть работы."_s,
                    Theme::kTextSecondary, 12, false, ui->readyBox);
    explain->setWordWrap(true);
    readyRow->addWidget(explain, 1);
    column->addWidget(ui->readyBox);

    column->addWidget(heading(u"ПОДУЗЛЫ"_s, 14, content));
    column->addWidget(projectImportNodeList(m_project.items, content));
    column->addStretch(1);

    const LaunchFooter footer = addLaunchFooter(outer, this, Theme::kAmber, u"missingAreas"_s,
                                                u"ЗАПУСТИТЬ В ПРОИЗВОДСТВО"_s, u"launch"_s);
    ui->missing = footer.note;
    ui->launch = footer.primary;
    connect(ui->launch, &QPushButton::clicked, this, [this] { launch(); });

    // Fills in the texts, colours and enabled state that were left blank above. It uses the ready
    // field, the note and the launch button without null checks, so it has to come after all of
    // them are created.
    refresh();
}

// Defined here because std::unique_ptr<Ui> needs the complete Ui to destroy it, and the header
// only declares that type.
ProjectImportPreviewDialog::~ProjectImportPreviewDialog() = default;

QDateTime ProjectImportPreviewDialog::now() const
{
    return m_now.value_or(QDateTime::currentDateTime());
}

// Areas without a date, in the order of m_areas. An empty result is the condition for launching,
// and it is derived anew on each call, so there is no second record to keep in step with m_dates.
QStringList ProjectImportPreviewDialog::missingAreas() const
{
    QStringList missing;
    for (const auto &[area, stages] : m_areas) {
        if (!m_dates.contains(area))
            missing.append(area);
    }
    return missing;
}

// Call this after every change to m_dates or m_ready; the widgets hold no state of their own that
// would follow otherwise.
void ProjectImportPreviewDialog::refresh()
{
    const auto missing = missingAreas();
    // counter and pickAll are created together, so this one check covers both. With 5 areas and 2
    // of them missing the counter reads "3 из 5" in amber; at "5 из 5" it turns green and the
    // button hides.
    if (ui->counter) {
        ui->counter->setText(QString::number(m_areas.size() - missing.size()) + u" из "_s +
                             QString::number(m_areas.size()));
        setTextColor(ui->counter, missing.isEmpty() ? Theme::kSuccess : Theme::kAmber);
        ui->pickAll->setVisible(!missing.isEmpty());
        ui->pickAll->setText(missing.size() == m_areas.size() ? u"Один срок на все"_s
                                                              : u"Один срок на остальные"_s);
    }
    for (auto it = ui->areaFields.cbegin(); it != ui->areaFields.cend(); ++it) {
        const auto day = m_dates.find(it.key());
        // An area without an entry gets nullopt, which is how a cleared date disappears from its
        // field.
        it.value()->setValue(day == m_dates.cend() ? std::nullopt : std::optional(*day));
    }
    ui->readyField->setValue(m_ready);
    ui->readyBox->setStyleSheet(u"#readyBox{border:1px solid %1;border-radius:10px;}"_s.arg(
        Theme::css(m_ready ? Theme::kBorder : Theme::kAmber)));
    QStringList names;
    for (const auto &area : missing)
        names.append(prodAreaFull(area));
    ui->missing->setText(missing.isEmpty() ? QString() : u"Проставьте сроки: "_s + names.join(u", "_s));
    ui->missing->setVisible(!missing.isEmpty());
    ui->launch->setEnabled(missing.isEmpty() && m_ready.has_value());
}

// The area is taken by value: the coroutine is suspended while the calendar is open, and a
// reference could outlive the string it points to.
QCoro::Task<> ProjectImportPreviewDialog::pick(QString area)
{
    // The dialog may be destroyed while the calendar is open. After the co_await, self has to be
    // checked before any member is touched.
    QPointer self(this);
    const auto today = now().date();
    // Past days are allowed: in a year Y the range runs from 1 January of Y-1 to 1 January of Y+5.
    // The calendar opens on the date already chosen, or on today.
    const auto first = dayStart(QDate(today.year() - 1, 1, 1));
    const auto last = dayStart(QDate(today.year() + 5, 1, 1));
    const auto initial = m_dates.value(area, dayStart(today));
    const auto title = u"Срок участка: "_s + prodAreaFull(area);
    const std::optional<QDateTime> day = co_await pickDateDoubleClick(this, first, initial, last, title);
    // A calendar closed without a choice leaves the earlier date in place.
    if (!self || !day)
        co_return;
    m_dates.insert(area, *day);
    refresh();
}

// Sets one day for the areas listed when the button was clicked. The list is held by value across
// the wait, for the same reason as in pick().
QCoro::Task<> ProjectImportPreviewDialog::pickAll(QStringList areas)
{
    QPointer self(this);
    const auto today = now().date();
    const auto first = dayStart(QDate(today.year() - 1, 1, 1));
    const auto last = dayStart(QDate(today.year() + 5, 1, 1));
    const auto initial = dayStart(today);
    const auto title = u"Один срок для всех участков"_s;
    const std::optional<QDateTime> day = co_await pickDateDoubleClick(this, first, initial, last, title);
    if (!self || !day)
        co_return;
    for (const auto &area : std::as_const(areas))
        m_dates.insert(area, *day);
    refresh();
}

QCoro::Task<> ProjectImportPreviewDialog::pickReady()
{
    QPointer self(this);
    // Here the bounds are counted from the current moment, time of day included: from 24 hours
    // back to 1095 days ahead. The clock is read once, so the bounds and the initial value agree
    // with each other.
    const auto moment = now();
    const auto first = moment.addSecs(-86'400);
    const auto initial = m_ready.value_or(moment);
    const auto last = moment.addSecs(kReadyRangeSeconds);
    const auto title = u"Полная готовность узла"_s;
    const std::optional<QDateTime> day = co_await pickDateDoubleClick(this, first, initial, last, title);
    if (!self || !day)
        co_return;
    m_ready = *day;
    refresh();
}

void ProjectImportPreviewDialog::launch()
{
    // Repeats the condition that enables the button, because the code below dereferences m_ready
    // and would take an absent area date as an invalid QDateTime.
    if (!missingAreas().isEmpty() || !m_ready)
        return;
    ProjectImportDeadlines deadlines;
    // Each stage inherits its area's day: an area with stages A and B due on day d yields (A, d)
    // and (B, d). The readiness entry is appended after all the stages.
    for (const auto &[area, stages] : std::as_const(m_areas)) {
        const auto ms = m_dates.value(area).toMSecsSinceEpoch();
        for (const auto &stage : stages)
            deadlines.append({stage, ms});
    }
    deadlines.append({kReadyKey, m_ready->toMSecsSinceEpoch()});
    // The answer has to be stored before accept(), since closing the dialog is what lets ask() go
    // on and read it.
    m_answer = deadlines;
    accept();
}

QCoro::Task<std::optional<ProjectImportDeadlines>> ProjectImportPreviewDialog::ask(QWidget *context,
                                                                                   ProdParsedProject project)
{
    // A QPointer, because WA_DeleteOnClose hands the dialog's lifetime to Qt and it can also go
    // together with its parent window. If it is gone or was not accepted, the caller gets nullopt.
    QPointer<ProjectImportPreviewDialog> dialog =
        new ProjectImportPreviewDialog(std::move(project), context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogClosed(dialog);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // answer() returns a reference into the dialog; co_return copies it into the task, so the
    // caller's result does not depend on the dialog staying alive.
    co_return dialog->answer();
}
