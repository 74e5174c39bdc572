#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

class LocalServer;
class QString;

// Each area of the demo adds its routes and data here; main() installs them all.
namespace Demo {

void installControl(LocalServer &server);
void installLogin(LocalServer &server);
void installHome(LocalServer &server);
void installNotifications(LocalServer &server);
// Everything of the user read (the home demo's /dev/read).
void markNoticesRead(const QString &email);
// A new unread notification for the user, then its realtime event.
void notify(LocalServer &server, const QString &email, const QString &title, const QString &body,
            const QString &route, qint64 id);
void installTasks(LocalServer &server);
void installDxf(LocalServer &server);
// The bytes of a demo part drawing that GET /prod/file/<id> serves as DXF; empty for other ids.
QByteArray dxfDrawing(qint64 fileId);
// Writes the demo order of part drawings into folder (its ZIP and the same as a folder); gives both paths.
QString writeOrder(const QString &folder);
// Writes the demo project folders (tables with their drawings) into folder; gives their paths.
QString writeProjectFolders(const QString &folder);
void installMessenger(LocalServer &server);
// Marks every chat of that user as seen (the hand control /dev/read).
void readAllChats(const QString &email);

// Whether the demo login is a super administrator (unknown logins are not).
bool isSuperAdmin(const QString &login);
void installSupply(LocalServer &server);

// The desk's supply tasks as they stand now (empty before installTasks).
QList<QJsonObject> deskTasks();
// Changes a desk task and its arrival records in place; false when there is no such task.
using DeskEdit = std::function<void(QJsonObject &task, QJsonArray &writeoffs)>;
bool editDeskTask(qint64 taskId, const DeskEdit &change);
// Sets the cargo-pickup state a desk task shows ("" when it has no request).
void setLogiState(qint64 taskId, const QString &state);
// The tasks other lists show beyond the desk's own (the procurement demo's generated ones), by id: the desk
// takes one in when it is first opened, so its card, documents and actions work as for the desk's own.
using DeskTaskSource = std::function<std::optional<QJsonObject>(qint64 id)>;
void setDeskTaskSource(DeskTaskSource source);
// A listed task as it stands now: the desk's copy once taken in, none once deleted there, else unchanged.
std::optional<QJsonObject> listedDeskTask(const QJsonObject &task);
// The discussion of one desk task as it stands now.
QJsonArray deskTaskChat(qint64 id);
// Posts a file into a desk task's discussion on behalf of actorEmail; false when there is no such task.
bool attachToDeskTaskChat(qint64 taskId, const QString &actorEmail, const QString &fileName,
                          const QByteArray &bytes);
void installService(LocalServer &server);
void installHr(LocalServer &server);
void installTaskCard(LocalServer &server);
void installRelease(LocalServer &server);
// What GET /version names: the desktop release (a package upload) and its installer's version.
void publishRelease(const QString &version, const QString &notes);
void publishSetup(const QString &version);
void installUploads(LocalServer &server);
// The staff register as it stands now (empty before installHr).
QList<QJsonObject> staff();
// The hiring route's effects on the register: a hired person, a dismissal or an official date.
qint64 staffAdd(const QJsonObject &person);
void staffSet(qint64 id, const QJsonObject &fields);
void installHrHire(LocalServer &server);
void installHrMemo(LocalServer &server);
// Vacation plans over the HR demo's people (after installHr and installHrTab).
void installHrVac(LocalServer &server);
void installCash(LocalServer &server);
void installProdChat(LocalServer &server);
void installHrTab(LocalServer &server);
// Review, card payouts, calendar and plan departments over the time-sheet demo (after installHrTab).
void installHrReview(LocalServer &server);
// Writes the demo bank payout workbook into the temporary folder, named after the server's port so that two
// development servers keep a workbook each; its path, empty on failure.
QString writeBankPayout(quint16 port);
void installProd(LocalServer &server);
// Launching projects; after installProd, whose model it extends.
void installProdLaunch(LocalServer &server);
void installProcurement(LocalServer &server);
// Deliveries, arrival records and kitting; after installTasks and installProd.
void installDeliveries(LocalServer &server);
// Supplier balances with their statements, adjustments and zeroing.
void installPots(LocalServer &server);
void installCost(LocalServer &server);
void installLogistics(LocalServer &server);
void installTiles(LocalServer &server);
void installAccess(LocalServer &server);
void installAuditLog(LocalServer &server);
void installAdminStore(LocalServer &server);

inline void installAll(LocalServer &server)
{
    installControl(server);
    installLogin(server);
    installHome(server);
    installNotifications(server);
    installTasks(server);
    installDxf(server);
    installMessenger(server);
    installSupply(server);
    installService(server);
    installHr(server);
    installTaskCard(server);
    installRelease(server);
    installCash(server);
    installProdChat(server);
    installHrTab(server);
    installHrReview(server);
    installHrHire(server);
    installHrMemo(server);
    installHrVac(server);
    installProd(server);
    installProdLaunch(server);
    installProcurement(server);
    installDeliveries(server);
    installPots(server);
    installCost(server);
    installLogistics(server);
    installTiles(server);
    installAccess(server);
    installAuditLog(server);
    installAdminStore(server);
    installUploads(server);
}

} // namespace Demo
