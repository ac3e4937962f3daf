/*
 * Exercises calls by name on a published interface: the name is looked up in the descriptor, the
 * arguments are compared with the declared parameters, and a call that matches goes on to
 * _dispatch_fn. The fake interface counts dispatches, so a test can tell a refused call from one
 * that reached the function. The other tests pin down type codes, descriptor lookups and the
 * registry, which hands back the same descriptor pointer it was given.
 */
#include "host/function_publishing.h"

#include <gtest/gtest.h>

namespace {

// A two-function interface that records what reached the dispatcher.
class Recorder : public FPMixinInterface {
 public:
  FPInterfaceDesc desc;
  int calls = 0;
  FunctionID lastId = -100;

  Recorder() {
    desc.ID = Interface_ID(0x1234, 0x5678);
    desc.internal_name = L"RecorderOps";
    desc.flags = FP_MIXIN;
    // These ids are the ones _dispatch_fn switches on, so the table and the switch must change
    // together.
    desc.functions = {
        {0, L"Scale", TYPE_FLOAT, {{L"value", TYPE_FLOAT}, {L"times", TYPE_INT}}},
        {1, L"Fill", TYPE_VOID, {{L"ArrayByReference", TYPE_INT_TAB_BR}}},
    };
  }
  const FPInterfaceDesc* GetDesc() const override { return &desc; }

 protected:
  // Reads the parameters without checking their number, type or pointers, so it relies on the
  // checks made before dispatch. Fill leaves result as it was and writes through the caller's
  // array instead.
  FPStatus _dispatch_fn(FunctionID fid, TimeValue, FPValue& result, FPParams* p) override {
    ++calls;
    lastId = fid;
    switch (fid) {
      case 0: result.LoadFloat(p->params[0].f * static_cast<float>(p->params[1].i)); return FPS_OK;
      case 1: *p->params[0].intTab = {7, 8}; return FPS_OK;
      default: return FPS_NO_SUCH_FUNCTION;
    }
  }
};

TEST(FunctionPublishing, ValueFactoriesSetTypeCodes) {
  Tab<int> tab;
  // The codes are written as plain numbers, so renumbering the constants makes this test fail.
  EXPECT_EQ(FPValue::Float(1.0f).type, 0);
  EXPECT_EQ(FPValue::Int(1).type, 1);
  EXPECT_EQ(FPValue::Point({1, 2, 3}).type, 3);
  EXPECT_EQ(FPValue::String(L"a").type, 8);
  EXPECT_EQ(FPValue::Node(nullptr).type, 17);
  EXPECT_EQ(FPValue().type, 25);
  EXPECT_EQ(FPValue::IntTabByRef(&tab).type, 6145);
  EXPECT_EQ(FPValue::IntTabByRef(&tab).intTab, &tab);
}

TEST(FunctionPublishing, LookupByNameAndId) {
  Recorder r;
  ASSERT_NE(r.desc.FindFunction(L"Fill"), nullptr);
  EXPECT_EQ(r.desc.FindFunction(L"Fill")->ID, 1);
  // Names are matched with regard to case.
  EXPECT_EQ(r.desc.FindFunction(L"fill"), nullptr);
  EXPECT_EQ(r.desc.GetFunction(0)->internal_name, L"Scale");
  EXPECT_EQ(r.desc.GetFunction(2), nullptr);
  EXPECT_TRUE(r.desc.IsMixin());
  EXPECT_EQ(r.GetID(), Interface_ID(0x1234, 0x5678));
}

TEST(FunctionPublishing, CheckedCallDispatchesMatchingArguments) {
  Recorder r;
  FPValue result;
  FPParams p{FPValue::Float(1.5f), FPValue::Int(4)};
  EXPECT_EQ(CallFunctionByName(r, L"Scale", 0, result, p), FPS_OK);
  EXPECT_EQ(result.type, TYPE_FLOAT);
  EXPECT_EQ(result.f, 6.0f);

  Tab<int> out{1, 2, 3};
  FPParams q{FPValue::IntTabByRef(&out)};
  EXPECT_EQ(CallFunctionByName(r, L"Fill", 0, result, q), FPS_OK);
  // Fill replaces the caller's whole array: three elements become two.
  EXPECT_EQ(out, (Tab<int>{7, 8}));
}

TEST(FunctionPublishing, CheckedCallWidensIntToFloat) {
  Recorder r;
  FPValue result;
  // The dispatcher reads the f member of the first argument with no conversion of its own, so 3
  // must already have become 3.0f; 3.0 * 2 gives 6. Widening goes one way: a float for an int
  // parameter is refused in the next test.
  FPParams p{FPValue::Int(3), FPValue::Int(2)};
  EXPECT_EQ(CallFunctionByName(r, L"Scale", 0, result, p), FPS_OK);
  EXPECT_EQ(result.f, 6.0f);
}

TEST(FunctionPublishing, CheckedCallRefusesMismatchesWithoutDispatching) {
  struct Case {
    const wchar_t* name;
    FPParams params;
    FPStatus status;
    const wchar_t* error;
  };
  // Messages count arguments from 1. A null array has the right type, so it gets a message of its
  // own.
  std::vector<Case> cases = {
      {L"Nope", {}, FPS_NO_SUCH_FUNCTION, L"RecorderOps: no function named \"Nope\""},
      {L"Scale", {FPValue::Float(1)}, FPS_PARAM_ERROR, L"RecorderOps.Scale: expects 2 arguments, got 1"},
      {L"Scale",
       {FPValue::Float(1), FPValue::Int(1), FPValue::Int(1)},
       FPS_PARAM_ERROR,
       L"RecorderOps.Scale: expects 2 arguments, got 3"},
      {L"Scale",
       {FPValue::String(L"x"), FPValue::Int(1)},
       FPS_PARAM_ERROR,
       L"RecorderOps.Scale: argument 1 (value) expects float, got string"},
      {L"Scale",
       {FPValue::Float(1), FPValue::Float(1)},
       FPS_PARAM_ERROR,
       L"RecorderOps.Scale: argument 2 (times) expects int, got float"},
      {L"Fill",
       {FPValue::IntTabByRef(nullptr)},
       FPS_PARAM_ERROR,
       L"RecorderOps.Fill: argument 1 (ArrayByReference) has no array to refer to"},
      {L"Fill",
       {FPValue::Int(1)},
       FPS_PARAM_ERROR,
       L"RecorderOps.Fill: argument 1 (ArrayByReference) expects int array by reference, got int"},
  };
  for (Case& c : cases) {
    Recorder r;
    FPValue result;
    std::wstring error;
    EXPECT_EQ(CallFunctionByName(r, c.name, 0, result, c.params, &error), c.status) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(r.calls, 0) << c.error;
  }
}

TEST(FunctionPublishing, RegistryFindsByIdAndName) {
  Recorder r;
  RegisterFPInterface(&r.desc);
  // A second registration adds no second entry: the single unregister below is enough to make the
  // lookup fail.
  RegisterFPInterface(&r.desc);
  EXPECT_EQ(FindFPInterface(Interface_ID(0x1234, 0x5678)), &r.desc);
  EXPECT_EQ(FindFPInterface(L"RecorderOps"), &r.desc);
  EXPECT_EQ(FindFPInterface(L"Other"), nullptr);
  UnregisterFPInterface(&r.desc);
  EXPECT_EQ(FindFPInterface(L"RecorderOps"), nullptr);
}

}  // namespace
