// The device's local date and time. The game reads the wall clock through
// LocalClock::Now(); tests set it to a fixed moment and move it by hand, so
// "30 hours later" takes no time at all. Window and headless runs use the
// real clock unless a test has set one.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>

namespace eng {

// A moment: universal time in 100-nanosecond ticks since 0001-01-01 00:00
// (proleptic Gregorian calendar), and the device zone's offset from universal
// time at that moment.
struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
  // 1970-01-01 00:00 in ticks.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  // 9999-12-31 23:59:59.9999999.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

  int64_t utcTicks = 0;
  int32_t offsetSeconds = 0;  // local time minus universal time

  int64_t localTicks() const { return utcTicks + int64_t(offsetSeconds) * kTicksPerSecond; }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class LocalClock {
 public:
  // The local date and time now.
  static DateTime Now() {
    State& s = state();
    if (s.set) return At(s.utcTicks);
    auto since = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return At(DateTime::kUnixEpochTicks + int64_t(since.count()) * 10);
  }

  // The local date and time at a universal moment: the zone's offset then
  // (summer time included).
  static DateTime At(int64_t utcTicks) {
    State& s = state();
    if (s.set) return DateTime{utcTicks, s.offsetSeconds};
    std::time_t t = std::time_t((utcTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond);
    std::tm local{};
    int32_t offset = 0;
    if (localtime_r(&t, &local)) offset = int32_t(local.tm_gmtoff);
    return DateTime{utcTicks, offset};
  }

  // Tests: the clock stands at `utcTicks` in a zone `offsetSeconds` off
  // universal time until it is moved or released.
  static void SetForTests(int64_t utcTicks, int32_t offsetSeconds = 0) {
    state() = State{true, utcTicks, offsetSeconds};
  }
  // Moves a set clock (forwards or backwards, as a player changing the
  // device's date would).
  static void AdvanceForTests(int64_t ticks) { state().utcTicks += ticks; }
  static void AdvanceHoursForTests(double hours) {
    AdvanceForTests(int64_t(hours * double(DateTime::kTicksPerHour)));
  }
  // Back to the real clock.
  static void UseSystemClock() { state() = State{}; }
  static void ResetState() { UseSystemClock(); }
  static bool isSetForTests() { return state().set; }

 private:
  struct State {
    bool set = false;
    int64_t utcTicks = 0;
    int32_t offsetSeconds = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace eng
