// The network order of every ad placement: one flat list of (placement id,
// network name, position) entries, owned by QuorvaneAds::ni.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One entry: network `network_adname` is tried at position `netowrk_adorder`
// of placement `mp_id`.
class ADNetwork {
 public:
  ADNetwork(int32_t setmp_id, std::string setadnetworkname, int32_t setorder)
      : mp_id(setmp_id), network_adname(std::move(setadnetworkname)), netowrk_adorder(setorder) {}

  int32_t mp_id;
  std::string network_adname;
  int32_t netowrk_adorder;
};

class IDNetwork {
 public:
  std::vector<ADNetwork> adnetwork;

  void add_adnetwork(int32_t setmp_id, std::string setname, int32_t setorder) {
    adnetwork.emplace_back(setmp_id, std::move(setname), setorder);
  }
};

class NativeInsterAdOrder {
 public:
  IDNetwork idnetowrk;

  // Appends one entry; duplicates are not checked.
  void addata(int32_t setmp_id, std::string setname, int32_t setorder) {
    idnetowrk.add_adnetwork(setmp_id, std::move(setname), setorder);
  }
};
