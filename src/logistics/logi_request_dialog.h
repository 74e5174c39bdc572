#pragma once

#include "core/net/action.h"
#include "core/ui/card_dialog.h"
#include "logistics/logi_api.h"

#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <optional>

class ChoicesFailedLine;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// What the request dialog is opened with besides its context and actor.
struct LogiRequestDialogArgs
{
    QString company;                     // prefilled for a new request
    std::optional<LogiRequest> existing; // the request being edited
    QString orderNo;                     // prefilled for a new request
    qint64 taskId = 0;                   // the supply task the cargo belongs to; 0 for none
    qint64 taskNum = 0;
};

// A request to the logistician, new or edited; true once it was saved. A click outside does not close it.
QCoro::Task<bool> showLogiRequestDialog(QWidget *context, QString actor, LogiRequestDialogArgs args = {});

class LogiRequestDialog : public CardDialog
{
    Q_OBJECT

public:
    LogiRequestDialog(const QString &actor, const LogiRequestDialogArgs &args, QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

private:
    // The delay before a typed address is looked up.
    static inline int debounceMs = 350;

    bool _isEdit() const { return m_args.existing.has_value(); }
    bool _isGate() const { return m_args.taskId > 0; }
    void build();
    void refresh();
    void _onAddress(const QString &text);
    QCoro::Task<> _suggest(QString q);
    void _pickHit(const GeoHit &hit);
    QCoro::Task<> _pickDeadline();
    QCoro::Task<> _loadDepts();
    QCoro::Task<> _save();
    LogiFields body() const;
    // Whether the request this dialog sends, or any action about the request it edits, is out.
    bool underWay() const;

    QString m_actor;
    LogiRequestDialogArgs m_args;

    bool _pickup = true;
    QString _deadline;
    QString _dept;
    QStringList _depts;
    double _lat = 0;
    double _lon = 0;
    QList<GeoHit> _hits;
    QString _geoNote;
    QTimer _debounce;
    Api::ActionKey m_key; // the action last sent from here
    QString _error;
    bool _showHits = false;

    QPushButton *m_pickupKind = nullptr;
    QPushButton *m_deliveryKind = nullptr;
    QWidget *m_deptBox = nullptr;
    QComboBox *m_deptCtl = nullptr;
    QLabel *m_companyLabel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLineEdit *_companyCtl = nullptr;
    QLineEdit *_addressCtl = nullptr;
    QListWidget *m_hitList = nullptr;
    QLabel *m_pointNote = nullptr;
    QLineEdit *_contactCtl = nullptr;
    QLineEdit *_phoneCtl = nullptr;
    QLineEdit *_orderNoCtl = nullptr;
    QPushButton *m_deadlineCtl = nullptr;
    QPlainTextEdit *_commentCtl = nullptr;
    QLabel *m_counter = nullptr;
    ChoicesFailedLine *m_deptsFailed = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};
