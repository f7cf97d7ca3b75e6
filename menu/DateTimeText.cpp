// Round-trip and binary text of local date-times.
#include "menu/DateTimeText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace menu::datetime {

namespace {

using eng::DateTime;

// Days from 1970-01-01 of a civil date, and back (any year of the calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // The calendar repeats every 400 years, or 146097 days. The adjustment for negative years rounds
  // the division down instead of toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: 1 March gives 0, 31 December gives 275 + 30 = 305.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count of 1970-01-01 from 1 March of year 0, so that date comes out as 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the year within the 400,
  // from 0 to 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index with March as 0: day 305 gives 1527 / 153 = 9, which is December, and the next
  // line leaves day 31.
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Shifts between the day counts above, which start in 1970, and ticks, which start at 0001-01-01.
constexpr int64_t kEpochDays = DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;
constexpr uint64_t kKindMask = 0xC000000000000000ull;
constexpr uint64_t kLocalMask = 0x8000000000000000ull;
constexpr uint64_t kUtcMask = 0x4000000000000000ull;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
constexpr int64_t kTicksCeiling = 0x4000000000000000ll;

bool Digits(std::string_view s, size_t pos, size_t n, int64_t& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool InRange(int64_t ticks) { return ticks >= 0 && ticks <= DateTime::kMaxTicks; }

// A local wall time (no zone given) to the moment it names on this device.
DateTime FromLocalWall(int64_t wallTicks) {
  // The clock takes universal ticks, so the wall time is passed as if it were universal just to
  // learn an offset. At +02:00, 13:45 yields 7200 seconds and becomes 11:45 universal.
  int32_t guess = eng::LocalClock::At(wallTicks).offsetSeconds;
  int64_t utc = wallTicks - int64_t(guess) * DateTime::kTicksPerSecond;
  return eng::LocalClock::At(utc);
}

}  // namespace

std::string ToRoundTrip(const DateTime& t) {
  int64_t local = t.localTicks();
  int64_t days = local / DateTime::kTicksPerDay;
  int64_t rest = local % DateTime::kTicksPerDay;
  int64_t y = 0;
  int m = 0, d = 0;
  CivilFromDays(days - kEpochDays, y, m, d);
  int hh = int(rest / DateTime::kTicksPerHour);
  int mi = int(rest / DateTime::kTicksPerMinute % 60);
  int ss = int(rest / DateTime::kTicksPerSecond % 60);
  long long frac = (long long)(rest % DateTime::kTicksPerSecond);
  int off = t.offsetSeconds;
  char sign = off < 0 ? '-' : '+';
  // The sign is written separately, so the division works on a positive number: -12600 seconds is
  // 210 minutes, printed as -03:30.
  int offMin = (off < 0 ? -off : off) / 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", (long long)y, m, d, hh, mi, ss,
                frac, sign, offMin / 60, offMin % 60);
  return buf;
}

std::optional<DateTime> ParseRoundTrip(std::string_view s) {
  // 0         1         2
  // 0123456789012345678901234567
  // yyyy-MM-ddTHH:mm:ss.fffffff
  if (s.size() < 27) return std::nullopt;
  int64_t y, mo, d, hh, mi, ss, frac;
  if (!Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' || !Digits(s, 8, 2, d) ||
      s[10] != 'T' || !Digits(s, 11, 2, hh) || s[13] != ':' || !Digits(s, 14, 2, mi) || s[16] != ':' ||
      !Digits(s, 17, 2, ss) || s[19] != '.' || !Digits(s, 20, 7, frac))
    return std::nullopt;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
  int64_t days = DaysFromCivil(y, int(mo), int(d));
  {
    int64_t cy = 0;
    int cm = 0, cd = 0;
    CivilFromDays(days, cy, cm, cd);
    // A day that does not exist rolls into the next month: 31 April comes back as 1 May, and the
    // month differs.
    if (cm != mo || cd != d) return std::nullopt;  // 31 April, 29 February of a common year
  }
  int64_t wall = (days + kEpochDays) * DateTime::kTicksPerDay + hh * DateTime::kTicksPerHour +
                 mi * DateTime::kTicksPerMinute + ss * DateTime::kTicksPerSecond + frac;
  std::string_view zone = s.substr(27);
  if (zone.empty()) {
    if (!InRange(wall)) return std::nullopt;
    return FromLocalWall(wall);
  }
  int64_t utc = wall;
  if (zone == "Z") {
    // universal time as written
  } else {
    int64_t oh, om;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, oh) || zone[3] != ':' ||
        !Digits(zone, 4, 2, om) || oh > 14 || om > 59)
      return std::nullopt;
    int64_t off = (oh * 60 + om) * DateTime::kTicksPerMinute;
    // A zone ahead of universal time is subtracted: 13:45+02:00 is 11:45 universal.
    utc = zone[0] == '+' ? wall - off : wall + off;
  }
  // Checked after the offset, which can push a time on the first or last day out of range.
  if (!InRange(utc)) return std::nullopt;
  return eng::LocalClock::At(utc);
}

int64_t ToBinary(const DateTime& t) {
  int64_t stored = t.utcTicks;
  // Universal time can be negative when the local time is early on the first day. Adding 2^62
  // clears the top bits for the kind mark: -1 becomes 2^62 - 1.
  if (stored < 0) stored += kTicksCeiling;
  return int64_t(uint64_t(stored) | kLocalMask);
}

std::optional<DateTime> FromBinary(int64_t binary) {
  uint64_t bits = uint64_t(binary);
  int64_t ticks = int64_t(bits & kTicksMask);
  switch (bits & kKindMask) {
    case kUtcMask:
      if (!InRange(ticks)) return std::nullopt;
      return eng::LocalClock::At(ticks);
    case 0:
      if (!InRange(ticks)) return std::nullopt;
      return FromLocalWall(ticks);
    default:  // local: universal ticks, wrapped below zero near the first day
      // Undoes the wrap in ToBinary: values within a day of 2^62 lie above the largest valid tick
      // count, so they can only be negatives.
      if (ticks > kTicksCeiling - DateTime::kTicksPerDay) ticks -= kTicksCeiling;
      if (ticks < -DateTime::kTicksPerDay || ticks > DateTime::kMaxTicks) return std::nullopt;
      DateTime t = eng::LocalClock::At(ticks);
      // A slightly negative universal time is accepted if the local offset brings it back into the
      // calendar.
      if (!InRange(t.localTicks())) return std::nullopt;
      return t;
  }
}

std::string ToBinaryText(const DateTime& t) { return std::to_string(ToBinary(t)); }

std::optional<DateTime> ParseBinaryText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, v);
  // The whole text must be consumed, so "12x" is refused, as is a number too large for 64 bits.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return FromBinary(v);
}

std::string FormatCountdown(int64_t ticks) {
  if (ticks < 0) ticks = 0;
  // Part seconds are dropped, so the last second of a wait already reads 00:00:00.
  int64_t secs = ticks / DateTime::kTicksPerSecond;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (long long)(secs / 3600), (long long)(secs / 60 % 60),
                (long long)(secs % 60));
  return buf;
}

}  // namespace menu::datetime
