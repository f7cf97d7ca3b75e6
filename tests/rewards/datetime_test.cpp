// Text forms of stored date-times: the calendar's round-trip text, the
// timed gift's binary decimal, and the countdown.
#include <gtest/gtest.h>

#include "menu/DateTimeText.h"
#include "platform/engine/clock.h"

namespace dt = menu::datetime;
using eng::DateTime;
using eng::LocalClock;

namespace {

// Moments are held as universal ticks of 100 nanoseconds plus a zone offset in seconds, and the
// tests turn them into text and back under zones they set on LocalClock. The parsers take the
// offset of their result from that clock, so the zone has to be set before the call. This constant
// is the common moment from which the expected texts are worked out.
constexpr int64_t kNewYear2024 = 638396640000000000;  // 2024-01-01 00:00 universal time

class DateTimeTextTest : public ::testing::Test {
 protected:
  // The clock is shared by the whole process, so a zone set by one test would otherwise reach the
  // next.
  void TearDown() override { LocalClock::UseSystemClock(); }
};

TEST_F(DateTimeTextTest, RoundTripTextIsLocalTimeWithItsOffsetAndReadsBack) {
  struct Case {
    int32_t offset;
    int64_t extraTicks;
    const char* text;
  } cases[] = {
      {0, 0, "2024-01-01T00:00:00.0000000+00:00"},
      {2 * 3600, 1234567, "2024-01-01T02:00:00.1234567+02:00"},
      {-(5 * 3600 + 1800), 0, "2023-12-31T18:30:00.0000000-05:30"},
  };
  for (const Case& c : cases) {
    LocalClock::SetForTests(0, c.offset);
    DateTime t = LocalClock::At(kNewYear2024 + c.extraTicks);
    EXPECT_EQ(dt::ToRoundTrip(t), c.text);
    auto back = dt::ParseRoundTrip(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, t) << c.text;
  }
  // Written in another zone, or in universal time: the same moment, read in this one.
  LocalClock::SetForTests(0, 3600);
  // 03:00 at +03:00, midnight with Z, and 01:00 without a suffix, taken as local time at +01:00,
  // are all midnight universal time.
  for (const char* other : {"2024-01-01T03:00:00.0000000+03:00", "2024-01-01T00:00:00.0000000Z",
                            "2024-01-01T01:00:00.0000000"}) {
    auto t = dt::ParseRoundTrip(other);
    ASSERT_TRUE(t) << other;
    EXPECT_EQ(t->utcTicks, kNewYear2024) << other;
    EXPECT_EQ(t->offsetSeconds, 3600) << other;
  }
}

TEST_F(DateTimeTextTest, AnythingButTheRoundTripFormIsRefused) {
  // Covers both shape and range: a missing or six-digit fraction, an offset without its colon, a
  // trailing space, days that the month lacks, hour 24, year 0 and an offset of 15 hours.
  for (const char* bad : {"", "2024-01-01", "2024-01-01T00:00:00", "2024-01-01 00:00:00.0000000+00:00",
                          "2024-01-01T00:00:00.000000+00:00", "2024-01-01T00:00:00.0000000+0000",
                          "2024-01-01T00:00:00.0000000+00:00 ", "2023-02-29T00:00:00.0000000+00:00",
                          "2024-04-31T00:00:00.0000000+00:00", "2024-13-01T00:00:00.0000000+00:00",
                          "2024-01-01T24:00:00.0000000+00:00", "0000-01-01T00:00:00.0000000+00:00",
                          "01/03/2024 10:00:00", "2024-01-01T00:00:00.0000000+15:00"})
    EXPECT_FALSE(dt::ParseRoundTrip(bad)) << bad;
  EXPECT_TRUE(dt::ParseRoundTrip("2024-02-29T23:59:59.9999999+00:00")) << "a leap day";
}

TEST_F(DateTimeTextTest, BinaryTextIsTheNegativeLocalFormAndReadsAsLocalTime) {
  LocalClock::SetForTests(0, 2 * 3600);
  DateTime t = LocalClock::At(kNewYear2024);
  // Top bits 10 and the universal ticks below: the zone does not change the number.
  EXPECT_EQ(dt::ToBinaryText(t), "-8584975396854775808");
  // With only the top bit set above the ticks, the signed value is the ticks minus 2^63, hence the
  // negative number.
  EXPECT_EQ(uint64_t(dt::ToBinary(t)) >> 62, 2u);
  auto back = dt::ParseBinaryText("-8584975396854775808");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->utcTicks, kNewYear2024);
  EXPECT_EQ(back->offsetSeconds, 2 * 3600);
  EXPECT_EQ(dt::ToRoundTrip(*back), "2024-01-01T02:00:00.0000000+02:00");
  // A universal-time binary (top bits 01) reads as the same moment.
  auto utc = dt::FromBinary(int64_t(uint64_t(kNewYear2024) | 0x4000000000000000ull));
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->utcTicks, kNewYear2024);
  // The number with twenty nines overflows 64 bits. The last one fits, but its ticks lie beyond
  // the year 9999.
  for (const char* bad : {"", "-", "12a", " -8584975396854775808", "-8584975396854775808 ", "99999999999999999999",
                          "4611686018427387903"})
    EXPECT_FALSE(dt::ParseBinaryText(bad)) << bad;
}

TEST_F(DateTimeTextTest, CountdownKeepsTwoDigitsAndCountsHoursPastADay) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"}, {-5, "00:00:00"}, {9, "00:00:09"}, {5 * 3600 + 7 * 60 + 9, "05:07:09"},
               {24 * 3600 - 1, "23:59:59"}, {49 * 3600, "49:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(dt::FormatCountdown(c.seconds * DateTime::kTicksPerSecond), c.text);
}

TEST_F(DateTimeTextTest, RealClockGivesTheZoneOffsetOfTheMoment) {
  LocalClock::UseSystemClock();
  DateTime now = LocalClock::Now();
  // The offset is looked up for the very moment that was read, since daylight saving can make it
  // differ between dates.
  std::time_t t = std::time_t((now.utcTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond);
  std::tm local{};
  ASSERT_TRUE(localtime_r(&t, &local));
  EXPECT_EQ(now.offsetSeconds, local.tm_gmtoff);
  EXPECT_GT(now.utcTicks, kNewYear2024);
}

}  // namespace
