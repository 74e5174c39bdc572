/*
 * Builds the cutting calculation screen and carries a picked order through nesting to summaries
 * and PDFs. Handlers change the flags in State or the intake's data and then call rebuild(), which
 * brings the widgets in line, so state and display meet in one place. _calc() fills the intake's
 * result; a PDF request goes from _layouts() or _report() through _output() to _buildPdf(). The
 * waiting coroutines raise a busy flag before co_await and lower it after, and they check a
 * QPointer before touching the screen again, because it may have been destroyed meanwhile.
 */
#include "cutting/cut_calc_screen.h"

#include "core/platform/file_dialogs.h"
#include "core/session/app_session.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "core/ui/vertical_scroll.h"
#include "cutting/cut_calc_icons.h"
#include "cutting/cut_calc_parts_card.h"
#include "cutting/cut_calc_result_cards.h"
#include "cutting/cut_calc_texts.h"
#include "cutting/layouts_pdf.h"
#include "cutting/metal_report_pdf.h"
#include "cutting/nest_intake.h"
#include "cutting/sheet_view.h"
#include "shared/pdf/pdf_kit.h"
#include "shared/print/viewer_print.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace CutCalcTexts;

namespace {

QLabel *greyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setTextColor(label, Theme::kTextSecondary);
    return label;
}

// The field arrives with another parent; adding it to the column moves it under the box, so the
// caption and the field flow and wrap in the toolbar as one item.
QWidget *labelledField(const QString &label, QLineEdit *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(greyLabel(label, box));
    column->addWidget(field);
    return box;
}

// A centred progress indicator over one line of text.
QWidget *progressBlock(QLabel *text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(new Spinner(28, box), 0, Qt::AlignHCenter);
    // The label may come with no parent or a different one. Taking it over here ties its lifetime
    // to the box.
    text->setParent(box);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return box;
}

} // namespace

// The widgets here belong to their Qt parents, not to State. rebuild() deletes the parts card and
// the result cards by hand when it replaces them, and must reset the pointers as it does.
struct CutCalcScreen::State
{
    NestIntake *intake = nullptr;
    bool nesting = false;
    bool pdfBusy = false;

    QPushButton *archive = nullptr;
    QPushButton *folder = nullptr;
    QLineEdit *gap = nullptr;
    QLineEdit *margin = nullptr;
    QPushButton *calc = nullptr;
    ElidedLabel *source = nullptr;

    QWidget *reading = nullptr;
    QLabel *readingText = nullptr;
    QLabel *hint = nullptr;
    QScrollArea *scroll = nullptr;
    QVBoxLayout *column = nullptr;
    QWidget *nestingBlock = nullptr;
    CutCalcPartsCard *partsCard = nullptr;
    quint64 partsVersion = 0; // moves with every change the intake reports
    // Starts at a value that partsVersion does not have, so the first rebuild() goes through the
    // card check once.
    quint64 partsCardVersion = ~0ULL;
    CutCalcResultCards results;
    // rebuild() compares only whether a result is present, not which one. A new result therefore
    // needs a rebuild without any result in between, or the old cards would stay; _calc()
    // invalidates and rebuilds before it runs.
    bool resultShown = false;
};

CutCalcScreen::CutCalcScreen(QWidget *parent) : QWidget(parent), d(std::make_unique<State>())
{
    setAutoFillBackground(true);
    d->intake = new NestIntake(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(u"Расчёты"_s, this));

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(u"_toolbar"_s);
    auto *flow = new FlowLayout(toolbar, 12);
    flow->setContentsMargins(24, 12, 24, 12);
    d->archive = new QPushButton(cutIcon(CutIcon::archive, Theme::kText), u"Архив заказа (ZIP)"_s, toolbar);
    d->folder = new QPushButton(cutIcon(CutIcon::folder, Theme::kText), u"или папка"_s, toolbar);
    d->folder->setFlat(true);
    d->gap = cutNumberField(u"5"_s, 150, toolbar);
    d->gap->setObjectName(u"gap"_s);
    d->margin = cutNumberField(u"10"_s, 150, toolbar);
    d->margin->setObjectName(u"margin"_s);
    d->calc = new QPushButton(cutIcon(CutIcon::calculator, Qt::white), u"Рассчитать"_s, toolbar);
    d->calc->setFont(Theme::bodyFont(13, QFont::Bold));
    d->calc->setStyleSheet(
        u"QPushButton{background:%1;color:white;border-radius:6px;padding:6px 14px;}"
        u"QPushButton:disabled{background:%2;color:%3;}"_s.arg(
            Theme::css(Theme::kAccent), Theme::css(Theme::kBorder), Theme::css(Theme::kTextSecondary)));
    d->source = new ElidedLabel(QString(), toolbar);
    d->source->setObjectName(u"source"_s);
    // A path is arbitrary text; plain format keeps characters such as < and & from being read as
    // markup.
    d->source->setTextFormat(Qt::PlainText);
    setTextColor(d->source, Theme::kTextSecondary);
    // The flowing toolbar gives it the whole path, up to 520 px, or what is left of a narrow window; the rest
    // is cut.
    d->source->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    d->source->setMaximumWidth(520);
    flow->addWidget(d->archive);
    flow->addWidget(d->folder);
    flow->addWidget(labelledField(u"Зазор, мм"_s, d->gap, toolbar));
    flow->addWidget(labelledField(u"Отступ от кромки, мм"_s, d->margin, toolbar));
    flow->addWidget(d->calc);
    flow->addWidget(d->source);
    layout->addWidget(toolbar);

    d->readingText = new QLabel(this);
    d->readingText->setObjectName(u"readingText"_s);
    d->reading = progressBlock(d->readingText, this);
    layout->addWidget(d->reading);
    d->hint = greyLabel(u"Выберите ZIP-архив заказа — Квилмо найдёт DXF во всех его папках\n"
                        u"и во вложенных архивах. Можно выбрать и обычную папку.\n"
                        u"Толщина и количество берутся из имени файла («с4к5…» — 4 мм, 5 шт.),\n"
                        u"металл — тоже из имени: Ст3, Ст3 Чечевица («Чеч»)."_s,
                        this);
    d->hint->setObjectName(u"hint"_s);
    d->hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(d->hint, 1);

    d->scroll = verticalScroll(this);
    auto *content = new QWidget(d->scroll);
    content->setObjectName(u"_content"_s);
    d->column = new QVBoxLayout(content);
    d->column->setContentsMargins(24, 8, 24, 24);
    d->column->setSpacing(14);
    auto *nestingText = new QLabel(u"Раскладываю детали по листам…"_s);
    d->nestingBlock = progressBlock(nestingText, content);
    // rebuild() counts on this order: the progress block is item 0 and the stretch is the last
    // item. Result cards go in from position 1 and the parts card just before the stretch.
    d->column->addWidget(d->nestingBlock);
    d->column->addStretch(1);
    d->scroll->setWidget(content);
    layout->addWidget(d->scroll, 1);

    d->intake->pickWith(d->archive, d->folder);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(d->calc, &QPushButton::clicked, this, [this] { _calc(); });
    connect(d->intake, &NestIntake::changed, this, [this] {
        // The version has to move before rebuild(), which compares it to decide whether the part
        // rows are replaced.
        ++d->partsVersion;
        rebuild();
    });
    // Sets the first visibility and enabled states, which the construction above leaves open.
    rebuild();
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares it.
CutCalcScreen::~CutCalcScreen() = default;

NestIntake *CutCalcScreen::intake() const
{
    return d->intake;
}

bool CutCalcScreen::nesting() const
{
    return d->nesting;
}

bool CutCalcScreen::pdfBusy() const
{
    return d->pdfBusy;
}

// The name printed on the PDFs; an account without a display name is shown by its e-mail.
QString CutCalcScreen::_operator() const
{
    return AppSession::displayName.isEmpty() ? AppSession::email : AppSession::displayName;
}

// Brings every part of the screen in line with the state. Widgets are replaced only when what they show was
// replaced: the part rows when a new part list arrives, the result cards when the result comes or goes, so a
// field being typed in keeps its focus and cursor.
void CutCalcScreen::rebuild()
{
    NestIntake &in = *d->intake;
    // A PDF being built does not count as busy here: its builder holds copies, so a new reading or
    // calculation cannot change what is being drawn.
    const bool idle = !in._reading && !d->nesting;
    d->archive->setEnabled(idle);
    d->folder->setEnabled(idle);
    // Asks only for parts to exist, not for usable ones; _calc() answers the case where none is
    // usable with a message.
    d->calc->setEnabled(idle && !in._parts.isEmpty());
    d->source->setFullText(in._sourcePath);
    d->source->setVisible(!in._sourcePath.isEmpty());

    // A total of 0 means there is nothing to count against yet, so the text says the search is on.
    // With 3 done of 12 it reads "Читаю чертежи: 3 из 12".
    d->readingText->setText(in._readTotal != 0
                                ? u"Читаю чертежи: %1 из %2"_s.arg(in._readDone).arg(in._readTotal)
                                : u"Ищу DXF…"_s);
    // Exactly one of the progress block, the hint and the scroll area is visible: reading wins,
    // then the hint without parts, then the scroll area with them.
    d->reading->setVisible(in._reading);
    d->hint->setVisible(!in._reading && in._parts.isEmpty());
    d->scroll->setVisible(!in._reading && !in._parts.isEmpty());
    d->nestingBlock->setVisible(d->nesting);

    // A new part list (the intake replaces it whole at the end of a reading) gets new rows.
    if (!in._reading && d->partsCardVersion != d->partsVersion) {
        // Recorded even when the list is empty, so later rebuilds for the same version do not
        // repeat the replacement.
        d->partsCardVersion = d->partsVersion;
        delete d->partsCard;
        d->partsCard = nullptr;
        if (!in._parts.isEmpty()) {
            d->partsCard = new CutCalcPartsCard(d->intake, d->scroll->widget());
            // The last item is the stretch, so count() - 1 keeps the card above it and the rows
            // stay packed at the top.
            d->column->insertWidget(d->column->count() - 1, d->partsCard);
            connect(d->partsCard, &CutCalcPartsCard::edited, this, &CutCalcScreen::partsEdited);
        }
    }

    const std::optional<NestingResult> &result = in._result.result();
    if (d->resultShown != result.has_value()) {
        // The struct is reset together with the deleted cards, so the loop over the actions below
        // cannot reach buttons of a result that is gone.
        qDeleteAll(d->results.cards);
        d->results = {};
        d->resultShown = result.has_value();
        if (result) {
            CutCalcActions actions;
            actions.copy = [this](const QString &text, const QString &label) { _copy(text, label); };
            actions.report = [this](bool save) { _report(save); };
            actions.layouts = [this](const QList<int> &indexes, const QString &name, bool save) {
                _layouts(indexes, name, save);
            };
            // The result is looked up when the sheet is opened, not captured, and an index past
            // its end does nothing.
            actions.openSheet = [this](int index) {
                const auto &now = d->intake->_result.result();
                if (now && index < now->layouts.size())
                    _openSheet(this, now->layouts[index], _numbers(*now).value(index), d->intake->_geoms);
            };
            // Reads the result without checking it, which relies on the cards existing only while
            // there is a result. The time is taken at the call, so the stamp shows when the text
            // was made, not when the nesting ran.
            actions.metalText = [this] {
                return _metalText(*d->intake->_result.result(), d->intake->_sourcePath,
                                  QDateTime::currentDateTime());
            };
            actions.timeText = [this] {
                return _timeText(*d->intake->_result.result(), d->intake->_sourcePath,
                                 QDateTime::currentDateTime());
            };
            // With three cards they take positions 1 to 3 and a parts card at 1 moves to 4.
            d->results = buildResultCards(*result, in._geoms, actions, d->scroll->widget());
            // After the progress line, before the parts card.
            for (qsizetype i = 0; i < d->results.cards.size(); ++i)
                d->column->insertWidget(int(1 + i), d->results.cards[i]);
        }
    }
    // Runs on every rebuild, so cards created while a PDF is being built also start with their
    // buttons disabled.
    for (QPushButton *action : std::as_const(d->results.actions))
        action->setEnabled(!d->pdfBusy);
    if (d->results.pdfProgress)
        d->results.pdfProgress->setVisible(d->pdfBusy);
}

// Any edit makes the nesting out of date, so the result is invalidated before rebuild() looks at
// it. partsVersion is left alone here, which spares the card that emitted the signal and the field
// being typed in.
void CutCalcScreen::partsEdited()
{
    d->intake->_result.invalidate();
    if (d->partsCard)
        d->partsCard->refreshCounts();
    rebuild();
}

// Nests the usable parts with the settings from the toolbar. The outcome is read back from the
// intake's result by rebuild(), not from the value the run returns.
QCoro::Task<> CutCalcScreen::_calc()
{
    NestIntake &in = *d->intake;
    NestingInput input;
    for (const PartSpec &part : std::as_const(in._parts)) {
        if (part.usable())
            input.parts.append(PartJob::fromPart(part));
    }
    // Checked before any state changes, so a refused calculation leaves the shown result as it
    // was.
    if (input.parts.isEmpty()) {
        QToast::err(this, u"Нет деталей для расчёта: проверьте толщину и количество."_s);
        co_return;
    }
    NestingSettings &settings = input.settings;
    // Both distances are forced into their range instead of being rejected: a gap of 250 is
    // calculated as 100, a negative one as 0. The field itself keeps the typed text.
    settings.gap = std::clamp(_num(d->gap->text(), 5), 0.0, 100.0);
    settings.edge = std::clamp(_num(d->margin->text(), 10), 0.0, 200.0);
    // From here on the settings are fixed; only the gap and the edge margin come from the user.
    settings.step = 2;
    settings.smallWidth = 1250;
    settings.smallLength = 2500;
    settings.largeWidth = 1500;
    settings.largeLength = 3000;
    settings.threshold = 3;
    // The flag goes up before rebuild(), which disables the calculate button and the pickers, so
    // the parts cannot be replaced and no second run started from them while this one waits.
    d->nesting = true;
    in._result.invalidate();
    rebuild();
    QPointer self(this);
    // Empty optional means success. An exception of unknown type stores an empty string, which
    // still counts as a failure and shows the message without details.
    std::optional<QString> failure;
    try {
        QCoro::Task<bool> running = in._result.run(std::move(input));
        co_await std::move(running);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QString();
    }
    // The intake is a child of the screen, so once the screen is gone neither members nor the in
    // reference may be used.
    if (!self)
        co_return;
    // Reached after success and failure alike, so the buttons come back in both cases.
    d->nesting = false;
    rebuild();
    if (failure)
        QToast::err(this, u"Расчёт не удался: "_s + *failure);
}

// Runs the builder with the card actions disabled and reports its errors itself. The result is
// empty when the build failed or the screen is gone, so callers must check it and need not show a
// message.
QCoro::Task<std::optional<QByteArray>> CutCalcScreen::_buildPdf(PdfBuilder builder)
{
    d->pdfBusy = true;
    rebuild();
    QPointer self(this);
    std::optional<QByteArray> bytes;
    std::optional<QString> failure;
    try {
        // The builder is a by-value parameter and so lives in this coroutine's frame, which keeps
        // its captured data alive until the build ends.
        QCoro::Task<QByteArray> building = builder();
        bytes = co_await std::move(building);
    } catch (const CutPdfException &error) {
        // This message is shown as it is; other exceptions get a lead-in that says what failed.
        failure = error.message;
    } catch (const std::exception &error) {
        failure = u"Не удалось собрать PDF: "_s + QString::fromUtf8(error.what());
    }
    if (!self)
        co_return std::nullopt;
    d->pdfBusy = false;
    rebuild();
    if (failure)
        QToast::err(this, *failure);
    co_return bytes;
}

// Builds the PDF first, then prints it or asks where to save it. The parameters are taken by value
// because the coroutine outlives the call that started it.
QCoro::Task<> CutCalcScreen::_output(PdfBuilder builder, QString fileName, bool save)
{
    QPointer self(this);
    QCoro::Task<std::optional<QByteArray>> building = _buildPdf(std::move(builder));
    const std::optional<QByteArray> bytes = co_await std::move(building);
    if (!self || !bytes)
        co_return;
    if (!save) {
        QCoro::Task<> printing = printViewerFile(this, u"pdf"_s, fileName, *bytes);
        co_await std::move(printing);
        co_return;
    }
    QString path = FileDialogs::current().saveFile(this, u"Сохранить PDF"_s, fileName, u"PDF (*.pdf)"_s);
    // The screen can close while the dialog is open, so it is checked again; an empty path ends
    // without a message.
    if (!self || path.isEmpty())
        co_return;
    // The test ignores case: "plan.PDF" is kept, "plan" becomes "plan.pdf".
    if (!path.toLower().endsWith(u".pdf"_s))
        path += u".pdf"_s;
    // Through a temporary beside it: a failed write leaves the earlier file whole.
    QSaveFile file(path);
    // The steps stop at the first failure, and a short write counts as one. Without commit() the
    // target is not replaced.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
    if (written)
        QToast::ok(this, u"PDF сохранён"_s);
    else
        QToast::err(this, u"Не удалось сохранить: "_s + file.errorString());
}

// Takes positions in the whole result, not in a group, and turns them into layouts with their
// number texts.
QCoro::Task<> CutCalcScreen::_layouts(QList<int> indexes, QString name, bool save)
{
    const std::optional<NestingResult> &result = d->intake->_result.result();
    if (!result)
        co_return;
    const QStringList all = _numbers(*result);
    QList<SheetLayout> layouts;
    QStringList numbers;
    // Layouts and numbers are appended together, so equal positions in both lists belong together.
    // Positions out of range are skipped: with three layouts, 0 and 7 give one page.
    for (int index : std::as_const(indexes)) {
        if (index < 0 || index >= result->layouts.size())
            continue;
        layouts.append(result->layouts[index]);
        numbers.append(all.value(index));
    }
    // Everything is captured by value, so editing parts or recalculating during the build does not
    // affect the PDF.
    PdfBuilder builder = [geoms = d->intake->_geoms, numbers, who = _operator(), layouts,
                          source = _source(d->intake->_sourcePath)] {
        return buildLayoutsPdf(geoms, numbers, who, layouts, source);
    };
    QCoro::Task<> output = _output(std::move(builder), u"Раскладки — "_s + name + u".pdf"_s, save);
    co_await std::move(output);
}

QCoro::Task<> CutCalcScreen::_report(bool save)
{
    const std::optional<NestingResult> &result = d->intake->_result.result();
    if (!result)
        co_return;
    // The whole result is copied for the same reason as in _layouts(): the intake may drop its own
    // before the build ends.
    PdfBuilder builder = [who = _operator(), whole = *result, source = _source(d->intake->_sourcePath)] {
        return buildMetalReportPdf(who, whole, source);
    };
    QCoro::Task<> output = _output(std::move(builder), u"Расчёт металла.pdf"_s, save);
    co_await std::move(output);
}

// The label is the subject of the message and has to suit the masculine "скопирован".
void CutCalcScreen::_copy(const QString &text, const QString &label)
{
    QGuiApplication::clipboard()->setText(text);
    QToast::ok(this, label + u" скопирован в буфер обмена"_s);
}
