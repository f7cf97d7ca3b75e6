// Where a completed rewarded video's coins go. The mediation layer knows no
// coin balance: the game installs its wallet on each video button; the null
// one keeps the coins nowhere (a button outside the game, as in the tests of
// this layer).
#pragma once

namespace mediation {

class VideoReward {
 public:
  virtual ~VideoReward() = default;
  // One completed view has earned `amount`.
  virtual void Pay(int amount) = 0;
};

class NullVideoReward : public VideoReward {
 public:
  void Pay(int) override {}
};

}  // namespace mediation
