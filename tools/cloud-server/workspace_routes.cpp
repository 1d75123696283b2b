/*
 * Serves workspaces, their members and their invites from one in-memory Book that the handlers of
 * both route tables and the store's isMember share. Each request first passes through with, which
 * drops what belonged to forgotten accounts and makes sure the caller has a personal workspace;
 * only then does the handler look up its workspace or invite, check the caller's rights, change
 * the Book and answer in JSON. An invite ties an email to a workspace, and accepting it turns the
 * caller into a member. Accounts stay in the MemoryStore and are read from there by user id
 * whenever a name or email is needed.
 */
#include "workspace_routes.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>
#include <QUuid>

#include <memory>

namespace quelta::cloud {
namespace {

std::string utf8(const QString& text) {
  return text.toStdString();
}

QString newId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString nowText() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// One user's place in one workspace; the user id is the key it is stored under in
// SpaceRecord::members.
struct Membership {
  QString role;  // "owner" or "member"
  QString joinedAt;
  Json lastOpenedAt;  // per member
};

// A workspace with its members. The owner is a member too, and stays one: leaving and removal both
// refuse the owner.
struct SpaceRecord {
  QString id;
  QString name;
  Json color;
  Json iconName;
  QString ownerId;
  bool isPersonal = false;
  // Null while the workspace is not archived; otherwise the text the owner's PATCH carried, stored
  // without being parsed as a date.
  Json archivedAt;
  QString createdAt;
  QString updatedAt;
  // The user ids of members in the order they joined, since a QHash has no order of its own. Both
  // must change together: an id left only here would be listed with an empty role, one left only
  // in members would keep its access unlisted.
  QList<QString> memberOrder;
  QHash<QString, Membership> members;
};

// An open invitation. It names an email rather than a user id, so it can be made before an account
// with that email exists; accepting, declining or revoking removes the record.
struct InviteRecord {
  QString id;
  QString workspaceId;
  QString email;
  QString inviterId;
  QString createdAt;
  QString expiresAt;
};

struct Book {
  // A reference, so the store must outlive the Book and with it the route handlers that share it.
  MemoryStore& users;
  QHash<QString, SpaceRecord> spaces;
  // Workspace ids in creation order, which gives listings a stable order. It holds the same ids as
  // spaces, so looking one up with spaces[id] finds a record and does not insert an empty one.
  QList<QString> order;
  QHash<QString, InviteRecord> invites;

  // Drops what belongs to accounts the store has forgotten.
  void prune() {
    // Walks a copy, because the body removes ids from order. Only a vanished owner takes a
    // workspace away; a vanished member stays in it.
    for (const QString& id : QList<QString>(order)) {
      if (!users.user(spaces[id].ownerId)) {
        spaces.remove(id);
        order.removeAll(id);
      }
    }
    // Has to follow the loop, so that invites to the workspaces just dropped go as well. Handlers
    // rely on this when they look up an invite's workspace without checking that it is there.
    invites.removeIf([this](const auto& entry) { return !spaces.contains(entry.value().workspaceId); });
  }

  // Cheap to repeat: it returns as soon as it finds a personal workspace owned by this user, so
  // calling it on every request creates one at most. After the store is cleared, a new account
  // gets its own in the same way.
  void ensurePersonal(const QString& userId) {
    for (const QString& id : order) {
      if (spaces[id].isPersonal && spaces[id].ownerId == userId)
        return;
    }
    SpaceRecord space;
    space.id = newId();
    space.name = QStringLiteral("Personal");
    space.ownerId = userId;
    space.isPersonal = true;
    space.createdAt = space.updatedAt = nowText();
    add(std::move(space));
  }

  // The caller sets id, ownerId and createdAt first, and the id must be new: a known one would
  // replace the record and stand twice in order. The owner becomes the first member, with the
  // creation time as the joining time.
  void add(SpaceRecord space) {
    space.memberOrder = {space.ownerId};
    space.members.insert(space.ownerId, {QStringLiteral("owner"), space.createdAt, nullptr});
    order.append(space.id);
    spaces.insert(space.id, std::move(space));
  }

  // The workspace when the user belongs to it; none hides the others' workspaces.
  SpaceRecord* visible(const QString& id, const QString& userId) {
    // The pointer leads into the hash, so it is good only until spaces gains or loses an entry. An
    // unknown id and a workspace the user is not in both give null.
    const auto it = spaces.find(id);
    return it != spaces.end() && it->members.contains(userId) ? &*it : nullptr;
  }

  // Describes the workspace as one member sees it: role and lastOpenedAt are that user's own, the
  // rest is the same for all members.
  Json workspaceJson(const SpaceRecord& space, const QString& userId) const {
    // On a const hash the lookup returns a value, which this reference keeps alive. For a user who
    // is not a member it would be a default one with an empty role, so callers check membership
    // first.
    const Membership& member = space.members[userId];
    return Json{{"id", utf8(space.id)},
                {"name", utf8(space.name)},
                {"color", space.color},
                {"iconName", space.iconName},
                {"ownerId", utf8(space.ownerId)},
                {"role", utf8(member.role)},
                {"isPersonal", space.isPersonal},
                {"memberCount", space.members.size()},
                {"lastOpenedAt", member.lastOpenedAt},
                {"archivedAt", space.archivedAt},
                {"createdAt", utf8(space.createdAt)},
                {"updatedAt", utf8(space.updatedAt)}};
  }
};

// Ids reach the routes percent-encoded, so a "/" inside one never splits it.
QString param(const Call& call, const char* name) {
  // Decoding comes after the path was split: "a%2Fb" is matched as one segment and becomes the id
  // "a/b" here.
  return QUrl::fromPercentEncoding(call.params.value(QString::fromLatin1(name)).toUtf8());
}

// Answers both for an id that does not exist and for a workspace the caller does not belong to, as
// visible does not tell them apart.
Reply missing() {
  return Reply::error(404, QStringLiteral("Workspace not found"));
}

Reply ownerOnly() {
  return Reply::error(403, QStringLiteral("Only the owner can do this"));
}

Reply ok() {
  return Reply{200, Json{{"success", true}}};
}

// A member of another type counts as absent: a "color" of 5 is stored as null, not refused.
Json textOrNull(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? *it : Json();
}

}  // namespace

QList<RouteTable> workspaceRoutes(MemoryStore& store) {
  // Shared ownership keeps the Book alive as long as isMember or a copied handler still holds it,
  // long after this function has returned.
  auto book = std::make_shared<Book>(Book{store, {}, {}, {}});
  // Does the same upkeep as with, because a sync may be the first request of a new account, or the
  // first after the store was cleared, before any workspace route has run.
  store.isMember = [book](const QString& userId, const QString& workspaceId) {
    book->prune();
    book->ensurePersonal(userId);
    const auto it = book->spaces.constFind(workspaceId);
    return it != book->spaces.cend() && it->members.contains(userId);
  };
  // Every handler starts from the store as it is now.
  auto with = [book](auto body) {
    // Adapts a handler taking the Book and the call to the one-argument Handler. call.userId is
    // already set here, as the routes below are all added with addForUser.
    return [book, body](Call& call) {
      book->prune();
      book->ensurePersonal(call.userId);
      return body(*book, call);
    };
  };

  RouteTable spaces(QStringLiteral("/api/v1/workspaces"));

  spaces.addForUser("GET", QString(), with([](Book& b, Call& call) {
                      Json list = Json::array();
                      for (const QString& id : b.order) {
                        if (b.spaces[id].members.contains(call.userId))
                          list.push_back(b.workspaceJson(b.spaces[id], call.userId));
                      }
                      return Reply{200, Json{{"workspaces", list}}};
                    }));

  spaces.addForUser("POST", QString(), with([](Book& b, Call& call) {
                      const auto name = call.text("name");
                      if (!name || name->trimmed().isEmpty())
                        return Reply::error(400, QStringLiteral("A name is required"));
                      // A client may choose the id itself, for example for a workspace it made
                      // while offline; otherwise a random one is used.
                      const QString id = call.text("id").value_or(newId());
                      if (b.spaces.contains(id)) {
                        // Repeating a create is harmless for a member: the existing workspace
                        // comes back with 200 instead of 201, and the name and colours sent this
                        // time are ignored. Only an outsider gets the conflict.
                        if (!b.visible(id, call.userId))
                          return Reply::error(409, QStringLiteral("Workspace id already taken"));
                        return Reply{200, Json{{"workspace", b.workspaceJson(b.spaces[id], call.userId)}}};
                      }
                      SpaceRecord space;
                      space.id = id;
                      space.name = *name;
                      space.color = textOrNull(call.json, "color");
                      space.iconName = textOrNull(call.json, "iconName");
                      space.ownerId = call.userId;
                      space.createdAt = space.updatedAt = nowText();
                      b.add(space);
                      return Reply{201, Json{{"workspace", b.workspaceJson(b.spaces[id], call.userId)}}};
                    }));

  spaces.addForUser("PATCH", QStringLiteral("/:id"), with([](Book& b, Call& call) {
                      SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      if (!call.json.is_object())
                        return Reply::error(400, QStringLiteral("A JSON object is required"));
                      const bool owner = space->ownerId == call.userId;
                      // Checked before anything is written, so a refused patch changes nothing: a
                      // member sending "name" along with "lastOpenedAt" gets 403 and keeps the old
                      // opening time. "lastOpenedAt" alone is open to every member.
                      if ((call.json.contains("name") || call.json.contains("archivedAt")) && !owner)
                        return ownerOnly();
                      if (const auto name = call.text("name"))
                        space->name = *name;
                      // Tests for presence rather than for text, so that an explicit null clears
                      // the field and brings the workspace back from the archive.
                      if (call.json.contains("archivedAt"))
                        space->archivedAt = textOrNull(call.json, "archivedAt");
                      // Written to the caller's own membership, so one member opening the
                      // workspace does not show for the others.
                      if (call.json.contains("lastOpenedAt"))
                        space->members[call.userId].lastOpenedAt = textOrNull(call.json, "lastOpenedAt");
                      // Moves with each accepted patch, even one that only carried "lastOpenedAt".
                      space->updatedAt = nowText();
                      return Reply{200, Json{{"workspace", b.workspaceJson(*space, call.userId)}}};
                    }));

  spaces.addForUser("DELETE", QStringLiteral("/:id"), with([](Book& b, Call& call) {
                      const SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      if (space->ownerId != call.userId)
                        return ownerOnly();
                      if (space->isPersonal)
                        return Reply::error(400, QStringLiteral("The personal workspace cannot be deleted"));
                      // Copied out because removing the record leaves space dangling, while the id
                      // is still needed for order.
                      const QString id = space->id;
                      b.spaces.remove(id);
                      b.order.removeAll(id);
                      // Takes the deleted workspace's open invites with it before the answer goes
                      // out.
                      b.prune();
                      return ok();
                    }));

  spaces.addForUser("POST", QStringLiteral("/:id/leave"), with([](Book& b, Call& call) {
                      SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      // Keeps the rule that ownerId is among the members, on which the role in the
                      // JSON and the owner's own access depend.
                      if (space->ownerId == call.userId)
                        return Reply::error(400, QStringLiteral("The owner cannot leave the workspace"));
                      space->members.remove(call.userId);
                      space->memberOrder.removeAll(call.userId);
                      return ok();
                    }));

  spaces.addForUser("GET", QStringLiteral("/:id/members"), with([](Book& b, Call& call) {
                      const SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      Json list = Json::array();
                      for (const QString& userId : space->memberOrder) {
                        // The account may be gone while the membership remains; such a member is
                        // still listed, with an empty name and email.
                        const auto user = b.users.user(userId);
                        const Membership& member = space->members[userId];
                        list.push_back(Json{{"userId", utf8(userId)},
                                            {"name", user ? utf8(user->name) : std::string()},
                                            {"email", user ? utf8(user->email) : std::string()},
                                            {"role", utf8(member.role)},
                                            {"joinedAt", utf8(member.joinedAt)}});
                      }
                      return Reply{200, Json{{"members", list}}};
                    }));

  spaces.addForUser("DELETE", QStringLiteral("/:id/members/:userId"), with([](Book& b, Call& call) {
                      SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      if (space->ownerId != call.userId)
                        return ownerOnly();
                      const QString userId = param(call, "userId");
                      // The owner gets the same 404 as a stranger, so nobody can remove the owner
                      // this way.
                      if (userId == space->ownerId || !space->members.contains(userId))
                        return Reply::error(404, QStringLiteral("Member not found"));
                      space->members.remove(userId);
                      space->memberOrder.removeAll(userId);
                      return ok();
                    }));

  spaces.addForUser("GET", QStringLiteral("/:id/invites"), with([](Book& b, Call& call) {
                      const SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      if (space->ownerId != call.userId)
                        return ownerOnly();
                      Json list = Json::array();
                      // Comes in the hash's order, which is unspecified and can change as invites
                      // are added.
                      for (const InviteRecord& invite : b.invites) {
                        if (invite.workspaceId == space->id)
                          list.push_back(Json{{"id", utf8(invite.id)},
                                              {"email", utf8(invite.email)},
                                              {"createdAt", utf8(invite.createdAt)},
                                              {"expiresAt", utf8(invite.expiresAt)}});
                      }
                      return Reply{200, Json{{"invites", list}}};
                    }));

  spaces.addForUser("POST", QStringLiteral("/:id/invites"), with([](Book& b, Call& call) {
                      const SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      if (space->ownerId != call.userId)
                        return ownerOnly();
                      const auto email = call.text("email");
                      // Looks for an "@" and nothing more.
                      if (!email || !email->contains(QLatin1Char('@')))
                        return Reply::error(400, QStringLiteral("A valid email is required"));
                      // Compares with the members' current emails, ignoring case. Open invites are
                      // not compared, so inviting the same email twice makes two records with
                      // their own ids.
                      for (const QString& userId : space->memberOrder) {
                        const auto user = b.users.user(userId);
                        if (user && user->email.compare(*email, Qt::CaseInsensitive) == 0)
                          return Reply::error(409, QStringLiteral("Already a member"));
                      }
                      // Read once, so that expiresAt lies exactly seven days after createdAt.
                      const QDateTime now = QDateTime::currentDateTimeUtc();
                      InviteRecord invite{newId(),
                                          space->id,
                                          *email,
                                          call.userId,
                                          now.toString(Qt::ISODateWithMs),
                                          now.addDays(7).toString(Qt::ISODateWithMs)};
                      b.invites.insert(invite.id, invite);
                      return Reply{201, Json{{"invite",
                                              {{"id", utf8(invite.id)},
                                               {"email", utf8(invite.email)},
                                               {"createdAt", utf8(invite.createdAt)},
                                               {"expiresAt", utf8(invite.expiresAt)}}}}};
                    }));

  spaces.addForUser("DELETE", QStringLiteral("/:id/invites/:inviteId"), with([](Book& b, Call& call) {
                      const SpaceRecord* space = b.visible(param(call, "id"), call.userId);
                      if (!space)
                        return missing();
                      if (space->ownerId != call.userId)
                        return ownerOnly();
                      const auto it = b.invites.constFind(param(call, "inviteId"));
                      // The id alone is not enough: the invite must belong to the workspace in the
                      // path, or the owner of one workspace could revoke the invites of another.
                      if (it == b.invites.cend() || it->workspaceId != space->id)
                        return Reply::error(404, QStringLiteral("Invite not found"));
                      b.invites.erase(it);
                      return ok();
                    }));

  RouteTable invites(QStringLiteral("/api/v1/invites"));

  // The invites addressed to the caller's email, or none when it is unknown.
  auto addressed = [](Book& b, const Call& call) -> const InviteRecord* {
    // Ownership of an invite is decided by the caller's account email, ignoring case, and someone
    // else's invite looks just like an unknown one. The pointer returned is good until invites
    // changes.
    const auto user = b.users.user(call.userId);
    const auto it = b.invites.constFind(param(call, "inviteId"));
    if (!user || it == b.invites.cend() || it->email.compare(user->email, Qt::CaseInsensitive) != 0)
      return nullptr;
    return &*it;
  };

  invites.addForUser("GET", QString(), with([](Book& b, Call& call) {
                       const auto user = b.users.user(call.userId);
                       Json list = Json::array();
                       for (const InviteRecord& invite : b.invites) {
                         if (!user || invite.email.compare(user->email, Qt::CaseInsensitive) != 0)
                           continue;
                         // Finds an existing record, since prune has just removed invites whose
                         // workspace is gone.
                         const SpaceRecord& space = b.spaces[invite.workspaceId];
                         // The inviter's account may have been forgotten while the workspace lives
                         // on; the name is then null.
                         const auto inviter = b.users.user(invite.inviterId);
                         list.push_back(Json{{"id", utf8(invite.id)},
                                             {"workspaceId", utf8(space.id)},
                                             {"workspaceName", utf8(space.name)},
                                             {"workspaceColor", space.color},
                                             {"workspaceIconName", space.iconName},
                                             {"inviterName", inviter ? Json(utf8(inviter->name)) : Json()},
                                             {"createdAt", utf8(invite.createdAt)}});
                       }
                       return Reply{200, Json{{"invites", list}}};
                     }));

  invites.addForUser("POST", QStringLiteral("/:inviteId/accept"), with([addressed](Book& b, Call& call) {
                       const InviteRecord* invite = addressed(b, call);
                       if (!invite)
                         return Reply::error(404, QStringLiteral("Invite not found"));
                       SpaceRecord& space = b.spaces[invite->workspaceId];
                       // Someone who joined through another invite to the same workspace keeps
                       // their role, joining time and single place in memberOrder; the invite is
                       // still used up.
                       if (!space.members.contains(call.userId)) {
                         space.memberOrder.append(call.userId);
                         space.members.insert(call.userId, {QStringLiteral("member"), nowText(), nullptr});
                       }
                       // invite dangles from here on. space refers into another hash, so it can
                       // still be read for the answer.
                       b.invites.remove(invite->id);
                       return Reply{200, Json{{"workspace", b.workspaceJson(space, call.userId)}}};
                     }));

  invites.addForUser("POST", QStringLiteral("/:inviteId/decline"), with([addressed](Book& b, Call& call) {
                       const InviteRecord* invite = addressed(b, call);
                       if (!invite)
                         return Reply::error(404, QStringLiteral("Invite not found"));
                       // Removes this one invite; a second one to the same workspace stays open.
                       b.invites.remove(invite->id);
                       return ok();
                     }));

  // Two tables because the prefixes differ; copying them copies the shared pointer, so both still
  // work on the same Book.
  return {spaces, invites};
}

}  // namespace quelta::cloud
