/*
 * Builds the strips shown above a chat's input and the column that holds them. composerBar fills a
 * tintedStrip with sign, texts and close button, and returns it without a parent;
 * ComposerBars::setBars then takes it into its layout, which makes the column its parent. Closing
 * only calls onClose: the strip stays until setBars is called again.
 */
#include "shared/chat/composer_bars.h"

#include "core/ui/elided_label.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *tintedStrip(const QString &name, const QColor &tint)
{
    auto *strip = new QWidget;
    strip->setObjectName(name);
    if (!tint.isValid())
        return strip;
    strip->setAttribute(Qt::WA_StyledBackground);
    QColor ground = tint;
    ground.setAlphaF(0.08);
    QColor border = tint;
    border.setAlphaF(0.45);
    // The selector names the strip by its object name, so the labels and button inside do not get
    // the border too.
    strip->setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }"_s.arg(
        name, Theme::css(ground), Theme::css(border)));
    return strip;
}

QWidget *composerBar(const ComposerBarLook &look, const QString &name, const QPixmap &sign,
                     const QString &title, const QString &line, const QString &closeTip,
                     std::function<void()> onClose)
{
    QWidget *bar = tintedStrip(name, look.frame);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(look.margins);
    row->setSpacing(look.spacing);
    if (!sign.isNull()) {
        auto *mark = new QLabel(bar);
        mark->setPixmap(sign);
        row->addWidget(mark);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *caption = plainLabel(title, bar);
    caption->setObjectName(u"caption"_s);
    caption->setFont(look.titleFont);
    setTextColor(caption, look.titleColor);
    texts->addWidget(caption);
    QLabel *text = nullptr;
    // With a fixed width the text is cut once, here; otherwise an ElidedLabel gets the full line.
    if (look.lineWidth > 0) {
        text = plainLabel(QString(), bar);
        text->setFont(look.lineFont);
        // Measured with the label's own metrics, so the font has to be set first. Line breaks
        // become spaces to keep the text on one line.
        text->setText(text->fontMetrics().elidedText(isolated(QString(line).replace(u'\n', u' ')),
                                                     Qt::ElideRight, look.lineWidth));
    } else {
        text = new ElidedLabel(line, bar);
        text->setFont(look.lineFont);
    }
    text->setObjectName(u"line"_s);
    setTextColor(text, look.lineColor);
    texts->addWidget(text);
    // The stretch gives the texts all spare width and keeps the close button at the right edge.
    row->addLayout(texts, 1);
    auto *close = new QToolButton(bar);
    close->setObjectName(u"close"_s);
    close->setIcon(look.closeIcon);
    close->setToolTip(closeTip);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    if (look.closeSide > 0)
        close->setFixedSize(look.closeSide, look.closeSide);
    QObject::connect(close, &QToolButton::clicked, close, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    row->addWidget(close);
    return bar;
}

ComposerBars::ComposerBars(const QMargins &margins, QWidget *parent) : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(margins);
    m_column->setSpacing(6);
    setVisible(false);
}

// Pass newly built strips: one that is already shown is queued for deletion here even if `bars`
// lists it again.
void ComposerBars::setBars(const QList<QWidget *> &bars)
{
    // The strip whose close button asked for this is still in its click: it goes once that has ended.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once, because deleteLater acts only when control is back in the event loop
            // and the old strip would stay visible until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller; deleting it does not delete the widget.
        delete item;
    }
    for (QWidget *bar : bars)
        m_column->addWidget(bar);
    setVisible(!bars.isEmpty());
}
