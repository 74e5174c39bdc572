#pragma once

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

// The form pieces the employee and hiring dialogs share.

// A drop-down over a dictionary. A value the record holds but the dictionary no longer lists stays
// selectable as an amber item, the value followed by the marker; there is no item that clears the choice
// unless a leading "none" item is asked for.
class HrDictCombo : public QComboBox
{
    Q_OBJECT

public:
    struct Options
    {
        QString hint;      // shown while nothing is chosen
        QString emptyHint; // shown instead while the dictionary is empty
        QString missingMarker = QStringLiteral("  (нет в справочнике)");
        QString noneItem; // a first item whose value is "" (such as "Не указан"); empty: none
        bool redWhenEmpty = false;
    };

    explicit HrDictCombo(Options options, QWidget *parent = nullptr);

    // Rebuilds the items from the dictionary, keeping `current` chosen.
    void setChoices(const QStringList &values, const QString &current);
    QString value() const;
    // Whether an empty choice is framed red; a form turns it on once the user tried to send it.
    void setRedWhenEmpty(bool red);
    bool isMarkedRed() const { return m_options.redWhenEmpty && value().isEmpty(); }
    // The items as shown, for tests and accessibility.
    QStringList shownItems() const;

Q_SIGNALS:
    void valueChosen(const QString &value);

private:
    void restyle();

    Options m_options;
    QStringList m_values;
};

// A date shown as dd.mm.yyyy (or "не указана") in a framed box; a tap opens the date dialog, a cross empties
// it. The value is a yyyy-mm-dd text or empty.
class HrDateField : public QFrame
{
    Q_OBJECT

public:
    HrDateField(const QString &caption, const QDate &first, const QDate &last, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &iso);
    QString shownText() const;
    // The day the dialog opens on: the value, else 1 January 1990 for a birth date, else today.
    QDate initialDate() const;

Q_SIGNALS:
    void changed(const QString &iso);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    QCoro::Task<> pick();

    QString m_caption;
    QDate m_first;
    QDate m_last;
    QString m_value;
    QLabel *m_text = nullptr;
    QToolButton *m_clear = nullptr;
};

// The three schedule chips "5/2", "3/3" and "Приходящий"; a tap chooses, a second tap does not clear.
class HrScheduleChips : public QWidget
{
    Q_OBJECT

public:
    explicit HrScheduleChips(QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &schedule);

Q_SIGNALS:
    void chosen(const QString &schedule);

private:
    void refresh();

    QString m_value;
    QList<QPushButton *> m_chips;
};

// The pay-mode pair "Оклад" ("calendar") and "Почасово" ("hour"): a tap on the chosen one empties the mode.
// While the schedule is casual "Оклад" is dimmed and does nothing.
class HrPayModeButtons : public QWidget
{
    Q_OBJECT

public:
    explicit HrPayModeButtons(QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &mode);
    void setCasual(bool casual);

Q_SIGNALS:
    void changed(const QString &mode);

private:
    void tap(const QString &mode);
    void refresh();

    QString m_value;
    bool m_casual = false;
    QPushButton *m_calendar = nullptr;
    QPushButton *m_hour = nullptr;
};

// A grey caption over a control, as every labelled field of the HR forms reads.
QWidget *hrCaptioned(const QString &caption, QWidget *control, QWidget *parent);
// The bold title at the top of an HR dialog, which has no window frame to carry it.
QLabel *hrDialogTitle(const QString &title, QWidget *dialog);
// A grey explanatory note, wrapped.
QLabel *hrNote(const QString &text, QWidget *parent);

// The positions a person's chief may hold: all but the person's own.
QStringList hrChiefChoices(const QStringList &positions, const QString &own);
