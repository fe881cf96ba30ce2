#pragma once
// IUIManager: the user-interface manager.

#include "sdk/common/i_manager.h"

namespace tavo {

class IUIManager : public virtual IManager {
 public:
  virtual void LevelEnd() = 0;
};

}  // namespace tavo
