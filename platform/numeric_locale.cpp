/*
 * Switches only the number category to "C", leaving other locale categories alone.
 */
#include "platform/numeric_locale.h"

#include <clocale>

namespace platform {

void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace platform
