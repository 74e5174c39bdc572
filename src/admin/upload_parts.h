#pragma once

#include "core/net/action.h"
#include "core/ui/run_action.h"
#include "core/ui/screen_message.h"
#include "core/ui/theme.h"
#include "shared/admin_icons.h"

#include <QFrame>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The pieces the two upload screens (desktop release, Android package) share.

// A size as "41.2 МБ" (one decimal, a point); empty for 0 or less.
QString uploadMb(qint64 bytes);
// The plain bars of both screens, each replacing what shows: red text for a failure, light text for a
// success.
inline const MessageLook kUploadFailedLook{.arrival = MessageLook::Arrival::ReplaceAll,
                                           .text = Theme::kAccent};
inline const MessageLook kUploadDoneLook{.arrival = MessageLook::Arrival::ReplaceAll};
// A failure message without its first "Exception: ", as the server operations word it.
QString uploadFailureText(QString message);

// One upload as an action from `screen`: the size in megabytes the server reports ("?" for an upload whose
// answer did not come and that a read of the server shows stored), or the failure in the words of what it
// came to; a failure without words says nothing.
using UploadSend = std::function<QCoro::Task<Api::Result<QString>>(Api::Flight &)>;
QCoro::Task<Api::Result<QString>> runUpload(QWidget *screen, Api::ActionKey key, UploadSend upload,
                                            Api::DoneLook look);

// A full-width tappable card for one file: chosen, a red frame and a check; not chosen, grey.
class FileSlot : public QFrame
{
    Q_OBJECT

public:
    FileSlot(AdminIcon icon, QWidget *parent);

    void setFile(bool chosen, const QString &title, const QString &subtitle);
    QString title() const;
    QString subtitle() const;

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    AdminIcon m_icon;
    bool m_chosen = false;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_subtitle;
};

// Lays out an upload screen: the dark ground, the title bar with the bell and, under it, the column (at most
// 620 wide, centred, scrolling) that is returned.
QVBoxLayout *uploadScreenColumn(QWidget *screen, const QString &title);
// The panel at the top of the column: an icon, the grey caption and, in bold, what the server holds (the
// label returned, named "current"); further labels may follow it in the panel's row.
QLabel *uploadCurrentPanel(const QString &caption, AdminIcon icon, QVBoxLayout *column);
QLabel *uploadHeading(const QString &text, QWidget *parent);
QLabel *uploadHint(const QString &text, QWidget *parent);
// A framed panel with a text (and an icon at its left when given).
QFrame *uploadPanel(const QString &text, QWidget *parent, std::optional<AdminIcon> icon = std::nullopt,
                    const QColor &tint = {});
QLineEdit *uploadVersionField(const QString &hint, QWidget *parent);
QPlainTextEdit *uploadNotesField(const QString &hint, QWidget *parent);
// The red upload button: idle an icon and "Загрузить на сервер", busy the given progress text.
QPushButton *uploadButton(QWidget *parent);
void setUploadButtonBusy(QPushButton *button, bool busy, const QString &progress);
