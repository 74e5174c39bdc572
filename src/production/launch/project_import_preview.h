#pragma once

#include "core/ui/card_dialog.h"
#include "production/launch/project_import_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;
class QFrame;
class ProdDateField;

// Stage name → day (ms since the epoch), in area order, then "__ready__" with the node's readiness day.
using ProjectImportDeadlines = QList<std::pair<QString, qint64>>;

// What was recognised in an imported folder, with one deadline per shop area the routes touch and the day the
// whole node must be ready. Talks to no server; the chosen days live only while it is open.
class ProjectImportPreviewDialog : public CardDialog
{
    Q_OBJECT

public:
    explicit ProjectImportPreviewDialog(ProdParsedProject project, QWidget *parent = nullptr);
    ~ProjectImportPreviewDialog() override;

    // Shows the dialog modally over the context's window; nothing when it was cancelled.
    static QCoro::Task<std::optional<ProjectImportDeadlines>> ask(QWidget *context,
                                                                  ProdParsedProject project);

    const std::optional<ProjectImportDeadlines> &answer() const { return m_answer; }

    struct TestSeam; // defined by the tests alone

private:
    QCoro::Task<> pick(QString area);
    QCoro::Task<> pickAll(QStringList areas);
    QCoro::Task<> pickReady();
    void refresh();
    void launch();
    QStringList missingAreas() const;
    QDateTime now() const;

    struct Ui;
    std::unique_ptr<Ui> ui;
    ProdParsedProject m_project;
    QList<std::pair<QString, QStringList>> m_areas;
    QHash<QString, QDateTime> m_dates;
    std::optional<QDateTime> m_ready;
    std::optional<QDateTime> m_now; // the moment the date ranges are counted from; the clock unless set
    std::optional<ProjectImportDeadlines> m_answer;
};

// The summary's count chip: the number in bold, the label beside it.
QWidget *projectImportStat(const QString &label, int value, bool accent, QWidget *parent);
// The summary's label-value line: the label in a column 160 wide, the value wrapping beside it.
QWidget *projectImportKv(const QString &label, const QString &value, QWidget *parent);
