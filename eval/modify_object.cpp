// The modifier's evaluation entry and the validity it reports.
#include "eval/limited_pipeline.h"
#include "eval/pipeline_stages.h"
#include "host/node.h"
#include "host/poly_object.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "model/trace.h"
#include "params/param_ids.h"

void kelvane::ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode*) {
  const Tracer trace(pblock2->GetInt(param::DebugOn) == 1);
  evaluatedFlag = 1;
  const int doVertLimit = pblock2->GetInt(param::DoVertLimit);
  displayTransformsOn = pblock2->GetInt(param::DisplayReferenceTransforms);
  Object* obj = os->obj;
  if (obj && obj->IsSubClassOf(triObjectClassID)) {
    auto* tri = static_cast<TriObject*>(obj);
    if (doVertLimit != 0) ModifyLimitedTriObject(*this, tri, t, mc);
    else ModifyTriObject(*this, tri, t, mc);
  } else if (obj && obj->IsSubClassOf(polyObjectClassID)) {
    ModifyPolyObject(*this, static_cast<PolyObject*>(obj), t, mc);
  }
  // Every other kind of object passes through unchanged, without a conversion.
  trace(L"Pre \n");
  if (obj) {
    obj->UpdateValidity(TEXMAP_CHAN_NUM, obj->ChannelValidity(t, TOPO_CHAN_NUM));
    obj->UpdateValidity(GEOM_CHAN_NUM, ComputeValidity(t));
  }
  RefreshDataFeedback();
  trace(L"End mod \n");
}

Interval kelvane::LocalValidity(TimeValue t) {
  if (TestAFlag(A_MOD_BEING_EDITED)) return NEVER;
  return ComputeValidity(t);
}

Interval kelvane::ComputeValidity(TimeValue t) {
  Interval valid = FOREVER;
  const int lists = pblock2->Count(param::WeightList);
  for (int i = 0; i < lists; ++i) {
    float scratch = 0.0f;
    for (ParamID id : {param::WeightList, param::ProgressionCurve, param::ProgressionMaskOffset,
                       param::ProgressionMaskMultiplier})
      pblock2->GetValue(id, t, scratch, valid, i);
  }
  for (int c = 0; c < LDL.Count(); ++c) {
    kVaneLocalData* channel = LDL[c];
    for (int k = 0; k < channel->ProgTargs.Count(); ++k) {
      vLocalMeshData* target = channel->ProgTargs[k];
      INode* node = target->targetNode;
      if (!node) continue;
      valid &= node->TMValidity(t);
      if (target->cacheMe == 0) {
        const ObjectState& ws = node->EvalWorldState(t);
        if (ws.obj) valid &= ws.obj->ObjectValidity(t);
        valid &= ws.tmValid;
      }
    }
  }
  return valid;
}

ChannelMask kelvane::ChannelsUsed() {
  return TOPO_CHANNEL | GEOM_CHANNEL | TEXMAP_CHANNEL | SELECT_CHANNEL | SUBSEL_TYPE_CHANNEL | VERTCOLOR_CHANNEL;
}

ChannelMask kelvane::ChannelsChanged() { return GEOM_CHANNEL | TEXMAP_CHANNEL | VERTCOLOR_CHANNEL; }

Class_ID kelvane::InputType() { return defObjectClassID; }
