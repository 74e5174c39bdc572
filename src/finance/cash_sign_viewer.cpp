/*
 * Opens a dialog with a spinner and fills in the signature once it has been fetched.
 * showCashSignature() builds the widgets, starts fillImage() and then waits for the dialog, so the
 * user can close it before the picture comes.
 */
#include "finance/cash_sign_viewer.h"

#include "core/ui/label_style.h"
#include "core/ui/spinner.h"
#include "core/ui/theme.h"
#include "finance/cash_api.h"
#include "finance/cash_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxWidth = 960;

// Leaves 80 pixels beside the window, within limits: a window 700 wide gives 620, one of 400 gives
// 360 rather than 320, and one of 1200 gives 960.
int dialogWidth(QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    const int room = window ? window->width() - 80 : kMaxWidth;
    return std::clamp(room, 360, kMaxWidth);
}

// Takes its arguments by value and the widgets as QPointers, because nobody awaits it and the
// dialog may be gone when the answer arrives.
QCoro::Task<> fillImage(QPointer<CashDialog> dialog, QPointer<QLabel> place, QPointer<Spinner> spinner,
                        QString actor, qint64 opId)
{
    const auto image = co_await CashApi::signImage(actor, opId);
    if (!dialog || !place)
        co_return;
    if (spinner)
        spinner->hide();
    place->show();
    if (!image) {
        place->setText(u"Подпись не загрузилась."_s);
        setTextColor(place, Theme::kOrange);
        co_return;
    }
    const int width = dialog->width() - 40;
    const QWidget *window = dialog->parentWidget();
    // A parent 900 high leaves 700 for the picture, one of 300 leaves the minimum of 120, and
    // without a parent it is 500.
    const int height = std::max(120, (window ? window->height() : 700) - 200);
    place->setPixmap(
        QPixmap::fromImage(image->scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    place->setStyleSheet(u"background: white; border-radius: 8px;"_s);
    dialog->adjustSize();
}

} // namespace

QCoro::Task<> showCashSignature(QWidget *context, QString title, QString actor, qint64 opId)
{
    auto *dialog = new CashDialog(context, dialogWidth(context), title);
    dialog->setObjectName(u"signatureViewer"_s);
    auto *close = new QPushButton(u"✕"_s, dialog);
    close->setObjectName(u"close"_s);
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(u"Закрыть"_s);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->content()->addWidget(close, 0, Qt::AlignRight);
    auto *spinner = new Spinner(28, dialog);
    dialog->content()->addWidget(spinner, 0, Qt::AlignCenter);
    auto *place = new QLabel(dialog);
    place->setObjectName(u"signature"_s);
    place->setAlignment(Qt::AlignCenter);
    place->setTextFormat(Qt::PlainText);
    place->hide();
    dialog->content()->addWidget(place, 1);
    // Started without co_await: waiting here would keep the dialog from opening until the picture
    // had loaded.
    fillImage(dialog, place, spinner, actor, opId);
    co_await CashDialog::run(dialog, false);
}
