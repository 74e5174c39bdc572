#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFontMetrics;
class QToolButton;

// The clickable date box of the launch forms: a calendar mark, the label and the chosen day; a click asks
// for a day, the cross (when a day is set and clearing is allowed) removes it.
class ProdDateField : public QWidget
{
    Q_OBJECT

public:
    ProdDateField(QString label, std::optional<QDateTime> value, std::function<void()> onPick,
                  std::function<void()> onClear = {}, bool compact = false, QWidget *parent = nullptr);

    void setValue(const std::optional<QDateTime> &value);
    const std::optional<QDateTime> &value() const { return m_value; }
    // The text the box shows (before eliding).
    QString text() const;
    // That text cut to width: the label gives way before the day, which is cut only when nothing of the label
    // would be left.
    QString shownText(const QFontMetrics &metrics, int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeClear();

    QString m_label;
    std::optional<QDateTime> m_value;
    std::function<void()> m_onPick;
    std::function<void()> m_onClear;
    bool m_compact = false;
    QToolButton *m_clear = nullptr;
};
