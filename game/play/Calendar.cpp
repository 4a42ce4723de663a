// The local date from the system clock, or the day a test set.
#include "game/play/Calendar.h"

#include <chrono>
#include <ctime>

namespace shmup::calendar {

namespace {
std::optional<int32_t> fixedDay_;
}

int32_t today() {
  if (fixedDay_) return *fixedDay_;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // the local calendar date counted as days, so the day turns at the player's midnight
  const std::chrono::year_month_day date{
      std::chrono::year{local.tm_year + 1900},
      std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
      std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  return static_cast<int32_t>(std::chrono::sys_days{date}.time_since_epoch().count());
}

void setToday(std::optional<int32_t> day) { fixedDay_ = day; }

}  // namespace shmup::calendar
