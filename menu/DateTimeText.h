// Text forms of a local date-time kept in the stored settings: the
// round-trip text of the daily calendar ("2024-05-01T13:45:30.1234567+02:00")
// and the signed decimal of the 64-bit binary form that the timed gift keeps,
// plus the "hh:mm:ss" of a countdown.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"

namespace menu::datetime {

// yyyy-MM-ddTHH:mm:ss.fffffff followed by the zone offset (+hh:mm or -hh:mm)
// of the local time.
std::string ToRoundTrip(const eng::DateTime& t);
// Exactly the round-trip form: with an offset, with "Z" (universal time) or
// with neither (a local wall time). Anything else, including dates that do
// not exist, is nullopt. The result is in the device's local time.
std::optional<eng::DateTime> ParseRoundTrip(std::string_view text);

// The binary form of a local time: the top two bits 10, the low 62 bits the
// universal time in ticks (so the number is negative).
int64_t ToBinary(const eng::DateTime& t);
// Reads every kind of the binary form (local, universal, unspecified) and
// gives the moment in local time; nullopt when out of range.
std::optional<eng::DateTime> FromBinary(int64_t binary);
std::string ToBinaryText(const eng::DateTime& t);
// Signed decimal digits only; nullopt for anything else.
std::optional<eng::DateTime> ParseBinaryText(std::string_view text);

// Whole hours, minutes and seconds with two digits each: "05:07:09"; hours
// keep counting past a day ("49:00:00"); nothing left reads "00:00:00".
std::string FormatCountdown(int64_t ticks);

}  // namespace menu::datetime
