/*
 * Gives every export the same heading and asks the user which format to make. Logos are read as
 * SVG text, recoloured for paper and set into an HTML heading whose classes the style sheet below
 * dresses; the spreadsheet heading carries the same brand in its first rows. Small helpers format
 * dates, join subtitles, escape text and clean file names. The question is a popup awaited by a
 * coroutine, whose two entries write the answer and close it.
 */
#include "shared/export_brand.h"

#include "core/ui/card_dialog.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "shared/popup_dialog.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const auto kSystemName = u"КВИЛМО-2"_s;
const auto kMakerName = u"TARSU"_s;
const auto kExportedFrom = u"Выгружено из системы КВИЛМО-2"_s;
const auto kSheetBrand = u"TARSU · КВИЛМО-2"_s;
const auto kSubtitleSeparator = u" · "_s;
constexpr auto kTitleRowSize = 14.0;
constexpr auto kSubtitleRowSize = 12.0;

const auto kExcelEntry = u"Excel (.xlsx)"_s;
const auto kExcelHint = u"Файл на компьютер — можно править и считать"_s;
const auto kPrintEntry = u"Печать / PDF"_s;
const auto kPrintHint = u"Откроется просмотр. В окне печати выберите принтер «Microsoft Print to PDF», чтобы "
                        u"сохранить в PDF"_s;
constexpr auto kDialogWidth = 420;
constexpr auto kIconSize = 28;

// The marks are drawn for the dark screen; on white paper white turns near-black and the greys darker.
QString svgForPaper(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty string, which the HTML heading takes as a missing logo
    // and leaves its cell out.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto text = QString::fromUtf8(file.readAll());
    // The text goes straight into an HTML page, so whatever precedes the root element, such as an
    // XML declaration, is dropped.
    const auto start = text.indexOf(u"<svg"_s);
    if (start < 0)
        return {};
    text = text.mid(start);
    // These are exact, case-sensitive text matches: a colour written in another form, say in a
    // style attribute, is left as it is. The grey is replaced wherever it occurs, not just in
    // fill.
    text.replace(u"fill=\"white\""_s, u"fill=\"#17181B\""_s);
    text.replace(u"fill=\"red\""_s, u"fill=\"#D32027\""_s);
    text.replace(u"#B2B3B3"_s, u"#7A7D84"_s);
    return text;
}

QString fmtDate(const QDate &d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

QPixmap entryIcon(bool printer)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::kText, 2));
    if (printer) {
        p.drawRect(QRectF(8, 3, 12, 7));
        p.drawRoundedRect(QRectF(3, 10, 22, 10), 2, 2);
        // The sheet of paper (y 16 to 25) overlaps the printer body (y 10 to 20) and is filled to
        // hide the body's lower edge. It must therefore be drawn last.
        p.setBrush(Theme::kSurface);
        p.drawRect(QRectF(8, 16, 12, 9));
    } else {
        p.drawRect(QRectF(3, 4, 22, 20));
        p.drawLine(QPointF(3, 11), QPointF(25, 11));
        p.drawLine(QPointF(3, 17.5), QPointF(25, 17.5));
        p.drawLine(QPointF(11, 4), QPointF(11, 24));
    }
    return pixmap;
}

// One answer of the question: icon, name and hint, chosen by a click anywhere on it.
class ExportEntry : public QFrame
{
public:
    ExportEntry(QWidget *parent, bool printer, const QString &title, const QString &hint,
                std::function<void()> chosen)
        : QFrame(parent), chosen_(std::move(chosen))
    {
        setObjectName(printer ? u"printEntry"_s : u"excelEntry"_s);
        setCursor(Qt::PointingHandCursor);
        // Hands over the same callback a mouse click runs, so both ways of choosing give the same
        // answer.
        tapKeys(this, [this] { chosen_(); });
        setAttribute(Qt::WA_Hover);
        // QLabel is itself a QFrame, so the selector names this object; a bare QFrame rule would
        // also reach the labels inside. The object name must be set before this line reads it.
        setStyleSheet(u"QFrame#%1 { border-radius: 8px; } QFrame#%1:hover { background: %2; }"_s.arg(
            objectName(), Theme::css(Theme::kSurfaceHover)));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(14);
        auto *icon = new QLabel(this);
        icon->setPixmap(entryIcon(printer));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = plainLabel(title, this);
        name->setFont(Theme::bodyFont(15, QFont::Medium));
        auto *sub = plainLabel(hint, this);
        sub->setWordWrap(true);
        sub->setFont(Theme::bodyFont(12));
        setTextColor(sub, Theme::kTextSecondary);
        texts->addWidget(name);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release also arrives here when the pointer has left the entry with the button held,
        // so sliding off before letting go cancels the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            chosen_();
    }

private:
    std::function<void()> chosen_;
};

} // namespace

ExportBrand ExportBrand::load(const QString &znakPath, const QString &markPath)
{
    return {svgForPaper(znakPath), svgForPaper(markPath)};
}

// The SVG goes in as markup, while title and subtitle are escaped here and must be passed in raw,
// or their entities would be escaped twice.
QString exportBrandHtml(const ExportBrand &brand, const QString &title, const QString &subtitle,
                        const QDateTime &at)
{
    QString html = u"<table class=\"brand\"><tr>"_s;
    if (!brand.znakSvg.isEmpty())
        html += u"<td class=\"znak\">"_s + brand.znakSvg + u"</td>"_s;
    if (!brand.markSvg.isEmpty())
        html += u"<td class=\"mark\">"_s + brand.markSvg + u"</td>"_s;
    // With no logo at all the maker's name is written as text, so the heading still says whose it
    // is.
    if (!brand.hasLogo())
        html += u"<td class=\"sys\">"_s + exportEsc(kMakerName) + u"</td>"_s;
    html += u"<td class=\"bar\"><div></div></td>"_s;
    html += u"<td class=\"sys\">КВИЛМО<span>-2</span></td>"_s;
    html += u"<td class=\"from\">"_s + exportEsc(kExportedFrom) + u"<br>"_s + exportEsc(exportStampTime(at)) +
            u"</td>"_s;
    html += u"</tr></table><div class=\"rule\"></div>"_s;
    html += u"<h1>"_s + exportEsc(title) + u"</h1><div class=\"sub\">"_s + exportEsc(subtitle) + u"</div>"_s;
    return html;
}

// The selectors rely on the class names written by exportBrandHtml(); rename them in both places
// together.
QString exportBrandCss()
{
    return u"table.brand{border-collapse:collapse;margin:0 0 2mm 0;}"
           u"table.brand td{border:none;padding:0 4mm 0 0;vertical-align:bottom;}"
           u"td.znak svg{height:12mm;width:auto;display:block;}"
           u"td.mark svg{height:6mm;width:auto;display:block;}"
           u"td.bar div{width:1px;height:9mm;background:#bbb;}"
           u"td.sys{font-size:15pt;font-weight:bold;letter-spacing:1px;color:#17181B;white-space:nowrap;}"
           u"td.sys span{color:#D32027;}"
           u"td.from{padding:0;font-size:8pt;color:#555;text-align:right;white-space:nowrap;}"
           u".rule{border-top:3px solid #D32027;margin:0 0 3mm 0;}"
           u"h1{font-size:14pt;margin:0 0 2mm 0;letter-spacing:1px;}"
           u".sub{font-size:9pt;color:#444;margin:0 0 4mm 0;}"_s;
}

QString exportHtmlTitle(const QString &title, const QDateTime &at)
{
    return exportEsc(kSystemName + u" — "_s + title + u" ("_s + exportStamp(at) + u")"_s);
}

// Date only, without characters that exportSafeName() would replace. An invalid date gives an
// empty string.
QString exportStamp(const QDateTime &at)
{
    return fmtDate(at.date());
}

// The time contains a colon, so this form suits text on a page; in a file name the colon would
// become an underscore.
QString exportStampTime(const QDateTime &at)
{
    return fmtDate(at.date()) + u' ' + at.time().toString(u"HH:mm"_s);
}

// Blank parts vanish together with their separator: " A ", "" and "B" give "A · B".
QString exportSubtitle(const QStringList &parts)
{
    QStringList kept;
    for (const auto &part : parts) {
        if (const auto trimmed = part.trimmed(); !trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(kSubtitleSeparator);
}

QString exportSafeName(const QString &name)
{
    // A file name may take 255 bytes; this leaves room for what callers put around the name (a prefix, a
    // stamp, the extension).
    constexpr qsizetype kMaxBytes = 200;
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    QString safe = name.trimmed();
    // Each bad character is swapped for one underscore, so the length stays the same: "a/b:c"
    // becomes "a_b_c". Control characters include tabs and line breaks.
    for (QChar &ch : safe) {
        if (forbidden.contains(ch) || ch.category() == QChar::Other_Control)
            ch = u'_';
    }
    // Counts the UTF-8 size unit by unit and stops before the character that would pass the limit.
    // 150 Cyrillic letters need 300 bytes, so 100 of them are kept.
    qsizetype bytes = 0;
    qsizetype kept = 0;
    while (kept < safe.size()) {
        // A surrogate pair is one character of 4 bytes and is kept or dropped whole: after 199
        // ASCII letters an emoji would make 203, so the cut falls before it.
        const bool pair = safe.at(kept).isHighSurrogate() && kept + 1 < safe.size();
        const char16_t unit = safe.at(kept).unicode();
        const qsizetype size = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + size > kMaxBytes)
            break;
        bytes += size;
        kept += pair ? 2 : 1;
    }
    // Trimmed again because the cut may leave a space at the end. A blank name comes back empty.
    return safe.left(kept).trimmed();
}

QString exportEsc(const QString &text)
{
    auto escaped = text;
    // The ampersand has to go first; later it would also hit the entities just made and turn
    // "&lt;" into "&amp;lt;". Single quotes are not escaped, so attribute values need double
    // quotes.
    escaped.replace(u'&', u"&amp;"_s);
    escaped.replace(u'<', u"&lt;"_s);
    escaped.replace(u'>', u"&gt;"_s);
    escaped.replace(u'"', u"&quot;"_s);
    return escaped;
}

// Takes up rows 0 to 3, the last one blank as a gap. The brand row is bold at 14 and the title row
// bold at 12; the row below them keeps its style.
void exportExcelHead(Xlsx::Sheet &sheet, const QString &title, const QString &subtitle)
{
    sheet.setText(0, 0, kSheetBrand);
    sheet.setText(1, 0, title);
    sheet.setText(2, 0, kExportedFrom + kSubtitleSeparator + subtitle);
    sheet.setText(3, 0, QString());
    exportExcelBold(sheet, 0, 1, kTitleRowSize);
    exportExcelBold(sheet, 1, 1, kSubtitleRowSize);
}

void exportExcelBold(Xlsx::Sheet &sheet, int row, int cols, std::optional<double> size)
{
    for (int column = 0; column < cols; ++column) {
        // Starts from the cell's present style, so its other properties survive; without a size
        // the font size stays too.
        auto style = sheet.style(row, column);
        style.bold = true;
        if (size)
            style.fontSize = *size;
        sheet.setStyle(row, column, style);
    }
}

QCoro::Task<std::optional<QString>> askExportFormat(QWidget *context, const QString &title)
{
    auto *dialog = new CardDialog(context, {.radius = 0});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"exportFormatDialog"_s);
    dialog->setFixedWidth(kDialogWidth);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(12, 16, 12, 12);
    auto *heading = plainLabel(title, dialog);
    heading->setWordWrap(true);
    heading->setFont(Theme::captionFont(18));
    heading->setContentsMargins(12, 0, 12, 8);
    column->addWidget(heading);

    // Lives in the coroutine's frame, which stays suspended until the dialog closes, so the
    // entries may write to it by reference. The result text is captured by value, because it is a
    // parameter of add and gone once add returns.
    std::optional<QString> answer;
    const auto add = [&](bool printer, const QString &name, const QString &hint, const QString &result) {
        column->addWidget(new ExportEntry(dialog, printer, name, hint, [&answer, dialog, result] {
            // Stored before accept(), since closing the dialog is what lets the coroutine go on.
            answer = result;
            dialog->accept();
        }));
    };
    add(false, kExcelEntry, kExcelHint, QString::fromLatin1(kExportExcel));
    add(true, kPrintEntry, kPrintHint, QString::fromLatin1(kExportPrint));

    openAsPopup(dialog, context);
    // The dialog deletes itself on closing, so nothing after this line may touch it.
    const int result = co_await DialogClosed(dialog);
    // Closing the dialog without a choice gives nullopt, which callers can tell from either
    // format.
    co_return result == QDialog::Accepted ? answer : std::nullopt;
}
