#pragma once

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

// Drives the real signature pad from a screen test: finds it, reads what is being signed, signs or cancels.
namespace SignatureDriver {

inline QWidget *openPad()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("signatureDialog") && widget->isVisible())
            return widget;
        if (auto *dialog = widget->findChild<QWidget *>(QStringLiteral("signatureDialog"));
            dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The title and the lines shown above the writing field, in order.
inline QStringList texts(QWidget *pad)
{
    QStringList lines;
    for (const QLabel *label : pad->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->textFormat() == Qt::PlainText)
            lines << label->text();
    }
    return lines;
}

// Draws one stroke and presses "Подпись поставлена".
inline void sign(QWidget *pad)
{
    auto *field = pad->findChild<QWidget *>(QStringLiteral("writingField"));
    const QList<QPoint> points{{40, 40}, {140, 70}, {240, 40}};
    QTest::mousePress(field, Qt::LeftButton, {}, points.first());
    for (const QPoint &point : points.mid(1)) {
        QMouseEvent move(QEvent::MouseMove, point, field->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(field, &move);
    }
    QTest::mouseRelease(field, Qt::LeftButton, {}, points.last());
    pad->findChild<QPushButton *>(QStringLiteral("sign"))->click();
}

inline void cancel(QWidget *pad)
{
    pad->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
}

} // namespace SignatureDriver
