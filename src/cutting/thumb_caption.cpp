#include "cutting/thumb_caption.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLargest = 14;  // the program's body text
constexpr int kSmallest = 11; // still read at a glance

} // namespace

QLabel *thumbCaption(const QStringList &parts, int width, QWidget *parent)
{
    const QString line = parts.join(u" · "_s);
    int size = kLargest;
    while (size > kSmallest && QFontMetrics(Theme::bodyFont(size)).horizontalAdvance(line) > width)
        --size;
    QLabel *label = plainLabel(line, parent);
    label->setFont(Theme::bodyFont(size));
    label->setFixedWidth(width);
    if (QFontMetrics(label->font()).horizontalAdvance(line) > width) {
        // Spaces inside a part no longer break: "деталей 273" stays whole.
        QStringList whole;
        for (const QString &part : parts)
            whole << QString(part).replace(u' ', QChar::Nbsp);
        label->setText(whole.join(u" · "_s));
        label->setWordWrap(true);
    }
    return label;
}
