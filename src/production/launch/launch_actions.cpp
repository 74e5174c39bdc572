/*
 * Names launch actions for the register and builds the looks that tell, from a fresh read of the
 * launched projects, whether an action took effect. A key pairs an action name with a record text:
 * create and import use the project number, the others the project id. The looks share one read
 * and differ in the test they put to each project.
 */
#include "production/launch/launch_actions.h"

#include "core/records/prod_api.h"

using namespace Qt::StringLiterals;

namespace LaunchActions {
namespace {

// Trimmed, so " 499 " and "499" give one record.
QString numRecord(const QString &num)
{
    return u"prod project num "_s + num.trimmed();
}

QString projectRecord(qint64 projectId)
{
    return u"prod project "_s + QString::number(projectId);
}

// One read of the launched projects and what `shows` makes of it.
template <typename Shows> Api::DoneLook projectsLook(Shows shows)
{
    // The coroutine reads `shows` from this closure, not from its own frame, so the returned look
    // must stay alive until the read completes.
    return [shows]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<ProdProject>> projects = co_await ApiClient::prodProjects();
        co_return projects.map([&shows](const QList<ProdProject> &read) {
            return std::any_of(read.cbegin(), read.cend(), shows);
        });
    };
}

} // namespace

Api::ActionKey createKey(const QString &num)
{
    return {u"prod.create"_s, numRecord(num)};
}

Api::ActionKey importKey(const QString &num)
{
    return {u"prod.import"_s, numRecord(num)};
}

Api::ActionKey updateKey(qint64 projectId)
{
    return {u"prod.update"_s, projectRecord(projectId)};
}

Api::ActionKey finishKey(qint64 projectId)
{
    return {u"prod.finish"_s, projectRecord(projectId)};
}

Api::ActionKey attachKey(qint64 projectId, const QString &fileName)
{
    // For project 7 and a.dxf the record is "prod project 7|a.dxf", so each file name gets its own
    // key, unlike the plain "prod project 7" of an edit or a finish.
    return {u"prod.attach-dxf"_s, projectRecord(projectId) + u'|' + fileName};
}

bool projectUnderWay(qint64 projectId)
{
    return Api::Flights::instance().recordUnderWay(projectRecord(projectId));
}

Api::DoneLook createdLook(QString num)
{
    return projectsLook([num = num.trimmed()](const ProdProject &project) {
        return project.isManual() && project.num == num;
    });
}

Api::DoneLook updatedLook(qint64 projectId, NewProjectForm form)
{
    // Dates are compared in the form they were sent in: a form without a ship date matches a
    // project whose shipDate is 0.
    return projectsLook([projectId, form](const ProdProject &project) {
        return project.id == projectId && project.machine == form.machine &&
               project.customer == form.customer && project.city == form.city &&
               project.shipDate == prodDayMillis(form.shipDate);
    });
}

Api::DoneLook importedLook(QString num, std::shared_ptr<qint64> found)
{
    return projectsLook([num = num.trimmed(), found](const ProdProject &project) {
        // `found` is written only on a match, and any_of stops there, so it holds the first
        // matching id or stays untouched.
        if (project.isManual() || project.num != num)
            return false;
        *found = project.id;
        return true;
    });
}

} // namespace LaunchActions
