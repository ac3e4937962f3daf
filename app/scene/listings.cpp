/*
 * Formats the parameter description and the function descriptor as text tables with padded
 * columns. ParamsListing resolves all requested names first, so an unknown one throws before any
 * row is written, then prints a row for each parameter with its meaning and values beneath.
 * FunctionsListing needs a single pass over the descriptor.
 */
#include "app/scene/listings.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/io/app_error.h"
#include "app/scene/nearest_names.h"
#include "app/scene/param_meanings.h"
#include "app/scene/published_caller.h"
#include "host/wstr.h"
#include "params/param_description.h"
#include "script/ikelvane_fp.h"

namespace {
// Types other than the four tested here are shown as "int".
std::string TypeName(const ParamDef& d) {
  std::string base = d.type == TYPE_FLOAT    ? "float"
                     : d.type == TYPE_BOOL   ? "bool"
                     : d.type == TYPE_INODE  ? "node"
                     : d.type == TYPE_STRING ? "string"
                                             : "int";
  return d.isTab ? "list of " + base : base;
}

std::string DefaultText(const ParamDef& d) {
  // Ample for %g, which prints at most six significant digits and an exponent.
  char buf[32];
  switch (d.type) {
    case TYPE_FLOAT: std::snprintf(buf, sizeof buf, "%g", d.defaultFloat); return buf;
    case TYPE_INODE: return "none";
    // Dumping as JSON adds quotes and escapes, so an empty default shows as a pair of quotes.
    case TYPE_STRING: return nlohmann::json(ToUtf8(d.defaultString)).dump();
    default: return std::to_string(d.defaultInt);
  }
}
}  // namespace

std::string ParamsListing(const std::vector<std::string>& names) {
  const ParamBlockDesc2& description = KelvaneParamDescription();
  std::vector<const ParamDef*> shown;
  for (const std::string& name : names) {
    const ParamDef* d = description.FindByName(FromUtf8(name));
    if (!d) {
      std::vector<std::string> all;
      for (const ParamDef& p : description.params) all.push_back(ToUtf8(p.internalName));
      throw AppError("unknown parameter '" + name + "'" + DidYouMean(name, all));
    }
    shown.push_back(d);
  }
  // Requested parameters keep the order and repeats of the request; without names, all appear in
  // the description's order.
  if (names.empty())
    for (const ParamDef& d : description.params) shown.push_back(&d);
  std::string out;
  char line[256];
  // Columns padded to their width, without trailing blanks.
  const auto addRow = [&](const char* text) {
    std::string row = text;
    // For a row of blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out.append(row).append("\n");
  };
  std::snprintf(line, sizeof line, "%-4s %-32s %-16s %-10s", "id", "name", "type", "default");
  addRow(line);
  for (const ParamDef* d : shown) {
    const std::string name = ToUtf8(d->internalName);
    // The widths are minimums: a longer name pushes the later columns right, and the row is cut at
    // 255 characters.
    std::snprintf(line, sizeof line, "%-4d %-32s %-16s %-10s %s", d->id, name.c_str(), TypeName(*d).c_str(),
                  DefaultText(*d).c_str(), d->Animatable() ? "animatable" : "");
    addRow(line);
    // Meaning and valid values, indented under the name.
    if (const ParamMeaning* m = FindParamMeaning(name)) {
      out.append("     ").append(m->meaning).append("\n");
      const std::string values = ValidValuesText(*m);
      if (!values.empty()) {
        // The other values are appended only to a non-empty value text, never shown alone.
        out.append("     values: ").append(values);
        if (m->otherValues) out.append("; ").append(m->otherValues);
        out.append("\n");
      }
    }
  }
  return out;
}

std::string FunctionsListing() {
  std::string out;
  char line[512];
  for (const FPFunctionDef& fn : KelvaneOpsDescriptor().functions) {
    // The signature comes last and is not padded, so these rows need no trimming.
    std::snprintf(line, sizeof line, "%-4d %-8s %s\n", fn.ID, ToUtf8(FPTypeName(fn.result_type)).c_str(),
                  PublishedCaller::Signature(fn).c_str());
    out += line;
  }
  return out;
}
