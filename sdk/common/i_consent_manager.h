#pragma once
// IConsentManager: the tracking-consent manager (the consent module serves it).

#include "sdk/common/i_manager.h"

namespace tavo {

class IConsentManager : public virtual IManager {
 public:
  virtual ATTResponseStatus ATTStatus() const = 0;
};

}  // namespace tavo
