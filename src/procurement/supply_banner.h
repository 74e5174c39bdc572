#pragma once

#include "procurement/supply_records.h"

#include <QWidget>

class QLabel;
class QPushButton;

// "Товар пришёл, а оплаты не было — 3 задачи на 125 000,00 ₽"; the failed check when `error`
// is set.
QString arrivedBannerText(const QList<ArrivedUnpaidRow> &rows, const QString &error);

// The amber strip above the payment plan's grid; a click anywhere on it retries a failed check or opens and
// closes the arrived-unpaid panel.
class ArrivedBanner : public QWidget
{
    Q_OBJECT

public:
    explicit ArrivedBanner(QWidget *parent = nullptr);
    void present(const QList<ArrivedUnpaidRow> &rows, const QString &error, bool panelOpen);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QLabel *m_link = nullptr;
    QPushButton *m_retry = nullptr; // in place of the link while the check failed
};
