#pragma once
// Function publishing: interfaces whose functions scripts and tools call by name or by id.
//
// A descriptor (FPInterfaceDesc) lists an interface's functions with their ids, internal
// names, result types and typed, named arguments. An implementation (FPInterface, usually a
// mixin of the object that publishes it) receives calls through _dispatch_fn. The dispatcher
// trusts its argument list; callers that build arguments from outside input go through
// CallFunctionByName, which checks them against the descriptor first.
#include <string>
#include <vector>

#include "host/class_id.h"
#include "host/interval.h"
#include "host/param_block.h"
#include "host/point3.h"
#include "host/tab.h"

class INode;

class Interface_ID {
 public:
  constexpr Interface_ID() = default;
  constexpr Interface_ID(ULONG a, ULONG b) : a_(a), b_(b) {}
  constexpr ULONG PartA() const { return a_; }
  constexpr ULONG PartB() const { return b_; }
  constexpr bool operator==(const Interface_ID& o) const { return a_ == o.a_ && b_ == o.b_; }

 private:
  ULONG a_ = 0, b_ = 0;
};

using FunctionID = short;
using ParamType2 = int;

// Descriptor flags.
inline constexpr int FP_MIXIN = 0x0002;

// Call results. _dispatch_fn returns FPS_OK or FPS_NO_SUCH_FUNCTION; the checked call adds
// FPS_PARAM_ERROR for an argument list that does not match the descriptor.
using FPStatus = int;
inline constexpr FPStatus FPS_OK = 1;
inline constexpr FPStatus FPS_FAIL = 0;
inline constexpr FPStatus FPS_NO_SUCH_FUNCTION = -1;
inline constexpr FPStatus FPS_PARAM_ERROR = -2;

// A typed value. Only the member that `type` names is meaningful. An int array passed by
// reference (TYPE_INT_TAB_BR) points at a table the caller owns and keeps alive for the
// call; the callee may replace its contents.
class FPValue {
 public:
  ParamType2 type = TYPE_VOID;
  float f = 0.0f;
  int i = 0;
  Point3 p;
  std::wstring s;
  INode* n = nullptr;
  Tab<int>* intTab = nullptr;

  FPValue() = default;
  static FPValue Float(float v);
  static FPValue Int(int v);
  static FPValue Point(const Point3& v);
  static FPValue String(std::wstring v);
  static FPValue Node(INode* v);
  static FPValue IntTabByRef(Tab<int>* v);

  void LoadFloat(float v) { *this = Float(v); }
  void LoadInt(int v) { *this = Int(v); }
  void LoadPoint(const Point3& v) { *this = Point(v); }
  void LoadString(std::wstring v) { *this = String(std::move(v)); }
  void LoadNode(INode* v) { *this = Node(v); }
};

// The arguments of one call, in the order of the function's argument list.
class FPParams {
 public:
  Tab<FPValue> params;

  FPParams() = default;
  FPParams(std::initializer_list<FPValue> values) : params(values) {}
  int Count() const { return params.Count(); }
  FPParams& Add(FPValue v) {
    params.Append(v);
    return *this;
  }
};

struct FPParamDef {
  std::wstring internal_name;
  ParamType2 type = TYPE_VOID;
};

struct FPFunctionDef {
  FunctionID ID = 0;
  std::wstring internal_name;
  ParamType2 result_type = TYPE_VOID;
  std::vector<FPParamDef> params;
};

class FPInterfaceDesc {
 public:
  Interface_ID ID;
  std::wstring internal_name;
  int flags = 0;
  Class_ID ownerClassID;                 // the class descriptor the interface is registered with
  std::vector<FPFunctionDef> functions;  // in descriptor order

  // nullptr when no function has the name (exact, case-sensitive) or the id.
  const FPFunctionDef* FindFunction(const std::wstring& name) const;
  const FPFunctionDef* GetFunction(FunctionID fid) const;
  bool IsMixin() const { return (flags & FP_MIXIN) != 0; }
};

class FPInterface {
 public:
  virtual ~FPInterface() = default;
  virtual const FPInterfaceDesc* GetDesc() const = 0;
  Interface_ID GetID() const { return GetDesc()->ID; }
  // Calls function fid. The argument list must match the descriptor: the dispatcher does
  // not check it.
  FPStatus Invoke(FunctionID fid, TimeValue t, FPValue& result, FPParams* p) { return _dispatch_fn(fid, t, result, p); }

 protected:
  virtual FPStatus _dispatch_fn(FunctionID fid, TimeValue t, FPValue& result, FPParams* p) = 0;
};

// An interface implemented by the publishing object itself.
class FPMixinInterface : public FPInterface {};

// The type's script name ("float", "int", "point3", "string", "node", "void",
// "int array by reference"), or "type <code>" for others.
std::wstring FPTypeName(ParamType2 type);

// Checks an argument list against a function's entry: same count, each argument of its
// declared type (an int is accepted for a float and widened in place), every by-reference
// array non-null. On a mismatch returns false and, when error is given, says which argument.
bool CheckFPArguments(const FPInterfaceDesc& desc, const FPFunctionDef& fn, FPParams& p, std::wstring* error);

// Looks the function up by internal name, checks the arguments and dispatches. Returns
// FPS_NO_SUCH_FUNCTION or FPS_PARAM_ERROR (with a one-line reason in *error) without
// calling anything, else what the dispatcher returns.
FPStatus CallFunctionByName(FPInterface& fpi, const std::wstring& name, TimeValue t, FPValue& result, FPParams& p,
                            std::wstring* error = nullptr);

// Process-wide list of published interfaces, found by id or by name. Descriptors are not
// owned and must outlive their registration.
void RegisterFPInterface(const FPInterfaceDesc* desc);
void UnregisterFPInterface(const FPInterfaceDesc* desc);
const FPInterfaceDesc* FindFPInterface(Interface_ID id);
const FPInterfaceDesc* FindFPInterface(const std::wstring& name);
