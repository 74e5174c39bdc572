/*
 * Builds a fixed widget tree in the constructor: a header row with the task number and a close
 * button, and below it a centred note that takes the remaining height.
 */
#include "procurement/supply_doc_panel.h"

#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SupplyDocPanel::SupplyDocPanel(const QString &taskNum, const QString &taskId, std::function<void()> onClose,
                               QWidget *parent)
    : QWidget(parent), taskNum(taskNum), taskId(taskId)
{
    setObjectName(u"docPanel"_s);
    auto *column = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *title = plainLabel(u"Документы задачи №"_s + taskNum, this);
    title->setStyleSheet(u"font-weight:bold;font-size:15px;"_s);
    auto *close = new QToolButton(this);
    close->setText(u"✕"_s);
    close->setToolTip(u"Закрыть"_s);
    close->setAutoRaise(true);
    // The panel neither hides nor deletes itself; what closing means is up to the callback. It is
    // called unchecked, so it must not be empty: calling an empty std::function throws.
    connect(close, &QToolButton::clicked, this, [onClose] { onClose(); });
    head->addWidget(title, 1);
    head->addWidget(close);
    column->addLayout(head);
    auto *note = new QLabel(u"Просмотр файлов появится в одной из следующих версий."_s, this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    column->addWidget(note, 1);
}
