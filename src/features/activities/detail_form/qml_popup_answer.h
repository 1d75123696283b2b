#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>

#include <functional>
#include <optional>

namespace quelta {

// Opens a popup through `function` of the Quelta.ActivityDetail singleton `singleton`, called as
// function(context, [extra,] handler) and returning the popup, and waits for the popup's one answer. Gives
// none when nothing could open, and when the popup goes unanswered (closed, or torn down with its window).
// `opened` sees the popup before the wait. `engine` makes the popup when `context` was not made by one
// (the window's content item); otherwise the context's own engine does.
QCoro::Task<QVariant> awaitQmlPopupAnswer(QPointer<QQuickItem> context, const char* singleton,
                                          const char* function, std::optional<QVariant> extra = std::nullopt,
                                          std::function<void(QObject*)> opened = {},
                                          QPointer<QQmlEngine> engine = {});

}  // namespace quelta
