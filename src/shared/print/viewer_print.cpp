/*
 * Confirms and carries out the printing of one viewed file in a modal dialog. go() takes the bytes
 * at hand or loads them, writes a private copy and passes it to PrintPlatform, turning pictures
 * into PDF and preparing text first. The dialog moves from ask through working to sent, opened or
 * failed; stage and texts lie in State, and refresh() redraws from them. The printer's name is
 * asked for separately and may arrive in any stage. Sends are remembered while the process runs,
 * so printing the same file again soon after brings a warning.
 */
#include "shared/print/viewer_print.h"

#include "core/platform/private_temp_folder.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/theme.h"
#include "shared/print/image_to_pdf.h"
#include "shared/print/print_commands.h"
#include "shared/print/print_kind.h"
#include "shared/print/print_platform.h"
#include "shared/viewer_icons.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDialogWidth = 440;
// How long a send counts as recent: 599 seconds after it the warning still shows, at 600 it is
// gone.
constexpr qint64 kRecentSeconds = 600;
const QColor kNoteRed = QColor::fromRgb(0xE8, 0x4A, 0x50);

const QString kPrinterUnknown = u"определяю…"_s;
const QString kNotLoaded = u"Файл не загрузился. Проверьте связь и попробуйте снова."_s;
const QString kPictureFailed =
    u"Картинку не удалось подготовить к печати — возможно, файл повреждён. Скачайте его "
    "и распечатайте оттуда."_s;
const QString kNotSent = u"Не удалось отправить файл на печать."_s;
const QString kOpenedNote =
    u"Программа на этом компьютере не печатает такой файл по команде, поэтому он открыт в "
    "ней для просмотра. Нажмите там «Печать» или Ctrl+P."_s;

// One table for all dialogs, created on first use and kept in memory alone, so a restart forgets
// the sends.
QHash<QString, QDateTime> &sentAt()
{
    static QHash<QString, QDateTime> memory;
    return memory;
}

QString hm(const QDateTime &time)
{
    return time.toString(u"HH:mm"_s);
}

// The value may be a file name, and the body label reads rich text: without the escaping, a name
// with "<" in it would be taken for markup. The single arg() call also keeps a "%3" in a label
// from being filled.
QString line(const QString &label, const QString &value)
{
    return u"<div><span style=\"color:%1\">%2: </span><b>%3</b></div>"_s.arg(
        Theme::css(Theme::kTextSecondary), label.toHtmlEscaped(), value.toHtmlEscaped());
}

QString note(const QString &text, const QColor &color = kNoteRed)
{
    return u"<div style=\"color:%1\">%2</div>"_s.arg(Theme::css(color), text.toHtmlEscaped());
}

} // namespace

namespace PrintMemory {

// The dialog passes its normalized extension, so a file opened as ".PDF" and as "pdf" has one key,
// such as "plan.pdf|pdf". Files of the same name and extension share a key whatever they contain.
QString key(const QString &name, const QString &ext)
{
    return name + u'|' + ext;
}

void markSent(const QString &key, const QDateTime &at)
{
    // Replaces an earlier time for the key, so the ten minutes start anew with each send.
    sentAt().insert(key, at);
}

std::optional<QDateTime> recentSend(const QString &key, const QDateTime &now)
{
    const auto found = sentAt().constFind(key);
    if (found == sentAt().constEnd() || found->secsTo(now) >= kRecentSeconds)
        return std::nullopt;
    return *found;
}

} // namespace PrintMemory

struct ViewerPrintDialog::State
{
    QString name;
    QString ext;
    PrintKind kind = PrintKind::none;
    // Nothing or an empty array both make go() turn to load.
    std::optional<QByteArray> bytes;
    PrintLoader load;

    Stage stage = Stage::ask;
    QString printer;
    // Tells a query still under way from one that ended without a name; printer is empty in both
    // cases.
    bool printerKnown = false;
    QString status;
    QString error;
    // The time go() ended, set for a failed attempt too, but shown in the sent stage alone.
    QDateTime sentTime;

    QLabel *icon = nullptr;
    QLabel *title = nullptr;
    QLabel *body = nullptr;
    QProgressBar *busy = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *print = nullptr;
    QPushButton *done = nullptr;
};

ViewerPrintDialog::ViewerPrintDialog(const QString &name, const QString &ext, std::optional<QByteArray> bytes,
                                     PrintLoader load, QWidget *parent)
    : CardDialog(parent), d(std::make_unique<State>())
{
    d->name = name;
    d->ext = normalizedPrintExt(ext);
    d->kind = printKindOf(ext);
    d->bytes = std::move(bytes);
    d->load = std::move(load);

    setModal(true);
    setWindowTitle(u"Печать"_s);
    setFixedWidth(kDialogWidth);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    d->icon = new QLabel(this);
    d->title = new QLabel(this);
    d->title->setObjectName(u"printTitle"_s);
    d->title->setFont(Theme::captionFont(18));
    d->title->setWordWrap(true);
    titleRow->addWidget(d->icon);
    titleRow->addWidget(d->title, 1);
    layout->addLayout(titleRow);
    d->busy = new QProgressBar(this);
    // The range 0 to 0 makes a moving busy sign: the steps of a print give no measurable progress.
    d->busy->setRange(0, 0);
    d->busy->setMaximumHeight(4);
    d->busy->setTextVisible(false);
    layout->addWidget(d->busy);
    d->body = new QLabel(this);
    d->body->setObjectName(u"printBody"_s);
    d->body->setWordWrap(true);
    // Set outright rather than left to Qt's guess from the text, so whatever refresh() puts in
    // here must be escaped.
    d->body->setTextFormat(Qt::RichText);
    layout->addWidget(d->body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    d->cancel = new QPushButton(u"Отмена"_s, this);
    d->cancel->setObjectName(u"printCancel"_s);
    d->print = new QPushButton(this);
    d->print->setObjectName(u"printGo"_s);
    d->done = new QPushButton(u"Понятно"_s, this);
    d->done->setObjectName(u"printDone"_s);
    buttons->addWidget(d->cancel);
    buttons->addWidget(d->print);
    buttons->addWidget(d->done);
    layout->addLayout(buttons);
    connect(d->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->done, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->print, &QPushButton::clicked, this, [this] { go(); });
    // Fills the dialog at once with the printer still marked as being looked up; loadPrinter()
    // draws it again when the answer is in.
    refresh();
    loadPrinter();
}

ViewerPrintDialog::~ViewerPrintDialog() = default;

ViewerPrintDialog::Stage ViewerPrintDialog::stage() const
{
    return d->stage;
}
QString ViewerPrintDialog::errorText() const
{
    return d->error;
}
QString ViewerPrintDialog::statusText() const
{
    return d->status;
}

QString ViewerPrintDialog::printerText() const
{
    if (!d->printerKnown)
        return kPrinterUnknown;
    if (d->printer.isEmpty())
        return PrintPlatform::instance().unnamedPrinterText();
    return u"«"_s + d->printer + u"»"_s;
}

QCoro::Task<> ViewerPrintDialog::loadPrinter()
{
    // The query can take seconds and the user may close the dialog meanwhile, so self is checked
    // before the members are touched.
    QPointer self(this);
    const QString printer = co_await PrintPlatform::instance().defaultPrinter();
    if (!self)
        co_return;
    d->printer = printer;
    d->printerKnown = true;
    refresh();
}

void ViewerPrintDialog::setStatus(const QString &status)
{
    d->status = status;
    refresh();
}

QString ViewerPrintDialog::tempPath(const QString &ext) const
{
    // The path ends up in the argument list of another program, hence the system's own separators.
    return QDir::toNativeSeparators(privateTempPath(u"quilmo_print"_s, ext));
}

namespace {

// A new file only, readable by its owner alone, and gone at exit at the latest (with the private folder): the
// copy holds a document of the plant, and another program may still read it after the print was handed over.
bool writeNew(const QString &path, const QByteArray &bytes, QString *error)
{
    // An empty path means that the temporary folder gave none.
    if (path.isEmpty()) {
        *error = u"нет доступа к временной папке"_s;
        return false;
    }
    QFile file(path);
    // NewOnly makes the open fail on an existing file instead of overwriting it. flush() matters
    // because write() may only fill the buffer: a full disk then shows here, before the path is
    // handed on. The file is closed on return, when its object goes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The print system took the copy. lp has sent the bytes to the spooler by the time it returns, so the copy
// goes at once; the Windows verbs only start a program that reads the file later, and the exit removes it.
void handedOver(const QString &path)
{
#ifndef Q_OS_WIN
    QFile::remove(path);
#else
    Q_UNUSED(path);
#endif
}

} // namespace

// Runs one print from the button to its final stage. Helpers return the stage they reached and may
// leave a precise text in d->error; go() alone sets the final stage and records the send.
QCoro::Task<> ViewerPrintDialog::go()
{
    QPointer self(this);
    d->stage = Stage::working;
    d->error.clear();
    setStatus(u"Готовлю файл…"_s);

    QByteArray bytes = d->bytes.value_or(QByteArray());
    // The loader is asked only when the dialog was given no bytes; without bytes and without a
    // loader the print fails just below.
    if (bytes.isEmpty() && d->load) {
        setStatus(u"Загружаю файл…"_s);
        const std::optional<QByteArray> loaded = co_await d->load();
        if (!self)
            co_return;
        bytes = loaded.value_or(QByteArray());
    }
    if (bytes.isEmpty()) {
        d->stage = Stage::failed;
        d->error = kNotLoaded;
        refresh();
        co_return;
    }

    // Stays failed unless a branch below reports otherwise, which covers a picture that could not
    // be converted and a kind that cannot be printed.
    Stage result = Stage::failed;
    switch (d->kind) {
    case PrintKind::pdf:
        result = co_await printByVerb(tempPath(u"pdf"_s), bytes);
        break;
    case PrintKind::image: {
        setStatus(u"Готовлю лист из картинки…"_s);
        const std::optional<QByteArray> pdf = imageToPdf(bytes);
        if (!pdf)
            d->error = kPictureFailed;
        else
            result = co_await printByVerb(tempPath(u"pdf"_s), *pdf);
        break;
    }
    case PrintKind::text:
        result = co_await printText(tempPath(u"txt"_s), bytes);
        break;
    case PrintKind::office:
        // The copy keeps the file's own extension, since the system chooses the program by it.
        result = co_await printByVerb(tempPath(d->ext), bytes);
        break;
    case PrintKind::none:
        break;
    }
    // The helpers can outlast the dialog, and everything below touches its members.
    if (!self)
        co_return;
    const QDateTime now = QDateTime::currentDateTime();
    // A file merely opened in a program is not recorded, because nobody knows whether it was
    // printed there.
    if (result == Stage::sent)
        PrintMemory::markSent(PrintMemory::key(d->name, d->ext), now);
    d->stage = result;
    d->sentTime = now;
    // A text set by a helper is more precise and stays; the general one serves, for example, when
    // printText() could not start the job.
    if (result == Stage::failed && d->error.isEmpty())
        d->error = kNotSent;
    refresh();
}

// Tries two ways in turn: the print command, then opening the file for the user to print by hand.
// Failed means that neither worked. The dialog may go during either wait, so members are touched
// afterwards only behind self.
QCoro::Task<ViewerPrintDialog::Stage> ViewerPrintDialog::printByVerb(QString path, QByteArray bytes)
{
    QPointer self(this);
    setStatus(u"Отправляю на принтер…"_s);
    QString error;
    if (!writeNew(path, bytes, &error)) {
        d->error = u"Не удалось отправить файл на печать: "_s + error;
        co_return Stage::failed;
    }
    const bool printed = co_await PrintPlatform::instance().printFile(path);
    if (printed) {
        handedOver(path);
        co_return Stage::sent;
    }
    // The copy is not removed on this path, because the program that opened it still needs it.
    if (co_await PrintPlatform::instance().openFile(path))
        co_return Stage::opened;
    // The part after the last dot names the type: a path ending in "x.docx" gives ".docx" in the
    // message.
    if (self)
        d->error = u"На этом компьютере нет программы для файлов ."_s + path.section(u'.', -1) +
                   u". Скачайте файл и распечатайте его там, где такая программа есть."_s;
    co_return Stage::failed;
}

// Unlike printByVerb() it does not fall back to opening the file, and it leaves the error empty
// when the job does not start, so go() puts in the general text. It touches no member after its
// wait and needs no guard.
QCoro::Task<ViewerPrintDialog::Stage> ViewerPrintDialog::printText(QString path, QByteArray bytes)
{
    setStatus(u"Отправляю на принтер…"_s);
    QString error;
    if (!writeNew(path, PrintCommands::textForPrinting(bytes), &error)) {
        d->error = u"Не удалось отправить файл на печать: "_s + error;
        co_return Stage::failed;
    }
    const bool started = co_await PrintPlatform::instance().printText(path);
    if (!started)
        co_return Stage::failed;
    handedOver(path);
    co_return Stage::sent;
}

// Rebuilds the whole dialog from State, so it may be called at any time and in any stage; a change
// of State shows only after it.
void ViewerPrintDialog::refresh()
{
    // Looked up on each call, so the warning and the button's text follow the send memory
    // together.
    const auto recent = PrintMemory::recentSend(PrintMemory::key(d->name, d->ext));
    ViewerIcon icon = ViewerIcon::print;
    QColor iconColor = Theme::kAccent;
    QString title;
    QString body;
    switch (d->stage) {
    case Stage::ask:
        title = u"Печать"_s;
        body = line(u"Файл"_s, d->name) + line(u"Принтер"_s, printerText());
        if (recent)
            body += note(u"\u26A0\uFE0F Этот файл уже отправлен на печать в "_s + hm(*recent) +
                         u". Нажмёте «Печатать ещё раз» — выйдет ещё одна копия."_s);
        break;
    case Stage::working:
        title = u"Печать…"_s;
        body = d->status.toHtmlEscaped();
        break;
    case Stage::sent:
        icon = ViewerIcon::tick;
        iconColor = Theme::kSuccess;
        title = u"Отправлено на принтер"_s;
        body = line(u"Файл"_s, d->name) + line(u"Принтер"_s, printerText()) +
               line(u"Отправлено"_s, hm(d->sentTime));
        break;
    case Stage::opened:
        icon = ViewerIcon::external;
        title = u"Нажмите «Печать» в открывшейся программе"_s;
        body = line(u"Файл"_s, d->name) + note(kOpenedNote, Theme::kText);
        break;
    case Stage::failed:
        icon = ViewerIcon::error;
        iconColor = kNoteRed;
        title = u"Не напечаталось"_s;
        body = note(d->error);
        break;
    }
    d->icon->setPixmap(viewerPixmap(icon, iconColor, 26));
    d->title->setText(title);
    d->body->setText(body);
    // Cancel and print belong to the question, the closing button to the three end stages; while
    // working no button is shown, so a second print cannot be started from here.
    d->busy->setVisible(d->stage == Stage::working);
    d->cancel->setVisible(d->stage == Stage::ask);
    d->print->setVisible(d->stage == Stage::ask);
    d->print->setText(recent ? u"Печатать ещё раз"_s : u"Печатать"_s);
    d->done->setVisible(d->stage != Stage::ask && d->stage != Stage::working);
    // The width is fixed; the height follows the wrapped lines of the stage, or a longer note is cut off.
    adjustSize();
}

void ViewerPrintDialog::keyPressEvent(QKeyEvent *event)
{
    // While the file is on its way there is nothing to cancel; every step ends by itself (time-outs).
    if (d->stage == Stage::working && event->key() == Qt::Key_Escape)
        return;
    CardDialog::keyPressEvent(event);
}

QCoro::Task<> printViewerFile(QWidget *context, QString ext, QString name, std::optional<QByteArray> bytes,
                              PrintLoader load)
{
    // An extension that cannot be printed ends the call at once, without a dialog or a message, so
    // callers check canPrintExt() before they offer printing.
    if (!canPrintExt(ext))
        co_return;
    auto *dialog = new ViewerPrintDialog(name, ext, std::move(bytes), std::move(load), context);
    // The dialog frees itself on closing; after the wait below the pointer is no longer valid.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await DialogClosed(dialog);
}
