/*
 * Holds a constant table that describes the modifier's parameters, and turns its entries into text
 * about valid values and into warnings. Small builder functions fill the table once during static
 * initialisation, and afterwards it is only read. A caller looks an entry up by internal name and
 * passes it with a number to OutOfRangeNote, which words its warning through ValidValuesText, so a
 * listing and a warning describe the valid values identically. An entry is checked against its
 * named values when it has some, otherwise against its min and max.
 */
#include "app/scene/param_meanings.h"

#include <cmath>
#include <cstdio>

namespace {
// Must stay above kMeanings: objects of one source file are initialised in order of definition,
// and the table copies these vectors while it is being built.
const std::vector<ParamValueName> kOffOn = {{0, "off"}, {1, "on"}};
// The order here is the order shown to the user: "0 off, 1 use the weight, -1 use 1 minus the
// weight". Because -1 is listed it gives no warning, while 2 does.
const std::vector<ParamValueName> kSelectionUse = {{0, "off"}, {1, "use the weight"}, {-1, "use 1 minus the weight"}};
// Fits only lists that name 0 and 1, since the sentence explains what is left over once those are
// matched. Entries store the pointer itself, so it has to refer to text that lives as long as the
// table, as a literal does.
const char* kNonZeroIsOn = "any other non-zero value acts as 1";
// A double because the bounds of ParamMeaning are doubles. The limit is inclusive: 99 passes and
// 100 is reported.
constexpr double kLastMapChannel = 99;

// Entries of the three kinds: a plain sentence, named values, a numeric range.
ParamMeaning Text(const char* name, const char* meaning) { return {name, meaning, {}}; }
// Takes the list by value, so a shared one such as kOffOn is copied and stays intact when that
// copy is moved into the entry. Leaving out `other` stores a null pointer, and the warning then
// ends after the list of values.
ParamMeaning Named(const char* name, const char* meaning, std::vector<ParamValueName> values, const char* other = nullptr) {
  ParamMeaning m{name, meaning, std::move(values)};
  // Assigned separately because min and max come before it in the struct. Those two keep their
  // infinite defaults, which are not consulted for an entry with named values.
  m.otherValues = other;
  return m;
}
// The upper bound can be left out for counts and indices: a min of 0 alone accepts 0 and
// everything above it, and is described as "0 or more".
ParamMeaning Range(const char* name, const char* meaning, double min, double max = std::numeric_limits<double>::infinity()) {
  // The value list has to stay empty, because a filled one would make both text functions ignore
  // the bounds set below.
  ParamMeaning m{name, meaning, {}};
  m.min = min;
  m.max = max;
  return m;
}

// The builder chosen for an entry decides what is checked: Text leaves both bounds infinite, so no
// finite number is reported, while Named and Range give OutOfRangeNote something to compare with.
// Names are matched exactly, including the lower-case "mode", and have to be unique, as a lookup
// stops at the first match. A new entry belongs at its place in the parameter block, since callers
// receive this order unchanged.
const std::vector<ParamMeaning> kMeanings = {
    Text("ReferenceObject",
         "A node whose mesh is the undeformed reference of the morph. None: the mesh as it arrives below the modifier."),
    Named("CacheReference",
          "1: the reference, once cached, is kept. 0: triangle meshes cache it again at every evaluation, so it follows the mesh "
          "below.",
          kOffOn, kNonZeroIsOn),
    Named("MorphType",
          "How a channel's offsets are carried: in object space, or in surface space, relative to the reference surface and "
          "through the frames of the deformed mesh.",
          {{0, "object space"}, {1, "surface space"}},
          "any other non-zero value acts as 1 only while some channel has MorphType 1; otherwise the deformed mesh's frames are "
          "not built and the offsets are not carried by them"),
    Named("UVDominance", "Which reference and channel frames a surface-space channel uses.",
          {{0, "u-dominant frames"}, {1, "v-dominant frames"}}, kNonZeroIsOn),
    Text("TargetList", "The channel's first target node, mirrored for the script side; not read by the modifier."),
    Named("EnabledList", "Whether the channel takes part.", kOffOn, kNonZeroIsOn),
    Text("WeightList",
         "The channel's weight. One target: the offset times the weight. Two or more: how far along the targets (0 the "
         "reference, 1 the last target), through OutOfRangeWeightHandling and ProgressionCurve."),
    Text("CachedList", "Mirrored for the script side; not read by the modifier."),
    Text("UsePreviousDeformation", "Not read by the evaluation (shown in trace lines only)."),
    Named("UseTargetSelection", "Weight each vertex by the target's selection.", kSelectionUse, kNonZeroIsOn),
    Named("UseReferenceSelection", "Weight each vertex by the reference's selection.", kSelectionUse, kNonZeroIsOn),
    Text("MinRange", "Weight that OutOfRangeWeightHandling 3 maps to 0."),
    Text("MaxRange", "Weight that OutOfRangeWeightHandling 3 maps to 1."),
    Named("ReCacheSelectionEnable",
          "1 in the first channel's entry: targets read from their nodes take their selection weights again (for every channel).",
          kOffOn),
    Named("ReCacheReferenceSelection", "1: the reference's selection weights are taken again whenever the reference is cached.",
          kOffOn),
    Named("UseMap", "Weight each vertex by a map value of the mesh below.",
          {{0, "off"}, {1, "use the map value"}, {2, "use 1 minus the map value"}}, "any other non-zero value acts as 2"),
    Range("WhichMap", "The map channel UseMap reads (1 is the OBJ's texture coordinates).", 0, kLastMapChannel),
    Named("WhichChannel", "Which coordinate of the map UseMap reads.",
          {{0, "first (u)"}, {1, "second (v)"}, {2, "third (w)"}, {3, "0.299 u + 0.587 v + 0.114 w"}},
          "any other value gives the map value 1"),
    Text("mode", "Not read by the modifier."),
    Text("TargetNames", "The channel's name, mirrored for the script side; not read by the modifier."),
    Named("MorphMode",
          "Which frames carry a surface-space channel's offsets out: those of the mesh below the modifier, or frames rebuilt on "
          "the mesh with the earlier channels' offsets.",
          {{0, "mesh below (stack frames)"}, {1, "mesh with earlier channels (channel frames)"}}, "any other value acts as 0"),
    Range("MapChannel", "Map channel of the channel frames of algorithms 0 and 3 (MorphMode 1).", 0, kLastMapChannel),
    Range("ReferenceMapChannel", "Map channel of the reference frames of algorithms 0 and 3.", 0, kLastMapChannel),
    Range("StackMapChannel",
          "Map channel of the frames of the mesh below the modifier with algorithms 0 and 3, and of BuildTarget.", 0,
          kLastMapChannel),
    Named("MorphUVDominance", "Which frames of the mesh below carry the summed offsets out at the end.",
          {{0, "u-dominant frames"}, {1, "v-dominant frames"}}, kNonZeroIsOn),
    Text("NumSubtargets", "The channel's target count, mirrored for the script side; not read by the modifier."),
    Named("DebugOn", "1: the modifier writes its trace lines (kelvane bake --trace shows them).", kOffOn),
    Named("LockCaching", "Non-zero: every target and the reference use their stored data and nothing is cached again.", kOffOn,
          kNonZeroIsOn),
    Text("InterpProgressive", "Not read by the evaluation."),
    Named("ClampMap", "1: the channel's map value is clamped to 0..1.", kOffOn, "any other value acts as 0"),
    Named("DisplayPaint", "Viewport: show a painted mask as vertex colours.", kOffOn),
    Text("DisplayPaintChannel", "Not read by the modifier."),
    Named("SurfaceAlgorithm",
          "How the per-vertex frames are built. 0 and 3 need map coordinates (an OBJ with vt lines, map channel 1).",
          {{0, "MapGradient (needs UVs)"},
           {1, "FirstFaceEdge"},
           {2, "IndexGradient"},
           {3, "MapGradientRaw (needs UVs)"},
           {4, "WeightedEdgeBlend"},
           {5, "EdgeClosestToUp"}},
          "any other value acts as 5"),
    Named("PaintBlur", "Painting: non-zero makes every stroke smooth the mask.", kOffOn, kNonZeroIsOn),
    Range("PaintBlurSteps", "Painting and mask blur: smoothing passes.", 0),
    Text("PaintBlurMult", "Painting and mask blur: strength of each smoothing pass."),
    Named("AutoOpenUI", "Rollout only: open the script interface with the modifier.", kOffOn),
    Named("ColorPaintDisplay", "Viewport: a painted mask as a colour ramp instead of grey.", {{0, "grey"}, {1, "colour ramp"}},
          "any other value acts as 0"),
    Text("UseInterpolation", "Not read by the evaluation (shown in trace lines only)."),
    Named("InterpolationType", "How a channel with two or more targets moves between them.",
          {{0, "linear"}, {1, "Bezier"}, {2, "Hermite (HermiteTension, HermiteBias)"}, {3, "Catmull-Rom"}},
          "any other value: the channel gives no offset"),
    Named("MaskTargetToBase", "Two or more targets: where a painted-out key blends to.",
          {{0, "the previous key"}, {1, "the first key of the section"}}, kNonZeroIsOn),
    Named("DoMorphBlur", "Non-zero: the summed offsets are smoothed along the mesh edges.", kOffOn, kNonZeroIsOn),
    Range("MorphBlurSteps", "Smoothing passes of DoMorphBlur.", 0),
    Text("MorphBlurMult", "Strength of each smoothing pass of DoMorphBlur."),
    Text("ProgressionCurve",
         "Maps a weight to a progression. Two or more targets: the curve's value at frame 100 x weight (frames 0..100 for "
         "weights 0..1). A point-cache target: the curve's value at the scene time is the sample position (0 the first sample, 1 "
         "the last)."),
    Text("ProgressionMaskOffset", "Point-cache targets with MaskThroughProg: added to each vertex's progression scale."),
    Text("ProgressionMaskMultiplier",
         "Point-cache targets with MaskThroughProg: how much the stack selection scales each vertex's progression."),
    Named("OutOfRangeProgressionHandling", "What a progression outside 0..1 becomes.",
          {{0, "clamp"}, {1, "wrap"}, {2, "ping-pong"}}, "any other value clamps"),
    Named("OutOfRangeWeightHandling", "What a weight of a channel with two or more targets becomes before the curve.",
          {{0, "unchanged"}, {1, "wrap"}, {2, "ping-pong"}, {3, "MinRange..MaxRange to 0..1"}, {4, "clamp to 0..1"}},
          "any other value leaves it unchanged"),
    Named("Orthogonalize", "WeightedEdgeBlend and the vertex-limited builder: 1 makes the frames orthonormal.", kOffOn,
          "any other value keeps the raw rows"),
    Named("UseStackSelection", "Limit the channel to the selection of the mesh below the modifier.", kOffOn, kNonZeroIsOn),
    Named("DoVertLimit", "1: evaluate only the vertices of the limit list.", kOffOn, kNonZeroIsOn),
    Named("DisplayReferenceTransforms", "Viewport: draw the reference frames.", kOffOn),
    Text("DisplayReferenceTransformsScale", "Viewport: length of the drawn frames."),
    Named("LimitDisplay", "Viewport: 1 draws the frames of vertex LimitDisplayVertIndex only.", kOffOn),
    Range("LimitDisplayVertIndex", "Viewport: the vertex drawn when LimitDisplay is 1 (0-based).", 0),
    Named("DisplayVertexVectors", "Viewport: also draw each vertex's displacement.", kOffOn),
    Named("PC2InterpolationType", "How a preloaded point-cache target is sampled between samples.",
          {{0, "linear"}, {1, "Hermite"}, {2, "Bezier"}, {3, "cubic"}}, "any other value takes the lower sample"),
    Named("UpVector", "The up axis of EdgeClosestToUp.", {{0, "+Z"}, {1, "+Y"}, {2, "+X"}}, "any other value acts as 0"),
    Named("DoWeightedNorms", "Vertex normals: 1 weights each face by its corner angle, 0 averages the face normals.",
          {{0, "plain average"}, {1, "angle-weighted"}}, kNonZeroIsOn),
};

// %g drops trailing zeros, so the bound 99 reads "99" where std::to_string would give "99.000000".
// It keeps six significant digits, so 32 bytes hold any result, sign and exponent included.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

// Hands out the table itself, not a copy. It is constant and lives until the program ends, so
// pointers to its entries stay valid, but static initialisers in other source files cannot count
// on it being filled yet.
const std::vector<ParamMeaning>& ParamMeanings() { return kMeanings; }

// A linear scan that compares by content and case, since one side is a std::string. The result
// points into the static table, so the caller must not free it, and has to test it for null before
// use.
const ParamMeaning* FindParamMeaning(const std::string& name) {
  for (const ParamMeaning& m : kMeanings)
    if (name == m.name) return &m;
  return nullptr;
}

// Named values take precedence; without them, the finite bounds pick the wording. Bounds 0 and 99
// give "0..99", 0 and infinity give "0 or more", and two infinite bounds give empty text.
std::string ValidValuesText(const ParamMeaning& m) {
  std::string out;
  for (const ParamValueName& v : m.values) {
    // The separator goes in front of each item but the first, so kOffOn becomes "0 off, 1 on" with
    // no trailing comma.
    if (!out.empty()) out += ", ";
    out += std::to_string(v.value) + " " + v.name;
  }
  if (!m.values.empty()) return out;
  // Has to come before the one-sided tests: with both bounds infinite, the next line would also
  // match and print "-inf or more".
  if (std::isinf(m.min) && std::isinf(m.max)) return "";
  if (std::isinf(m.max)) return Number(m.min) + " or more";
  if (std::isinf(m.min)) return Number(m.max) + " or less";
  return Number(m.min) + ".." + Number(m.max);
}

std::optional<std::string> OutOfRangeNote(const ParamMeaning& m, double value) {
  if (!m.values.empty()) {
    // Compared as doubles without a tolerance, which is exact for int values: 1.0 matches 1, while
    // 1.5 matches nothing and is reported.
    for (const ParamValueName& v : m.values)
      if (static_cast<double>(v.value) == value) return std::nullopt;
    std::string note = std::string(m.name) + " " + Number(value) + " is not one of its values (" + ValidValuesText(m) + ")";
    // For UseMap 5 the full note is "UseMap 5 is not one of its values (0 off, 1 use the map
    // value, 2 use 1 minus the map value): any other non-zero value acts as 2".
    if (m.otherValues) note.append(": ").append(m.otherValues);
    return note;
  }
  // Both ends are valid. For WhichMap, 0 and 99 pass, while 120 gives "WhichMap 120 is outside
  // 0..99".
  if (value >= m.min && value <= m.max) return std::nullopt;
  return std::string(m.name) + " " + Number(value) + " is outside " + ValidValuesText(m);
}
