#pragma once

#include "core/net/result.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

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
    // The dictionary has not been read (yet, or its read failed): only `current` is offered, and the hint
    // never says the dictionary is empty.
    void setChoicesUnread(const QString &current);
    QString value() const;
    // Whether an empty choice is framed red; a form turns it on once the user tried to send it.
    void setRedWhenEmpty(bool red);

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void valueChosen(const QString &value);

private:
    void fill(const QStringList &values, const QString &current, bool read);
    void restyle();
    bool isMarkedRed() const { return m_options.redWhenEmpty && value().isEmpty(); }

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
// The note box under a form, `lines` lines high.
QPlainTextEdit *hrNoteEdit(int lines, QWidget *parent);
// The drop-down of the chief's position, "Не указан" first.
HrDictCombo *hrChiefCombo(QWidget *parent);

// The person's position and the chief's position: the chief is offered every position of the dictionary but
// the person's own, and keeps the choice while the dictionary loads or the own position changes.
class HrChiefChoice : public QObject
{
public:
    // Both drop-downs are the form's; the choice lives as long as the chief's.
    HrChiefChoice(HrDictCombo *position, HrDictCombo *chief);

    QString chiefPosition() const { return m_chiefPosition; }
    // The record's values, shown before the dictionary is read.
    void setValues(const QString &position, const QString &chiefPosition);
    // The dictionary's positions.
    void setPositions(const QStringList &positions);

private:
    void offer();

    HrDictCombo *m_position;
    HrDictCombo *m_chief;
    std::optional<QStringList> m_positions; // none until the dictionary reads
    QString m_chiefPosition;
};
// The names in the dictionary of positions, in its order, or the failure of its read.
QCoro::Task<Api::Result<QStringList>> hrPositionNames();

// The rate under the pay mode: its caption names what the rate is for the mode, and it shows only once a mode
// is chosen.
class HrRateField : public QWidget
{
public:
    explicit HrRateField(QWidget *parent);

    QLineEdit *edit() const { return m_edit; }
    void showFor(const QString &payMode);

private:
    QLabel *m_caption;
    QLineEdit *m_edit;
};

// The pay part of a person's form: the pay mode under its caption and, under it, the rate. A form adds notes
// of its own under the mode or under the rate, and shows the block only to someone who may see pay.
class HrPayBlock : public QWidget
{
public:
    explicit HrPayBlock(QWidget *parent);

    HrPayModeButtons *mode() const { return m_mode; }
    HrRateField *rate() const { return m_rate; }
    void addUnderMode(QWidget *widget);
    void addUnderRate(QWidget *widget);

private:
    QVBoxLayout *m_column;
    HrPayModeButtons *m_mode;
    HrRateField *m_rate;
};

// The scrolling body of an HR form dialog: the form's column in a frameless scroll area. A transparent one
// lets the dialog's own ground show through.
struct HrScrollForm
{
    QScrollArea *scroll = nullptr;
    QWidget *form = nullptr;
    QVBoxLayout *column = nullptr;

    HrScrollForm(QWidget *parent, bool transparent);
    // Ends the form with the line where a refusal shows (accent colour, wrapped, named `name`) and the
    // stretch under the fields, and puts it into the scroll area; the line.
    QLabel *finish(const QString &name);
};
