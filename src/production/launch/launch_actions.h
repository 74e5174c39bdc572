#pragma once

#include "core/net/action.h"
#include "production/launch/production_launch_api.h"

#include <QString>

#include <memory>

// The launches as the register of actions holds them: what each is about, and the read of the launched
// projects that shows it done when no answer came.
namespace LaunchActions {

// A project made by hand or loaded from a folder is told apart by its number, as the server tells it.
Api::ActionKey createKey(const QString &num);
Api::ActionKey importKey(const QString &num);
Api::ActionKey updateKey(qint64 projectId);
Api::ActionKey finishKey(qint64 projectId);
// One drawing of an import.
Api::ActionKey attachKey(qint64 projectId, const QString &fileName);
// Whether an edit or the close of an import of the project is out.
bool projectUnderWay(qint64 projectId);

// The launched projects show a project made by hand under that number.
Api::DoneLook createdLook(QString num);
// The project shows what the form sent.
Api::DoneLook updatedLook(qint64 projectId, NewProjectForm form);
// The launched projects show one loaded from a folder under that number; its id is written to `found`.
Api::DoneLook importedLook(QString num, std::shared_ptr<qint64> found);

} // namespace LaunchActions
