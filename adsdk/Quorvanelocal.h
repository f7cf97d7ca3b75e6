// The splash controller: its process-wide startup state, shared with the
// parser and the fetcher, and its role as receiver of configuration fetches.
#pragma once
#include <string>

#include "adsdk/KVTNetworkHandlerDelegate.h"
#include "adsdk/XML.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"

class Quorvanelocal : public KVTNetworkHandlerDelegate {
 public:
  // The controller of the current splash scene; set when it first runs.
  static inline eng::Ref<Quorvanelocal> Quorvanelocal_ins;
  // Kind of the document being fetched or parsed.
  static inline XML xmltype = XML::Local;
  static inline bool onetimecall = true;
  static inline bool onetimetimer = true;
  static inline bool fourthcheck = false;
  static inline bool admanagercreated = false;
  static inline bool StartAppCalled = false;
  static inline bool fbNativeCalled = false;
  static inline std::string ShowstartAppFlag = "no";

  // Scene fields.
  eng::Ref<eng::GameObject> panelhomead;

  void NetworkCallFailure(const std::string& errorMsg) override;
  void NetworkCallSuccess(const std::string& data) override;

  // Puts the process-wide fields back to their start values (tests).
  static void ResetStaticsToStartValues();
};
