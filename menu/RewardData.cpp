// Reader of the authored rewards.
#include "menu/RewardData.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "menu/RewardPictures.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace menu {

namespace {

using nlohmann::json;

// Turns a JSON text into reward settings, starting from a full set of built-in values and
// replacing the parts that read correctly. The welcome, gift and days sections are judged
// separately, so a bad one costs only itself and a logged warning. Loaded reads the asset file on
// first use and keeps the result until ResetState. Pictures are chosen in code from a reward's
// type and are not part of the document.
Reward CoinDay(int coins) {
  Reward r;
  r.type = Reward::Types::Coin;
  r.unit = "Coins";
  r.reward = coins;
  return r;
}

// The type must be set before this runs, since both pictures follow from it alone.
void Dress(Reward& r) {
  r.sprite = r.type == Reward::Types::Coin ? pictures::Coin() : pictures::GiftBox();
  r.blackSprite = pictures::Faded(r.type == Reward::Types::Coin);
}

// Gives nothing for a missing key, a non-integer such as 2.0, or a value outside lo to hi, both
// ends included. The range is checked on a long long, so 3000000000 is refused instead of being
// cut down to some int.
std::optional<int> IntIn(const json& o, const char* key, int lo, int hi) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return std::nullopt;
  long long v = it->get<long long>();
  if (v < lo || v > hi) return std::nullopt;
  return int(v);
}

// An empty string counts as missing, and maxLen is in bytes, so a non-ASCII letter uses up more
// than one.
std::optional<std::string> Text(const json& o, const char* key, size_t maxLen) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  std::string s = it->get<std::string>();
  if (s.empty() || s.size() > maxLen) return std::nullopt;
  return s;
}

constexpr int kMaxCoins = 1'000'000;

}  // namespace

RewardData DefaultRewardData() {
  RewardData d;
  // Six coin days and the van after them make a cycle of seven.
  for (int coins : {100, 150, 200, 250, 300, 400}) d.days.push_back(CoinDay(coins));
  Reward van;
  van.type = Reward::Types::Else;
  van.unit = "Delivery Van";
  van.prefName = "DeliveryVan(Clone)Owned";
  van.value = 1;
  d.days.push_back(van);
  for (Reward& r : d.days) Dress(r);
  return d;
}

RewardData ParseRewardData(const std::string& text, const std::string& source) {
  RewardData fallback = DefaultRewardData();
  // With exceptions turned off, a syntax error gives a discarded value, which the next test
  // catches.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::Log::Warning("Rewards: " + source + " is not a JSON object; the built-in rewards are used");
    return fallback;
  }
  RewardData d = fallback;
  auto warn = [&](const std::string& what) { eng::Log::Warning("Rewards: " + source + ": " + what); };
  if (doc.contains("welcome")) {
    if (auto v = IntIn(doc, "welcome", 0, kMaxCoins)) d.welcomeCoins = *v;
    else warn("\"welcome\" must be a whole number of coins from 0; kept " + std::to_string(d.welcomeCoins));
  }
  if (auto g = doc.find("gift"); g != doc.end()) {
    if (!g->is_object()) {
      warn("\"gift\" must be an object; the built-in gift is kept");
    } else {
      auto hours = IntIn(*g, "hours", 1, 24 * 7);
      auto lo = IntIn(*g, "min", 0, kMaxCoins);
      auto hi = IntIn(*g, "max", 0, kMaxCoins);
      // Taken together or not at all: a min of 60 on its own would stand above the built-in max of
      // 50.
      if (hours && lo && hi && *lo <= *hi) {
        d.giftIntervalHours = *hours;
        d.giftMinCoins = *lo;
        d.giftMaxCoins = *hi;
      } else {
        warn("\"gift\" needs hours (1-168) and min <= max coins; the built-in gift is kept");
      }
    }
  }
  if (auto days = doc.find("days"); days != doc.end()) {
    std::vector<Reward> read;
    if (!days->is_array()) {
      warn("\"days\" must be a list; the built-in calendar is kept");
    } else {
      for (size_t i = 0; i < days->size(); ++i) {
        const json& e = (*days)[i];
        // Counted by place in the file, so after a skipped entry it runs ahead of the day number
        // in the calendar.
        std::string where = "day " + std::to_string(i + 1);
        if (!e.is_object()) {
          warn(where + " is not an object; skipped");
          continue;
        }
        std::string type = e.value("type", std::string("coin"));
        Reward r;
        if (type == "coin") {
          auto coins = IntIn(e, "reward", 0, kMaxCoins);
          if (!coins) {
            warn(where + ": \"reward\" must be a whole number of coins from 0; skipped");
            continue;
          }
          r.type = Reward::Types::Coin;
          r.reward = *coins;
          r.unit = Text(e, "unit", 40).value_or("Coins");
        } else if (type == "else") {
          auto key = Text(e, "prefName", 200);
          // The lower bound is written as a subtraction because 2147483648 does not fit an int
          // literal.
          auto value = IntIn(e, "value", -2147483647 - 1, 2147483647);
          auto unit = Text(e, "unit", 40);
          if (!key || !value || !unit) {
            warn(where + ": an \"else\" reward needs prefName, value and unit; skipped");
            continue;
          }
          r.type = Reward::Types::Else;
          r.prefName = *key;
          r.value = *value;
          r.unit = *unit;
        } else {
          warn(where + ": unknown type \"" + type + "\"; skipped");
          continue;
        }
        Dress(r);
        read.push_back(std::move(r));
      }
      // Skipped entries only shorten the cycle; the built-in days return when nothing at all is
      // left.
      if (read.empty())
        warn("no usable day; the built-in calendar is kept");
      else
        d.days = std::move(read);
    }
  }
  return d;
}

namespace {
std::optional<RewardData>& Cache() {
  static std::optional<RewardData> c;
  return c;
}
}  // namespace

// The fallback is kept as well, so a missing file is logged once per run. The reference holds
// until ResetState.
const RewardData& RewardFile::Loaded() {
  auto& c = Cache();
  if (!c) {
    std::string path = eng::Application::assetsPath() + "/rewards.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      eng::Log::Warning("Rewards: cannot read " + path + "; the built-in rewards are used");
      c = DefaultRewardData();
    } else {
      std::stringstream ss;
      ss << in.rdbuf();
      c = ParseRewardData(ss.str(), path);
    }
  }
  return *c;
}

void RewardFile::ResetState() { Cache().reset(); }

}  // namespace menu
