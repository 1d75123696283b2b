/*
 * Bundles what one signed-in client needs, so that a test can run several clients against one
 * server in a single process. The constructor wires keyring, authentication, REST client and
 * database together and builds the repository last; signUp then creates the account. The row and
 * tag helpers bypass the repository and go to the database directly, so a test can compare what
 * the repository reported with what was stored.
 */
#pragma once

#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/database/active_workspace.h"
#include "core/database/tag_model.h"
#include "core/database/tags_dao.h"
#include "core/database/workspaces_dao.h"
#include "core/storage/secure_key_value_store.h"
#include "core/workspaces/workspace_repository.h"

#include "core/database/database_test_support.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"

#include <QCoreApplication>

namespace quelta::testing {

// One device signed in (or not) to the local cloud service: its keyring entry, REST client, database and
// workspace repository.
struct Device {
  // Declaration order matters: members are destroyed in reverse, and the later ones are built from
  // the earlier ones.
  std::shared_ptr<SecureKeyValueStore> store;
  std::shared_ptr<AuthService> auth;
  std::unique_ptr<ApiClient> api;
  TempDatabase t;
  std::unique_ptr<ActiveWorkspace> active;
  // Ids handed to the repository's callback, in call order.
  QStringList purged;
  std::unique_ptr<WorkspaceRepository> repository;

  // The process id keeps parallel test runs out of each other's keyring entries, and the name
  // separates devices within one run.
  Device(const QString& name, const test::CloudTestServer& server)
      : store(std::make_shared<SecureKeyValueStore>(
            QStringLiteral("QueltaWorkspaces-%1-%2").arg(name).arg(QCoreApplication::applicationPid()))),
        auth(std::make_shared<AuthService>(store)),
        api(std::make_unique<ApiClient>(auth, CloudOrigin::parse(server.origin()))),
        active(std::make_unique<ActiveWorkspace>(*t.db)) {
    // Clears what an earlier run with the same process id may have left. The client was built from
    // auth, so auth can receive it only now, and the repository follows once both are connected.
    // Its callback captures this, so the device must stay at one address.
    test::wait(store->deleteAll());
    auth->attachHttpClient(api->client());
    repository =
        std::make_unique<WorkspaceRepository>(t.db->workspacesDao(), api->client(), *active, auth, *t.db,
                                              [this](const QString& id) { purged.append(id); });
  }
  ~Device() {
    // The repository goes first, while the database and client it refers to still exist.
    repository.reset();
    test::wait(store->deleteAll());
  }

  void signUp(const QString& email) {
    test::wait(
        auth->registerAccount(email, email.section(QLatin1Char('@'), 0, 0), QStringLiteral("secret-42")));
  }
  std::optional<Workspace> row(const QString& id) { return *await(t.db->workspacesDao().get(id)); }
  QStringList localIds() {
    QStringList ids;
    for (const Workspace& w : *await(t.db->workspacesDao().getAll()))
      ids.append(w.id);
    return ids;
  }
  // A tag stamped into `workspaceId`, so purges and moves show on the data.
  void putTag(const QString& workspaceId, const QString& tagId) {
    // The tag write takes its workspace from the database's current id, so that is switched for
    // the write and afterwards set back to the active workspace.
    t.db->setCurrentWorkspaceId(workspaceId);
    const Tag tag{tagId,        tagId,        std::nullopt,
                  std::nullopt, std::nullopt, DateTime::local(2024, 1, 1),
                  std::nullopt, std::nullopt};
    QVERIFY(await(t.db->tagsDao().put(TagModel::fromEntity(tag))));
    t.db->setCurrentWorkspaceId(active->currentId());
  }
  qint64 tagsIn(const QString& workspaceId) {
    // Raw SQL names the workspace itself, so the count does not depend on which one is active.
    return std::get<qint64>(
        t.value(QStringLiteral("SELECT COUNT(*) FROM tags WHERE workspace_id = ?"), {workspaceId}));
  }
};

}  // namespace quelta::testing
