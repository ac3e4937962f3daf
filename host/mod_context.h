#pragma once
// Per-instance data of a modifier: what the host keeps for each object the modifier is on.
#include "host/matrix3.h"

// Data a modifier stores per object instance; the host owns and deletes it.
class LocalModData {
 public:
  virtual ~LocalModData() = default;
  virtual LocalModData* Clone() = 0;
  virtual void* GetInterface(unsigned long) { return nullptr; }
};

class ModContext {
 public:
  Matrix3* tm = nullptr;
  LocalModData* localData = nullptr;

  ModContext() = default;
  ModContext(const ModContext&) = delete;
  ModContext& operator=(const ModContext&) = delete;
  ~ModContext() {
    delete localData;
    delete tm;
  }
};
