/// Calendar: the player's date, as a day number, for what the game grants once a day. Read
/// from the machine's clock in local time; tests set the day instead.
#pragma once

#include <cstdint>
#include <optional>

namespace shmup::calendar {

/// Days since 1 January 1970 in the player's local time: the date changes at local midnight.
int32_t today();
/// Makes `today()` answer `day` until it is set again; no value: the machine's clock again.
void setToday(std::optional<int32_t> day);

}  // namespace shmup::calendar
