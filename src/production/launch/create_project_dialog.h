#pragma once

#include "core/records/prod_item.h"
#include "core/ui/card_dialog.h"
#include "production/launch/production_launch_api.h"

#include <QDateTime>
#include <QList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class ProdField;
class ProdDateField;

// One node row of the dialog. A row filled from an existing node remembers that: its name goes back
// unchanged and it may not lose its number.
struct NodeDraft
{
    ProdField *num = nullptr;
    ProdDateField *dateField = nullptr;
    QWidget *row = nullptr;
    QString name;
    std::optional<QDateTime> date;
    bool existing = false;
};

// Types a manual project and its nodes: create mode without a project, edit mode with one. Talks to no
// server; the screen sends the answer.
class CreateProjectDialog : public CardDialog
{
    Q_OBJECT

public:
    CreateProjectDialog(std::optional<ProdProject> project, const QList<ProdItem> &nodes,
                        QWidget *parent = nullptr);
    ~CreateProjectDialog() override;

    // Shows the dialog modally over the context's window; nothing after "Отмена".
    static QCoro::Task<std::optional<NewProjectForm>> ask(QWidget *context,
                                                          std::optional<ProdProject> project,
                                                          QList<ProdItem> nodes,
                                                          std::optional<QDate> today = std::nullopt);

    // The day the picker ranges are counted from; the clock unless set.
    void setToday(const QDate &today) { m_today = today; }
    const std::optional<NewProjectForm> &answer() const { return m_answer; }
    int rowCount() const { return int(m_rows.size()); }

    QCoro::Task<> pickShipDate();
    QCoro::Task<> pickNodeDate(QWidget *row);
    void submit();

    struct TestSeam; // defined by the tests alone

private:
    NodeDraft &addRow(const QString &num, const QString &name, std::optional<QDateTime> date, bool existing);
    void removeRow(QWidget *row);
    NodeDraft *draftOf(QWidget *row);
    void refresh();
    void setError(const QString &text);
    QDate today() const;

    struct Ui;
    std::unique_ptr<Ui> ui;
    bool m_edit = false;
    std::optional<QDateTime> m_shipDate;
    QList<NodeDraft> m_rows;
    std::optional<QDate> m_today;
    std::optional<NewProjectForm> m_answer;
};
