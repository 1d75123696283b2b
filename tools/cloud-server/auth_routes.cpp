/*
 * Turns the account and session operations of the store into HTTP answers. Register and login both
 * end in a new session and share one answer shape, while refresh and logout work from the refresh
 * token in the body. Only the profile route needs a valid access token, which the server checks
 * before the handler runs.
 */
#include "auth_routes.h"

namespace quelta::cloud {
namespace {

std::string utf8(const QString& text) {
  return text.toStdString();
}

Json sessionAnswer(const Tokens& tokens, const User& user) {
  return Json{
      {"token", utf8(tokens.access)}, {"refreshToken", utf8(tokens.refresh)}, {"user", userJson(user)}};
}

}  // namespace

// Leaves out the password hash, which the User struct also carries.
Json userJson(const User& user) {
  return Json{{"id", utf8(user.id)}, {"email", utf8(user.email)}, {"name", utf8(user.name)}};
}

RouteTable authRoutes(MemoryStore& store) {
  RouteTable table(QStringLiteral("/api/v1/auth"));

  table.add("POST", QStringLiteral("/register"), [&store](Call& call) {
    const auto email = call.text("email");
    const auto password = call.text("password");
    const QString name = call.text("name").value_or(QString());
    // The length is counted in UTF-16 units, so "abcde" is refused and "abcdef" passes.
    if (!email || !email->contains(QLatin1Char('@')) || !password || password->size() < 6)
      return Reply::error(
          400, QStringLiteral("A valid email and a password of at least 6 characters are required"));
    const auto user = store.createUser(*email, name, *password);
    // The store gives no user when the email is already taken, whatever its letter case.
    if (!user)
      return Reply::error(409, QStringLiteral("User already exists"));
    return Reply{201, sessionAnswer(store.startSession(user->id), *user)};
  });

  table.add("POST", QStringLiteral("/login"), [&store](Call& call) {
    const auto email = call.text("email");
    const auto password = call.text("password");
    if (!email || !password)
      return Reply::error(400, QStringLiteral("Email and password are required"));
    const auto user = store.checkPassword(*email, *password);
    // An unknown email and a wrong password get the same answer, so a caller cannot tell which
    // accounts exist.
    if (!user)
      return Reply::error(401, QStringLiteral("Invalid email or password"));
    return Reply{200, sessionAnswer(store.startSession(user->id), *user)};
  });

  table.add("POST", QStringLiteral("/refresh"), [&store](Call& call) {
    const auto refreshToken = call.text("refreshToken");
    // A missing token takes the same path as an unknown one and ends in 401.
    const auto token = refreshToken ? store.renewAccess(*refreshToken) : std::nullopt;
    if (!token)
      return Reply::error(401, QStringLiteral("Invalid refresh token"));
    // The refresh token goes back unchanged: renewing replaces only the access token.
    return Reply{200, Json{{"token", utf8(*token)}, {"refreshToken", utf8(*refreshToken)}}};
  });

  // Identified by the refresh token alone, so a device whose access token expired can still sign out.
  table.add("POST", QStringLiteral("/logout"), [&store](Call& call) {
    const auto refreshToken = call.text("refreshToken");
    // The result is ignored, so signing out twice, or with an unknown token, still answers 200.
    if (refreshToken)
      store.endSession(*refreshToken);
    return Reply{200, Json{{"message", "Logged out"}}};
  });

  table.addForUser("GET", QStringLiteral("/profile"), [&store](Call& call) {
    const auto user = store.user(call.userId);
    if (!user)
      return Reply::error(404, QStringLiteral("User not found"));
    return Reply{200, Json{{"user", userJson(*user)}}};
  });

  return table;
}

}  // namespace quelta::cloud
