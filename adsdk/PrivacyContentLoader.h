// The privacy-text loader carried by the splash controller's object
// (PrivacyTextGetter, in the house-ads library).
#pragma once
#include "platform/engine/component.h"

class PrivacyContentLoader : public eng::Component {
 public:
  virtual void onloadprivacycontent() = 0;
};
