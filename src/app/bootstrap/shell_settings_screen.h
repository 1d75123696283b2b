#pragma once

#include <QObject>

#include <functional>

namespace quelta {

class AccountServices;

// The settings screen's view model over one account's services, owned by `owner`. `switchAccount` rebuilds
// the app without an account; the reset calls it last, whether or not the screen is still shown.
QObject* makeShellSettingsScreen(AccountServices& services, std::function<void()> switchAccount,
                                 QObject* owner);

}  // namespace quelta
