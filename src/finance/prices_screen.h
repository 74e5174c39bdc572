#pragma once

#include "core/net/load_generation.h"
#include "core/ui/read_state.h"
#include "core/ui/run_action.h"
#include "finance/price_records.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class LoadStatePage;
class PriceRowDelegate;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
template <typename Record, QString Record::*Text> class RecordRowsModel;

// "Закупочные цены": the purchase prices of sheet metal and fasteners, one section at a time. Without the
// edit flag the list is only shown. Listens to no realtime counter: it loads when shown, when the section
// changes and after each change it makes itself.
class PricesScreen : public QWidget
{
    Q_OBJECT

public:
    PricesScreen(const QString &email, bool canEdit, QWidget *parent = nullptr);

    const QString email;
    const bool canEdit;

    QString section() const { return m_section; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _load(bool silent = false);
    QWidget *_tab(const QString &key, const QString &label);
    void switchSection(const QString &key);
    void render();
    void renderRows();
    bool importing() const;
    bool syncing() const;
    void showActions();
    void setReading(bool reading);
    // Runs one change of the list, saying that it checks when no answer came.
    QCoro::Task<Api::Result<>> act(Api::ActionKey key, ActionSend send, Api::DoneLook look);
    void sayFailed(const Api::Failure &failure, const QString &refused);
    QCoro::Task<> _edit(PriceItem item);
    QCoro::Task<> _delete(PriceItem item);
    QCoro::Task<> _showHistory(PriceItem item);
    QCoro::Task<> _sync();
    void _exportTemplate();
    QCoro::Task<> _importTemplate();

    QString m_section = QStringLiteral("sheet");
    QList<PriceItem> m_items;
    ReadStatus m_read;      // of the open section, whose rows m_items holds
    bool m_reading = false; // the chosen file is being read, before anything is sent
    QString m_query;
    bool m_onlyMissing = false;
    bool m_started = false;
    LoadGeneration m_loads;

    QList<QPushButton *> m_tabs;
    QPushButton *m_export = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_sync = nullptr;
    QLabel *m_hint;
    QWidget *m_missingLine;
    QLabel *m_missingText;
    QPushButton *m_missingButton;
    QLineEdit *m_search;
    LoadStatePage *m_content;
    QListView *m_list;
    RecordRowsModel<PriceItem, &PriceItem::material> *m_model;
    PriceRowDelegate *m_delegate;
};
