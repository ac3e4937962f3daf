#pragma once
// What the modifier does beyond its records: its evaluation, its viewport display, its
// reactions to notifications, its rollout and the interfaces it hands out. Those live in the
// layers above model/ (eval/, display/, paint/, script/, plugin/); the records must not
// depend on them. So the host-facing methods of `kelvane` forward to this table, which the
// top layer composes from the layers' functions and installs when the library starts
// (plugin/kelvane_behaviour.cpp). Until then a modifier is its records alone: it passes
// every object through unchanged, draws nothing and hands out no interface.
#include "host/function_publishing.h"
#include "host/modifier.h"

class kelvane;

struct KelvaneBehaviour {
  void (*modifyObject)(kelvane& mod, TimeValue t, ModContext& mc, ObjectState* os, INode* node) = nullptr;
  Interval (*localValidity)(kelvane& mod, TimeValue t) = nullptr;
  int (*display)(kelvane& mod, TimeValue t, INode* inode, ViewExp* vpt, int flags, ModContext* mc) = nullptr;
  RefResult (*notifyRefChanged)(kelvane& mod, ReferenceTarget* hTarget, RefMessage message) = nullptr;
  void (*beginEditParams)(kelvane& mod, IObjParam* ip, unsigned long flags, Animatable* prev) = nullptr;
  void (*endEditParams)(kelvane& mod, IObjParam* ip, unsigned long flags, Animatable* next) = nullptr;
  void (*refreshDataFeedback)(kelvane& mod) = nullptr;
  void* (*interfaceByNumber)(kelvane& mod, unsigned long id) = nullptr;
  FPMixinInterface* (*interfaceById)(kelvane& mod, Interface_ID id) = nullptr;
};

// Installs the behaviour every modifier uses from then on; called once, at library start.
void InstallKelvaneBehaviour(const KelvaneBehaviour& behaviour);
const KelvaneBehaviour& InstalledKelvaneBehaviour();
