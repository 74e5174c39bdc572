#pragma once

#include "core/records/dict_records.h"
#include "core/records/task_detail_records.h"
#include "core/ui/card_dialog.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class OptionFilterModel;

// One project of a task being edited, held in its owner's list.
struct ProektShareRow
{
    std::optional<QString> proekt; // the chosen project's label as the chooser shows it
    double percent = 0;
};

// The editor of a task's projects with their percent shares. It changes the owner's rows in place (the list
// must outlive the editor) and calls onChanged after every change it makes.
class ProektSharesField : public QWidget
{
    Q_OBJECT

public:
    ProektSharesField(QList<ProektItem> items, QList<ProektShareRow> &rows, std::function<void()> onChanged,
                      bool enabled, QWidget *parent = nullptr);
    ~ProektSharesField() override;

    // The owners pass false while they send.
    void setEditingEnabled(bool enabled);
    // The projects to choose from, once their list has read (again).
    void setItems(QList<ProektItem> items);

    static bool valid(const QList<ProektShareRow> &rows);
    static double total(const QList<ProektShareRow> &rows);
    // The task's project list as the server takes it.
    static QList<ProektShare> payload(const QList<ProektShareRow> &rows, const QList<ProektItem> &items);

    // The row operations the editor's buttons run, on a bare list.
    static void add(QList<ProektShareRow> &rows);
    static void even(QList<ProektShareRow> &rows);
    static void remove(QList<ProektShareRow> &rows, int index);

    struct TestSeam; // defined by the tests alone

private:
    // The labels offered in row `index`: every item not chosen in another row.
    QStringList freeItems(int index) const;
    struct RowWidgets;
    struct State;
    std::unique_ptr<State> d;

    // 50, 33.5, 33.333333333333336: the shortest text that reads back as the same number.
    static QString percentText(double percent);

    void rebuildRows();
    void refresh();
    void changed();
    void pick(int index);
    void picked(int index, const QString &label);
    QCoro::Task<> searchFor(int index);
};

// What a search list shows around its options; the defaults are the project chooser's.
struct SearchPickLook
{
    QString title = QStringLiteral("ПРОЕКТ");
    QString hint = QStringLiteral("Номер проекта или «расходники»");
    int width = 420;
    int maxHeight = 500;
    bool countFooter = false; // "найдено k из n" under the list
};

// The searchable project list a row's chooser opens when nine or more projects are free; other long choosers
// open it with their own look.
class ProektSearchDialog : public CardDialog
{
    Q_OBJECT

public:
    ProektSearchDialog(const QStringList &items, const std::optional<QString> &current,
                       QWidget *parent = nullptr, const SearchPickLook &look = {});

    // The chosen label, or nothing when the dialog was closed otherwise.
    static QCoro::Task<std::optional<QString>>
    choose(QWidget *context, QStringList items, std::optional<QString> current, SearchPickLook look = {});

    struct TestSeam; // defined by the tests alone

private:
    std::optional<QString> chosen() const { return m_chosen; }
    void choose(const QString &label);

    OptionFilterModel *m_model;
    QLabel *m_empty;
    std::optional<QString> m_chosen;
};
