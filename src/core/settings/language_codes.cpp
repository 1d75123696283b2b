/*
 * Decides by a case-sensitive prefix test, so "RU" does not match.
 */
#include "core/settings/language_codes.h"

namespace quelta::LanguageCodes {

bool isRussian(QStringView code) {
  return code.startsWith(u"ru");
}

}  // namespace quelta::LanguageCodes
