/*
 * Tests that a marked copy of a table, bit array or mesh is trusted as unchanged only while
 * neither side has been written. The write tests are driven by lists of named lambdas: each case
 * sets up a source and a marked copy, applies one write to one side, then checks that the link is
 * broken. The mesh tests build on that link, since AssignAllButFaces leaves its marks in the parts
 * it copies and must copy again after a write. A new mutating accessor needs an entry in the
 * matching list, or its effect on the link goes untested here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/bit_array.h"
#include "host/mesh.h"
#include "host/stamped_tab.h"
#include "support/mesh_fixtures.h"

namespace {

// The name only labels the failing case through SCOPED_TRACE.
struct TabWrite {
  const char* name;
  std::function<void(StampedTab<int>&)> write;
};

// Every write has to be valid on a three-entry table, because the caller resets both sides to {1,
// 2, 3} before each one.
const std::vector<TabWrite>& TabWrites() {
  static const std::vector<TabWrite> writes = {
      {"index", [](StampedTab<int>& t) { t[1] = 7; }},           {"data", [](StampedTab<int>& t) { t.data()[1] = 7; }},
      {"Addr", [](StampedTab<int>& t) { *t.Addr(1) = 7; }},      {"begin", [](StampedTab<int>& t) { *t.begin() = 7; }},
      {"vec", [](StampedTab<int>& t) { t.vec().push_back(7); }}, {"Mutable", [](StampedTab<int>& t) { t.Mutable()[0] = 7; }},
      {"SetCount", [](StampedTab<int>& t) { t.SetCount(5); }},   {"Append", [](StampedTab<int>& t) { t.Append(7); }},
      {"Delete", [](StampedTab<int>& t) { t.Delete(0, 1); }},    {"Fill", [](StampedTab<int>& t) { t.Fill(7); }},
      {"ZeroCount", [](StampedTab<int>& t) { t.ZeroCount(); }},
  };
  return writes;
}

TEST(StampedTabTest, AMarkedCopyIsUnchangedUntilEitherSideWrites) {
  const StampedTab<int> equal = {1, 2, 3};
  StampedTab<int> source = {1, 2, 3};
  StampedTab<int> copy = source;
  EXPECT_FALSE(copy.IsUnchangedCopyOf(source));  // neither has a stamp until a copy is marked
  EXPECT_FALSE(copy.IsUnchangedCopyOf(equal));
  for (const bool writeSource : {false, true}) {
    for (const TabWrite& w : TabWrites()) {
      SCOPED_TRACE(std::string(w.name) + (writeSource ? " on the source" : " on the copy"));
      // Both sides start over for each write, so an earlier Delete or ZeroCount can't leave too
      // few entries for the next one.
      source = StampedTab<int>{1, 2, 3};
      copy = source;
      copy.MarkCopyOf(source);
      EXPECT_TRUE(copy.IsUnchangedCopyOf(source));
      const StampedTab<int> copyOfCopy = copy;  // a plain copy carries the stamp
      EXPECT_TRUE(copyOfCopy.IsUnchangedCopyOf(source));
      EXPECT_FALSE(copy.IsUnchangedCopyOf(equal));  // equal entries, but not known to be
      // copyOfCopy was taken before this write, so it still holds the old entries and can be
      // compared with whichever side stays untouched.
      w.write(writeSource ? source : copy);
      EXPECT_FALSE(copy.IsUnchangedCopyOf(source));
      EXPECT_TRUE(copyOfCopy.IsUnchangedCopyOf(writeSource ? copy : source));  // the side not written
    }
  }
}

TEST(StampedTabTest, AMovedFromTableIsNoLongerACopy) {
  StampedTab<int> source = {1, 2, 3};
  StampedTab<int> copy = source;
  copy.MarkCopyOf(source);
  StampedTab<int> moved = std::move(source);
  // The mark was made on copy, yet the check is asked of moved: the link holds in both directions
  // and travels with the moved entries.
  EXPECT_TRUE(moved.IsUnchangedCopyOf(copy));
  EXPECT_FALSE(copy.IsUnchangedCopyOf(source));  // NOLINT: the moved-from table is empty
}

TEST(BitArrayTest, AMarkedCopyIsUnchangedUntilEitherSideWrites) {
  // Starting from eight bits with only bit 1 set, each write really changes the array: Set(3)
  // turns on a clear bit, Clear(1) turns off the set one, and SetSize grows it to nine.
  const std::vector<std::pair<const char*, std::function<void(BitArray&)>>> writes = {
      {"Set", [](BitArray& b) { b.Set(3); }},          {"Set false", [](BitArray& b) { b.Set(1, false); }},
      {"Clear", [](BitArray& b) { b.Clear(1); }},      {"SetAll", [](BitArray& b) { b.SetAll(); }},
      {"ClearAll", [](BitArray& b) { b.ClearAll(); }}, {"SetSize", [](BitArray& b) { b.SetSize(9, true); }},
  };
  for (const bool writeSource : {false, true}) {
    for (const auto& [name, write] : writes) {
      SCOPED_TRACE(std::string(name) + (writeSource ? " on the source" : " on the copy"));
      BitArray source(8);
      source.Set(1);
      BitArray copy = source;
      EXPECT_FALSE(copy.IsUnchangedCopyOf(source));
      copy.MarkCopyOf(source);
      EXPECT_TRUE(copy.IsUnchangedCopyOf(source));
      write(writeSource ? source : copy);
      EXPECT_FALSE(copy.IsUnchangedCopyOf(source));
    }
  }
}

// A mesh with every part AssignAllButFaces copies.
Mesh EveryPart() {
  // The grid has 9 vertices and 8 faces, so the selections below are sized to 9, 8 and 3 * 8 = 24
  // bits.
  Mesh m = fixtures::Grid(3, 3);
  m.vertSel.SetSize(9);
  m.vertSel.Set(2);
  m.faceSel.SetSize(m.getNumFaces());
  m.faceSel.Set(1);
  m.edgeSel.SetSize(3 * m.getNumFaces());
  m.edgeSel.Set(4);
  m.selLevel = MESH_FACE;
  m.setMapSupport(3);
  m.setNumMapVerts(3, 2);
  m.mapVerts(3)[1] = {1, 2, 3};
  m.setVDataSupport(VDATA_SELECT);
  m.vertexFloat(VDATA_SELECT)[5] = 0.25f;
  return m;
}

TEST(MeshTest, AssignAllButFacesCopiesEveryOtherPart) {
  const Mesh from = EveryPart();
  // The same grid as in EveryPart, so the faces already agree and whole-mesh equality can hold
  // although faces are not assigned.
  Mesh into = fixtures::Grid(3, 3);
  into.AssignAllButFaces(from);
  EXPECT_EQ(into, from);
  // A value set only in the target shows that the second assignment leaves its faces alone.
  into.faces[0].smGroup = 3;
  into.AssignAllButFaces(from);
  EXPECT_EQ(into.faces[0].smGroup, 3u);
}

TEST(MeshTest, ClearedMeshIsAFreshOneWithItsStorage) {
  Mesh m = EveryPart();
  m.setMapSupport(1);
  m.setNumMapVerts(1, 4);
  // Kept only to compare addresses; it is not read through after Clear.
  const Point3* verts = m.verts.data();
  m.Clear();
  EXPECT_EQ(m, Mesh());
  // Nine is the count held before Clear, so it fits the old storage and the address must not
  // change.
  m.setNumVerts(9);
  EXPECT_EQ(m.verts.data(), verts) << "the positions' storage was given up";
}

// Each way of writing a mesh's copied parts changes what it holds; a copy taken again after
// a write on either side must not be skipped.
TEST(MeshTest, AssignAllButFacesCopiesAgainWhatEitherSideWrote) {
  const std::vector<std::pair<const char*, std::function<void(Mesh&)>>> writes = {
      {"verts[]", [](Mesh& m) { m.verts[4].z += 1.0f; }},
      {"verts.data", [](Mesh& m) { m.verts.data()[4].x += 1.0f; }},
      {"verts.vec", [](Mesh& m) { m.verts.vec()[3].y += 1.0f; }},
      {"getVert", [](Mesh& m) { m.getVert(2).y += 1.0f; }},
      {"setVert",
       [](Mesh& m) {
         m.setVert(1, {9, 9, 9});
       }},
      {"vertSel", [](Mesh& m) { m.vertSel.Set(7); }},
      {"faceSel", [](Mesh& m) { m.faceSel.Clear(1); }},
      {"edgeSel", [](Mesh& m) { m.edgeSel.SetAll(); }},
      {"mapVerts", [](Mesh& m) { m.mapVerts(3)[1].x += 1.0f; }},
      {"mapFaces", [](Mesh& m) { m.mapFaces(3)[0].t[1] = 1; }},
      {"Map", [](Mesh& m) { m.Map(3).tv[0].z = 5.0f; }},
      {"setMapSupport", [](Mesh& m) { m.setMapSupport(4); }},
      {"setNumMapVerts", [](Mesh& m) { m.setNumMapVerts(3, 5); }},
      {"setNumMaps", [](Mesh& m) { m.setNumMaps(1); }},
      {"vertCol",
       [](Mesh& m) {
         m.setNumVertCol(2);
         m.vertCol()[1] = {0.5f, 0.5f, 0.5f};
       }},
      {"vertexFloat", [](Mesh& m) { m.vertexFloat(VDATA_SELECT)[5] = 0.5f; }},
      {"setVDataSupport", [](Mesh& m) { m.setVDataSupport(1); }},
  };
  // Never written itself; each case copies it so that writes don't add up.
  const Mesh pristine = EveryPart();
  for (const bool writeSource : {false, true}) {
    for (const auto& [name, write] : writes) {
      SCOPED_TRACE(std::string(name) + (writeSource ? " on the source" : " on the result"));
      Mesh from = pristine;
      Mesh into = fixtures::Grid(3, 3);
      into.AssignAllButFaces(from);
      ASSERT_EQ(into, from);
      // Confirms that the marks are in place before the write. Without them the last assignment
      // would copy everything anyway, and the test could not catch a wrong skip.
      ASSERT_TRUE(into.verts.IsUnchangedCopyOf(from.verts));
      ASSERT_TRUE(into.edgeSel.IsUnchangedCopyOf(from.edgeSel));
      write(writeSource ? from : into);
      // Guards against a write that changes nothing, which would make the final comparison pass
      // for no reason.
      ASSERT_NE(into, from);
      // With the write on the result, the source is untouched but must still be copied: a vertex
      // float changed from 0.25 to 0.5 in the result has to return to 0.25.
      into.AssignAllButFaces(from);
      EXPECT_EQ(into, from);
    }
  }
}

// Another source with as many vertices and the same entries is still copied from: only a
// marked copy is known to hold the same entries.
TEST(MeshTest, AssignAllButFacesFromAnotherSourceCopiesIt) {
  Mesh first = EveryPart();
  Mesh second = EveryPart();
  // The four edits change values but no counts, so matching sizes can't be taken for matching
  // contents.
  second.verts[0].x = 4.0f;
  second.vertSel.Set(0);
  second.mapVerts(3)[0].y = 2.0f;
  second.vertexFloat(VDATA_SELECT)[0] = 1.0f;
  Mesh into = fixtures::Grid(3, 3);
  into.AssignAllButFaces(first);
  into.AssignAllButFaces(second);
  EXPECT_EQ(into, second);
  // The first source has not been written since it was last copied, but the target now holds the
  // second's entries, so an unwritten source alone is no reason to skip.
  into.AssignAllButFaces(first);
  EXPECT_EQ(into, first);
}

}  // namespace
