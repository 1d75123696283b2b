/*
 * Asks for a time of day through the QML popup helper: the start time goes out as an hour and
 * minute map, and the answer comes back in the same shape.
 */
#include "features/activities/detail_form/activity_date_time_pickers.h"

#include "features/activities/detail_form/qml_popup_answer.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

QCoro::Task<std::optional<TimeOfDay>> ActivityDateTimePickers::selectTime(QQuickItem* context,
                                                                          TimeOfDay initial) {
  const QVariantMap start{{u"hour"_s, initial.hour}, {u"minute"_s, initial.minute}};
  auto asking = awaitQmlPopupAnswer(QPointer<QQuickItem>(context), "ActivityDateTimePickers", "selectTime",
                                    QVariant(start));
  const QVariant answer = co_await asking;
  // A QVariant that holds no map, such as an invalid one, converts to an empty map and so ends as
  // none.
  const QVariantMap picked = answer.toMap();
  if (picked.isEmpty())
    co_return std::nullopt;
  co_return TimeOfDay{picked.value(u"hour"_s).toInt(), picked.value(u"minute"_s).toInt()};
}

}  // namespace quelta
