/*
 * Builds the dialog that shows one layout enlarged, with the caption and drawing on the left and a
 * fixed-width parts list on the right. _openSheet assembles it and hands the layout and geometries
 * to a SheetCanvas, while partList turns the layout's part counts into rows. The order of its last
 * steps matters: the minimum size is raised, the dialog opened, and only then the minimum dropped.
 */
#include "cutting/sheet_view.h"

#include "core/ui/card_dialog.h"
#include "core/ui/elided_lines.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "cutting/part_color.h"
#include "cutting/sheet_fit.h"
#include "cutting/sheet_painter.h"
#include "shared/outside_click.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Taken off on both sides: a window of 1200 × 800 gives the card a minimum of 1160 × 760.
constexpr int kEdge = 20;
constexpr int kListWidth = 280;

QWidget *partRow(const QString &name, int count, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    auto *swatch = new QLabel(row);
    swatch->setFixedSize(10, 10);
    // The same screen colour function paints the part in the drawing, so a row can be matched to
    // its parts by eye.
    swatch->setStyleSheet(u"background:%1;"_s.arg(SheetScreen::_partColor(name).name()));
    layout->addWidget(swatch, 0, Qt::AlignTop | Qt::AlignHCenter);
    const QFont font = Theme::bodyFont(13);
    // The name gets up to two lines of 280 - 90 = 190 px, which leaves room for the swatch, the
    // gaps and the count; the tooltip is given the full name.
    auto *label = plainLabel(elidedLines(name, font, kListWidth - 90, 2).join(u'\n'), row);
    label->setFont(font);
    label->setToolTip(plainToolTip(name));
    layout->addWidget(label, 1);
    auto *pieces = new QLabel(QString::number(count) + u" шт."_s, row);
    pieces->setFont(font);
    setTextColor(pieces, Theme::kTextSecondary);
    layout->addWidget(pieces, 0, Qt::AlignTop);
    return row;
}

QWidget *partList(const SheetLayout &layout, QDialog *dialog)
{
    auto *side = new QWidget(dialog);
    side->setFixedWidth(kListWidth);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(u"Детали"_s, side);
    title->setFont(Theme::bodyFont(15, QFont::Bold));
    heading->addWidget(title, 1);
    auto *close = new QPushButton(u"✕"_s, side);
    close->setObjectName(u"closeSheet"_s);
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    heading->addWidget(close);
    column->addLayout(heading);
    QList<std::pair<QString, int>> counts = layout.partCounts();
    // The stable sort keeps parts of equal count in the order partCounts gave them.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QScrollArea *scroll = verticalScroll(side);
    auto *rows = new QWidget(scroll);
    rows->setObjectName(u"sheetParts"_s);
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, count] : std::as_const(counts))
        rowsLayout->addWidget(partRow(name, count, rows));
    // Takes up the spare height, so the rows of a short list stay together at the top.
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    return side;
}

} // namespace

QDialog *_openSheet(QWidget *context, const SheetLayout &layout, const QString &numberText,
                    const QHash<QString, DxfGeometry> &geoms)
{
    // Without a context the dialog has no parent window, and the raised minimum below is skipped.
    QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new CardDialog(window);
    dialog->setObjectName(u"sheetView"_s);
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(sheetCaption(layout));
    // Nearly the whole window as it opens (the opening fits a card to its contents otherwise).
    if (window)
        dialog->setMinimumSize(window->size() - QSize(2 * kEdge, 2 * kEdge));
    auto *row = new QHBoxLayout(dialog);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto *left = new QVBoxLayout;
    auto *caption = plainLabel(sheetCaption(layout) + u" · "_s + numberText, dialog);
    caption->setObjectName(u"sheetCaption"_s);
    caption->setFont(Theme::bodyFont(15, QFont::Bold));
    left->addWidget(caption);
    auto *canvas = new SheetCanvas(layout, geoms, dialog);
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    left->addWidget(canvas, 1);
    row->addLayout(left, 1);
    row->addWidget(partList(layout, dialog));
    // Has to follow the building of the contents and precede the reset below, because the opening
    // takes its size from the raised minimum.
    openClosingOnOutsideClick(dialog, context);
    // Then the layout's own least size again, so a window made smaller takes the card down with it.
    dialog->setMinimumSize(0, 0);
    return dialog;
}
