#include "core/ui/plain_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopIsolate = 0x2069;

bool turnsDirection(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(isolated(text));
    return label;
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text; // an empty tooltip hides it; "<qt></qt>" would show an empty box
    return u"<qt>"_s + text.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</qt>"_s;
}

QString isolated(const QString &text)
{
    const bool turns =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return turnsDirection(c.direction()); });
    if (!turns)
        return text;
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(kFirstStrongIsolate);
    // An embedding or override would force its direction on the letters after it (a name that begins with a
    // right-to-left override reads backwards): it is left out, and the letters take their own direction. An
    // isolate the text opens is closed within it; a closing mark without its own opening would close this
    // one, and is left out too.
    int open = 0;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
            continue;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++open;
            break;
        case QChar::DirPDI:
            if (open == 0)
                continue;
            --open;
            break;
        default:
            break;
        }
        out += c;
    }
    out += QString(open + 1, QChar(kPopIsolate));
    return out;
}

QString lineShown(const QString &text)
{
    if (text.size() <= kLongestShownLine)
        return text;
    const qsizetype cut =
        text.at(kLongestShownLine - 1).isHighSurrogate() ? kLongestShownLine - 1 : kLongestShownLine;
    return text.left(cut);
}

QString elidedLine(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.elidedText(lineShown(text), Qt::ElideRight, width);
}

QString elidedLine(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    return metrics.elidedText(lineShown(text), Qt::ElideRight, width);
}
