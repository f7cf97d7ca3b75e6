// One day of the daily-reward calendar: coins, or a stored key set to a
// value (`Else`), with its display name and pictures.
#pragma once
#include <memory>
#include <string>

namespace media {
class Sprite;
}

struct Reward {
  enum class Types { Coin = 0, Else = 1 };

  Types type = Types::Coin;
  std::string unit;  // display name, such as "Coins"
  int reward = 0;    // coins of a Coin reward
  std::shared_ptr<media::Sprite> sprite;
  std::shared_ptr<media::Sprite> blackSprite;
  std::string prefName;  // key an Else reward sets
  int value = 0;         // value an Else reward stores
};
