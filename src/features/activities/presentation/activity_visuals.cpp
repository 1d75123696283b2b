/*
 * Turns the activity enumerations into the words the user reads, in English or Russian. Each
 * method is a switch over one enumeration that hands both wordings, together with the l10n object,
 * to localized and returns its answer. The switches have no default branch, so a compiler that
 * warns about unhandled enumerators can point at the label still to be written when an enumeration
 * grows. The methods keep no state between calls and can run in any order.
 */
#include "features/activities/presentation/activity_visuals.h"

namespace quelta {

QString ActivityVisuals::getPriorityLabel(ActivityPriority priority, const AppLocalizations& l10n) {
  switch (priority) {
    case ActivityPriority::low:
      // The lowest priority reads as the ordinary one, not as a demotion.
      return localized(l10n, QStringLiteral("Basic"), QStringLiteral("Базовые"));
    case ActivityPriority::medium:
      return localized(l10n, QStringLiteral("Medium"), QStringLiteral("Средний"));
    case ActivityPriority::high:
      return localized(l10n, QStringLiteral("High"), QStringLiteral("Высокий"));
    case ActivityPriority::critical:
      return localized(l10n, QStringLiteral("Critical"), QStringLiteral("Критический"));
  }
  // Reached only when the value matches none of the enumerators above, for instance a number cast
  // to the enumeration. The null QString then shows as no text instead of a wrong label.
  return {};
}

QString ActivityVisuals::getStatusLabel(ActivityStatus status, const AppLocalizations& l10n) {
  switch (status) {
    case ActivityStatus::notStarted:
      return localized(l10n, QStringLiteral("Not started"), QStringLiteral("Не начато"));
    case ActivityStatus::inProgress:
      return localized(l10n, QStringLiteral("In progress"), QStringLiteral("В процессе"));
    case ActivityStatus::completed:
      return localized(l10n, QStringLiteral("Completed"), QStringLiteral("Завершено"));
    case ActivityStatus::cancelled:
      return localized(l10n, QStringLiteral("Cancelled"), QStringLiteral("Отменено"));
  }
  return {};
}

QString ActivityVisuals::getDetailTypeLabel(ActivityType type, const AppLocalizations& l10n) {
  switch (type) {
    case ActivityType::habit:
      return localized(l10n, QStringLiteral("Habit"), QStringLiteral("Привычка"));
    case ActivityType::task:
      return localized(l10n, QStringLiteral("Task"), QStringLiteral("Задача"));
    case ActivityType::event:
      return localized(l10n, QStringLiteral("Event"), QStringLiteral("Событие"));
  }
  return {};
}

// An activity that does not repeat has wording of its own, so it reads "No recurrence" and not as
// a blank. An empty result therefore stands for a value outside the switch.
QString ActivityVisuals::getPeriodicityLabel(ActivityPeriodicity periodicity, const AppLocalizations& l10n) {
  switch (periodicity) {
    case ActivityPeriodicity::none:
      return localized(l10n, QStringLiteral("No recurrence"), QStringLiteral("Без повторения"));
    case ActivityPeriodicity::daily:
      return localized(l10n, QStringLiteral("Daily"), QStringLiteral("Ежедневно"));
    case ActivityPeriodicity::weekdays:
      return localized(l10n, QStringLiteral("Weekdays"), QStringLiteral("Будние дни"));
    case ActivityPeriodicity::weekends:
      return localized(l10n, QStringLiteral("Weekends"), QStringLiteral("Выходные"));
    case ActivityPeriodicity::weekly:
      return localized(l10n, QStringLiteral("Weekly"), QStringLiteral("Еженедельно"));
    case ActivityPeriodicity::monthly:
      return localized(l10n, QStringLiteral("Monthly"), QStringLiteral("Ежемесячно"));
    case ActivityPeriodicity::yearly:
      return localized(l10n, QStringLiteral("Yearly"), QStringLiteral("Ежегодно"));
    case ActivityPeriodicity::custom:
      return localized(l10n, QStringLiteral("Custom"), QStringLiteral("Особое"));
  }
  return {};
}

}  // namespace quelta
