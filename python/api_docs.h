#pragma once
// The module's docstrings and its type stubs (kelvane/_core.pyi), made from one place: the
// methods' Python signatures and texts below, and the tool's own tables for the rest (the
// parameter block description for parameter names and kinds, the KelvaneOps descriptor
// for the published functions with their argument names and types).
#include <string>

// The docstring of a bound method or function, e.g. MethodDoc("Modifier", "evaluate").
// Aborts on a name the table lacks, so a binding without its documentation fails at import.
const char* MethodDoc(const std::string& owner, const std::string& name);
// The docstrings of Modifier.call and Modifier.set: their text plus the tool's listing of
// the published functions and of the parameters.
std::string CallDoc();
std::string SetDoc();
struct ParamDef;
// "int", "bool", "float", "node" or "string".
std::string ParamKind(const ParamDef& d);
// The whole stub file.
std::string StubText();
