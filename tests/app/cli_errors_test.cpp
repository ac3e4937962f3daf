// Bad input to the kelvane tool: one clear line on stderr, a non-zero exit code and no
// output file left behind.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

// n nested empty arrays.
std::string Nested(size_t n) { return std::string(n, '[') + std::string(n, ']'); }

// The scene's compact text with one piece replaced.
std::string WithText(const json& scene, const std::string& from, const std::string& to) {
  std::string text = scene.dump();
  const size_t at = text.find(from);
  // EXPECT_NE records a failure but does not stop the function, so the return still has to handle
  // npos: string::replace would throw out_of_range there.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// OBJ files the reader must refuse, each broken on its third line.
const std::vector<std::pair<std::string, std::string>>& BadObjs() {
  // Built once, on the first call, and shared by the tests that need either the file contents or
  // only the names to leave out of a directory listing.
  static const std::vector<std::pair<std::string, std::string>> objs = [] {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string head = "v 0 0 0\nv 1 0 0\n";
    // The number in a name is the size of out at that moment and runs on through both loops,
    // giving v_0 to v_3 and then f_4 to f_6. The cases below use these names literally, so a new
    // entry anywhere but at the end renames the ones after it.
    for (const char* v : {"nan 1 0", "inf 1 0", "garbage 1 0", "1 1"})
      out.push_back({"v_" + std::to_string(out.size()) + ".obj", head + "v " + v + "\nf 1 2 3\n"});
    // The face stands before the third vertex, so only two vertices are defined when it is read.
    // 4294967297 is 2^32 + 1 and would turn into the valid index 1 if it were cut to 32 bits; the
    // twenty-digit index does not fit in 64 bits either.
    for (const char* f : {"4294967297 2 3", "99999999999999999999 1 2", "1 2"})
      out.push_back({"f_" + std::to_string(out.size()) + ".obj", head + "f " + f + "\nv 0 1 0\nf 1 2 3\n"});
    return out;
  }();
  return objs;
}

// The scene builders return a new json by value, so a test can edit its copy without touching
// another's. WriteInputs has to run before a bake that names one of the files it writes.
class CliErrors : public CliSceneTest {
 protected:
  // Supplies the text "args":[] exactly once, as the place where WithText puts the deep nesting.
  // The nesting goes in as text because the case is about the reader's depth limit, not about
  // building such a value here.
  json DeepCall() const {
    json s = GoodScene();
    s["calls"] = json::array({{{"function", "GetChannelCount"}, {"args", json::array()}}});
    return s;
  }
  // The same for a channel setting: "WeightList":0 is the piece that gets replaced. There 101
  // nested arrays are enough, one more than the limit of 100 levels.
  json DeepSetting() const {
    json s = GoodScene();
    s["channels"][0]["settings"] = {{"WeightList", 0}};
    return s;
  }
  // A valid scene: a 3 x 3 grid with one target; edit() breaks it.
  json GoodScene() const {
    // The error cases depend on these names and positions: base is nodes[0] and carries the
    // modifier, target is nodes[1] and the only target of channels[0]. The frames 0 to 2 make a
    // bake of three frames.
    return {{"nodes", json::array({{{"name", "base"}, {"obj", "base.obj"}}, {{"name", "target"}, {"obj", "target.obj"}}})},
            {"modifier", {{"nodes", json::array({"base"})}}},
            {"channels", json::array({{{"targets", json::array({{{"node", "target"}}})}}})},
            {"frames", {{"start", 0}, {"end", 2}}}};
  }
  void WriteInputs() const {
    const PolyMeshData grid = GridMesh(3, 3);
    std::vector<Point3> moved = grid.positions;
    // One vertex of the nine moves, so the target differs from the base in shape but not in vertex
    // count.
    moved[4].z = 1.0f;
    WriteObj("base.obj", grid, grid.positions);
    WriteObj("target.obj", grid, moved);
    // Four vertices against the grid's nine, for the cases where a target's count must not match.
    const PolyMeshData small = GridMesh(2, 2);
    WriteObj("small.obj", small, small.positions);
    PointCacheData four;
    four.numPoints = 4;
    four.numSamples = 2;
    // 4 points times 2 samples. The count of 4 disagrees with the 9 vertices of the base, which is
    // what the two vertex-count cases for caches rely on.
    four.points.resize(8);
    WritePC2("four.pc2", four);
    PointCacheData nine = four;
    nine.numPoints = 9;
    nine.points = grid.positions;  // the mesh at rest, twice: no warning of its own
    nine.points.insert(nine.points.end(), grid.positions.begin(), grid.positions.end());
    WritePC2("nine.pc2", nine);
    std::vector<uint8_t> cut = EncodePC2(nine);
    // A point takes three 4-byte floats, so this removes the last point of the last sample. The
    // header still announces 2 samples of 9 points: the count fits the mesh and only the length of
    // the file is wrong.
    cut.resize(cut.size() - 12);
    WriteText("cut.pc2", std::string(cut.begin(), cut.end()));
    for (const auto& [name, text] : BadObjs()) WriteText(name, text);
    PointCacheData far = nine;
    // Close to the largest float but still finite, so the file itself is readable and the trouble
    // only begins when an end frame is worked out from it.
    far.startFrame = 3e38f;
    WritePC2("far.pc2", far);
    PointCacheData slow = nine;
    // The second of the two samples lies 1e30 frames after the first, so here the spacing and not
    // the start puts the end out of reach.
    slow.sampleRate = 1e30f;
    WritePC2("slow.pc2", slow);
  }
};

TEST_F(CliErrors, EachBadInputGivesOneLineAnExitCodeAndNoOutput) {
  // One row of the table. A row breaks the scene through edit, replaces its text through
  // sceneText, or leaves the good scene alone and brings the fault in through extraArgs.
  struct Case {
    const char* name;
    std::function<void(json&)> edit;  // applied to the good scene
    std::string sceneText;            // replaces the scene when not empty
    std::vector<std::string> extraArgs;
    // Looked up as a part of stderr, so a row may give only a fragment of the message.
    std::string message;
  };
  // Positions in messages count from 1. In the malformed JSON row the third line has four spaces,
  // then {"name": "base", whose comma is column 20; the second comma is the error, hence 3:21.
  // Frame ranges include both ends, so -1000000 to 1000000 holds 2000001 frames.
  const std::vector<Case> cases = {
      {"missing scene", nullptr, "", {"--start", "0"}, "kelvane: cannot read missing.json: no such file"},
      {"malformed json",
       nullptr,
       "{\n  \"nodes\": [\n    {\"name\": \"base\",, }\n  ]\n}\n",
       {},
       "kelvane: scene.json:3:21: malformed JSON: syntax error"},
      {"unknown parameter",
       [](json& s) {
         s["modifier"]["parameters"] = {{"SurfaceAlgoritm", 4}};
       },
       "",
       {},
       "kelvane: modifier.parameters.SurfaceAlgoritm: unknown parameter 'SurfaceAlgoritm' (did you mean SurfaceAlgorithm?)"},
      {"unknown channel setting",
       [](json& s) {
         // Differs from WeightList only in the case of one letter: setting names are matched with
         // case, and the suggestion still finds the right one.
         s["channels"][0]["settings"] = {{"Weightlist", 1}};
       },
       "",
       {},
       "unknown parameter 'Weightlist' (did you mean WeightList?)"},
      {"unknown function",
       [](json& s) {
         s["calls"] = json::array({{{"function", "GetChanelCount"}}});
       },
       "",
       {},
       "calls[0]: unknown function 'GetChanelCount' (did you mean GetChannelCount"},
      {"wrong argument type",
       [](json& s) {
         // The channel number 1 is a valid first argument, so the error has to name the second
         // one, where a string is expected.
         s["calls"] = json::array({{{"function", "SetChannelName"}, {"args", {1, 2}}}});
       },
       "",
       {},
       "calls[0]: argument 'name' must be a string"},
      {"wrong argument count",
       [](json& s) {
         s["calls"] = json::array({{{"function", "GetChannelName"}, {"args", json::array()}}});
       },
       "",
       {},
       "calls[0]: GetChannelName takes 1 argument (GetChannelName(whichChannel: int)), got 0"},
      {"unknown node argument",
       [](json& s) {
         // json turns a braced list into an object only when each element is itself a pair that
         // starts with a string. Here the elements are a string and a number, so args stays an
         // array of two.
         s["calls"] = json::array({{{"function", "AddMorphTarget"}, {"args", {"targt", 2}}}});
       },
       "",
       {},
       "argument 'target': no node named 'targt' (did you mean target?)"},
      {"missing obj", [](json& s) { s["nodes"][1]["obj"] = "nothere.obj"; }, "", {}, "nothere.obj: no such file"},
      {"target vertex count",
       [](json& s) { s["nodes"][1]["obj"] = "small.obj"; },
       "",
       {},
       "channels[0].targets[0]: target node 'target' has 4 vertices but 'base' has 9"},
      {"animation vertex count",
       [](json& s) {
         s["nodes"][0]["animation"] = {{"pc2", "four.pc2"}};
       },
       "",
       {},
       "four.pc2: the animation has 4 points but"},
      {"pc2 target vertex count",
       [](json& s) {
         s["channels"][0]["targets"] = json::array({{{"pc2", "four.pc2"}}});
       },
       "",
       {},
       "the point cache"},
      {"truncated pc2",
       [](json& s) {
         // The cache has the right number of points, so the vertex-count check cannot be what
         // refuses it.
         s["channels"][0]["targets"] = json::array({{{"pc2", "cut.pc2"}}});
       },
       "",
       {},
       "cut.pc2: truncated PC2 file"},
      {"empty frame range",
       nullptr,
       "",
       {"--start", "5", "--end", "2"},
       "kelvane: empty frame range: the end frame 2 is before the start frame 5"},
      {"unknown modifier node",
       [](json& s) { s["modifier"]["nodes"] = {"bse"}; },
       "",
       {},
       "modifier.nodes[0]: no node named 'bse' (did you mean base?)"},
      {"unknown key",
       [](json& s) { s["nodes"][0]["trasform"] = json::object(); },
       "",
       {},
       "nodes[0]: unknown key 'trasform' (did you mean transform?)"},
      {"keys on a non-animatable list",
       [](json& s) {
         s["channels"][0]["settings"] = {{"MorphType", {{"keys", {{0, 1}}}}}};
       },
       "",
       {},
       "MorphType is not animatable"},
      {"number beyond double",
       nullptr,
       WithText(GoodScene(), "\"end\":2", "\"end\":1e400"),
       {},
       "kelvane: scene.json:1:63: malformed JSON: number overflow parsing '1e400'"},
      {"args nested a million deep",
       nullptr,
       WithText(DeepCall(), "\"args\":[]", "\"args\":[" + Nested(1000000) + "]"),
       {},
       "JSON nested deeper than 100 levels"},
      {"settings nested too deep",
       nullptr,
       WithText(DeepSetting(), "\"WeightList\":0", "\"WeightList\":" + Nested(101)),
       {},
       "JSON nested deeper than 100 levels"},
      {"frame range past int ticks",
       nullptr,
       "",
       {"--start", "0", "--end", "2147483647"},
       "kelvane: frame 2147483647 is outside the frames a bake can reach (-13421772 to 13421772)"},
      {"whole int frame range",
       nullptr,
       "",
       {"--start", "-2147483648", "--end", "2147483647"},
       "kelvane: frame -2147483648 is outside the frames a bake can reach"},
      {"first frame without a time",
       nullptr,
       "",
       {"--start", "13421773", "--end", "13421773"},
       "kelvane: frame 13421773 is outside the frames a bake can reach"},
      {"too many frames",
       nullptr,
       "",
       {"--start", "-1000000", "--end", "1000000"},
       "kelvane: the frame range -1000000 to 1000000 holds 2000001 frames; a bake holds at most 1000000"},
      {"animation starting at 3e38",
       [](json& s) {
         // Without a range in the scene the bake has to take its end from the longest animation.
         // With the range left in, the same file bakes, as a later test shows.
         s.erase("frames");
         s["nodes"][0]["animation"] = {{"pc2", "far.pc2"}};
       },
       "",
       {},
       "kelvane: the longest animation ends at frame 3e+38, beyond the last frame a bake can reach (13421772)"},
      {"animation at sample rate 1e30",
       [](json& s) {
         s.erase("frames");
         s["nodes"][0]["animation"] = {{"pc2", "slow.pc2"}};
       },
       "",
       {},
       "kelvane: the longest animation ends at frame 1e+30"},
      {"target is the modifier's node",
       [](json& s) {
         // The second channel is valid, so the index in the message shows that the offending
         // channel is the one named.
         s["channels"] =
             json::array({{{"targets", json::array({{{"node", "base"}}})}}, {{"targets", json::array({{{"node", "target"}}})}}});
       },
       "",
       {},
       "channels[0].targets[0].node: 'base' carries the modifier itself and cannot be its target"},
      {"obj coordinate nan",
       [](json& s) { s["nodes"][0]["obj"] = "v_0.obj"; },
       "",
       {},
       "kelvane: v_0.obj:3: coordinate 'nan' is not finite"},
      {"obj coordinate inf",
       [](json& s) { s["nodes"][0]["obj"] = "v_1.obj"; },
       "",
       {},
       "kelvane: v_1.obj:3: coordinate 'inf' is not finite"},
      {"obj coordinate garbage",
       [](json& s) { s["nodes"][0]["obj"] = "v_2.obj"; },
       "",
       {},
       "kelvane: v_2.obj:3: coordinate 'garbage' is not a number"},
      {"obj vertex of two coordinates",
       [](json& s) { s["nodes"][0]["obj"] = "v_3.obj"; },
       "",
       {},
       "kelvane: v_3.obj:3: a vertex needs three coordinates, this one has 2"},
      {"obj index past 2^32",
       [](json& s) { s["nodes"][0]["obj"] = "f_4.obj"; },
       "",
       {},
       "kelvane: f_4.obj:3: a face names vertex 4294967297 but 2 are defined before it"},
      {"obj index past int64",
       [](json& s) { s["nodes"][0]["obj"] = "f_5.obj"; },
       "",
       {},
       "kelvane: f_5.obj:3: vertex index '99999999999999999999' does not fit"},
      {"obj face of two corners",
       [](json& s) { s["nodes"][0]["obj"] = "f_6.obj"; },
       "",
       {},
       "kelvane: f_6.obj:3: a face needs three corners, this one has 2"},
      {"missing archive", nullptr, "", {"--load", "nothere.kvs"}, "kelvane: cannot read nothere.kvs: no such file"},
      {"corrupt archive", nullptr, "", {"--load", "nine.pc2"}, "nine.pc2: not a valid kelvane archive"},
  };
  // Must come before the snapshot below, which reads these files back.
  WriteInputs();
  std::vector<std::string> inputs = {"base.obj", "target.obj", "small.obj", "four.pc2",  "nine.pc2",
                                     "cut.pc2",  "far.pc2",    "slow.pc2",  "scene.json"};
  for (const auto& bad : BadObjs()) inputs.push_back(bad.first);
  // Reads the files again at each call, so the result can be compared with the first snapshot.
  // scene.json is left out because each case rewrites it.
  const auto inputBytes = [&] {
    std::vector<std::string> bytes;
    for (const std::string& name : inputs)
      if (name != "scene.json") bytes.push_back(ReadText(name));
    return bytes;
  };
  const std::vector<std::string> before = inputBytes();
  for (const Case& c : cases) {
    // Each case starts from a new good scene, so one case's fault cannot carry over into the next.
    json scene = GoodScene();
    if (c.edit) c.edit(scene);
    if (c.sceneText.empty()) WriteScene(scene);
    else WriteText("scene.json", c.sceneText);
    // Three kinds of output are requested in each case, so a refusal that came after one of them
    // was written would leave a file to find. The name is compared through std::string because ==
    // on two char pointers would compare addresses.
    std::vector<std::string> args = {"bake",   c.name == std::string("missing scene") ? "missing.json" : "scene.json",
                                     "--pc2",  "out/out.pc2",
                                     "--obj",  "out/f_####.obj",
                                     "--save", "out/mod.kvs"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const CliResult r = Run(args);
    // Exit code 1 stands for input that cannot be used; mistakes on the command line itself give
    // 2, as the usage tests below check.
    EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    // Exactly one newline: a second message or a warning next to the error fails the case.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    // The cases share one directory, so a file left by one case would also fail the ones after it.
    EXPECT_EQ(FilesExcept(inputs), std::vector<std::string>()) << c.name;
    EXPECT_EQ(inputBytes(), before) << c.name << ": an input changed";
  }
}

TEST_F(CliErrors, AnOutputNamingAnInputOrAnotherOutputIsRefusedBeforeTheBake) {
  // args[0] is an option and args[1] its path, which the failure texts print. An empty message
  // marks a command that must succeed.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--pc2", "out.x", "--save", "out.x"}, "kelvane: cannot write out.x: it is named twice as an output"},
      {{"--pc2", "scene.json"}, "kelvane: cannot write scene.json: it is an input of this command"},
      {{"--save", "./sub/../scene.json"}, "kelvane: cannot write ./sub/../scene.json: it is an input of this command"},
      {{"--pc2", "nine.pc2"}, "kelvane: cannot write nine.pc2: it is an input of this command"},
      {{"--obj", "target.obj"}, ""},  // becomes target_0000.obj ...: no clash
      {{"--obj", "base_####.obj", "--start", "0", "--end", "0", "--pc2", "base_0000.obj"},
       "kelvane: cannot write base_0000.obj: it is named twice as an output"},
  };
  WriteInputs();
  // On POSIX systems ./sub/../scene.json leads to scene.json only if sub exists, and the case
  // needs it to be a real second spelling of the input.
  std::filesystem::create_directory(Path("sub"));
  json scene = GoodScene();
  // Makes nine.pc2 an input of the command. Without this line the scene would not name it and
  // writing to it would be no clash.
  scene["nodes"][0]["animation"] = {{"pc2", "nine.pc2"}};
  WriteScene(scene);
  const std::vector<std::string> inputs = {"base.obj", "target.obj", "nine.pc2", "scene.json"};
  std::vector<std::string> before;
  for (const std::string& name : inputs) before.push_back(ReadText(name));
  for (const Case& c : cases) {
    std::vector<std::string> args = {"bake", "scene.json", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Run(args);
    std::vector<std::string> after;
    for (const std::string& name : inputs) after.push_back(ReadText(name));
    EXPECT_EQ(after, before) << c.args[1] << ": an input changed";
    if (c.message.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      // A successful bake has no message and does leave files, so the checks below do not apply to
      // it.
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.err, c.message + "\n");
    // The successful --obj case runs before the last one and leaves a file for each of the frames
    // 0 to 2, so those three names are allowed here.
    std::vector<std::string> keep = {"base.obj",   "target.obj",      "small.obj",       "four.pc2",
                                     "nine.pc2",   "cut.pc2",         "far.pc2",         "slow.pc2",
                                     "scene.json", "target_0000.obj", "target_0001.obj", "target_0002.obj"};
    for (const auto& bad : BadObjs()) keep.push_back(bad.first);
    EXPECT_EQ(FilesExcept(keep), std::vector<std::string>()) << c.args[1] << ": a file was written";
  }
}

TEST_F(CliErrors, AFailedOutputLeavesEveryEarlierOutputAsItWas) {
  WriteInputs();
  WriteScene(GoodScene());
  // ASSERT, since the rest of the test compares against the file this bake writes.
  ASSERT_EQ(Run({"bake", "scene.json", "-q", "--pc2", "out.pc2"}).exitCode, 0);
  const std::string good = ReadText("out.pc2");
  // The OBJ folder cannot exist: a file stands in its place, so those outputs fail after
  // the PC2 cache was written.
  WriteText("blocked", "a file, not a folder");
  json scene = GoodScene();
  // Doubling the target changes the baked shape. With the same scene the second bake would produce
  // the same bytes, and the comparison below could not tell a kept file from a rewritten one.
  scene["channels"][0]["targets"][0]["multiplier"] = 2;
  WriteScene(scene);
  const CliResult r = Run({"bake", "scene.json", "-q", "--pc2", "out.pc2", "--obj", "blocked/f_####.obj"});
  EXPECT_EQ(r.exitCode, 1);
  // The text stops after the colon because the reason that follows is not part of the check.
  EXPECT_NE(r.err.find("kelvane: cannot write blocked/f_0000.obj: "), std::string::npos) << r.err;
  EXPECT_EQ(ReadText("out.pc2"), good);
  std::vector<std::string> keep = {"base.obj", "target.obj", "small.obj",  "four.pc2", "nine.pc2", "cut.pc2",
                                   "far.pc2",  "slow.pc2",   "scene.json", "out.pc2",  "blocked"};
  for (const auto& bad : BadObjs()) keep.push_back(bad.first);
  EXPECT_EQ(FilesExcept(keep), std::vector<std::string>()) << "a temporary was left";
}

TEST_F(CliErrors, AResultThatIsNotFiniteNamesItsFirstVertex) {
  // Two vertices, far apart in a mesh the threads check in parts, overflow: base + (target -
  // base) with both near the largest float.
  const PolyMeshData grid = GridMesh(100, 100);
  std::vector<Point3> base = grid.positions, target = grid.positions;
  // Each coordinate is finite on its own, so the OBJ reader accepts it; the difference, -6e38, is
  // past the float limit of about 3.4e38. 7000 is set first but the message must name 3000, so the
  // lowest index counts, not the order of discovery.
  for (const int v : {7000, 3000}) base[v].x = 3e38f, target[v].x = -3e38f;
  WriteObj("base.obj", grid, base);
  WriteObj("target.obj", grid, target);
  WriteScene(GoodScene());
  const CliResult r = Run({"bake", "scene.json", "-q", "--pc2", "out.pc2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "kelvane: the result of 'base' at frame 0 is not finite at vertex 3000\n");
  EXPECT_EQ(FilesExcept({"base.obj", "target.obj", "scene.json"}), std::vector<std::string>());
}

TEST_F(CliErrors, AnAnimationFarOffBakesWhenTheEndFrameIsGiven) {
  // Its end frame is not needed, so it is never computed; frames before its start hold
  // its first sample.
  WriteInputs();
  for (const char* pc2 : {"far.pc2", "slow.pc2"}) {
    json scene = GoodScene();
    // With no channels nothing is morphed, so the output can be compared directly with the
    // animation.
    scene["channels"] = json::array();
    scene["nodes"][0]["animation"] = {{"pc2", pc2}};
    WriteScene(scene);
    // No --end here: the scene's own range, 0 to 2, supplies the end frame.
    const CliResult r = Run({"bake", "scene.json", "-q", "--pc2", "out.pc2"});
    ASSERT_EQ(r.exitCode, 0) << pc2 << ": " << r.err;
    const PointCacheData out = ReadPC2("out.pc2");
    EXPECT_EQ(out.numSamples, 3);
    // Both samples of these caches are the grid at rest, so the expected points are the same for
    // each of the three frames, whether a frame lies before the start or between two samples.
    const std::vector<Point3> first = GridMesh(3, 3).positions;
    for (int f = 0; f < 3; ++f) EXPECT_EQ(std::vector<Point3>(out.Sample(f), out.Sample(f) + 9), first) << pc2 << " frame " << f;
  }
}

// No scene.json is written in this test, yet the bad --start value gives 2 and not the 1 of a
// missing scene: the command line is checked before the scene is read.
TEST_F(CliErrors, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Run({}).exitCode, 2);
  EXPECT_EQ(Run({"bake"}).exitCode, 2);
  EXPECT_EQ(Run({"bake", "scene.json", "--start", "x"}).exitCode, 2);
  EXPECT_EQ(Run({"frobnicate"}).exitCode, 2);
}

TEST_F(CliErrors, ParserErrorsAreOneLineWithTheNearestOption) {
  WriteInputs();
  WriteScene(GoodScene());
  // Several rows name files that do not exist, such as s.obj and a.pc2, so these errors must come
  // before those files are opened. The -2 in the --zebra row must be taken as the value of
  // --start, and --zebra has no near match, so no suggestion is expected.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"bake", "scene.json", "--pc", "out.pc2"}, "kelvane: bake: unknown option '--pc' (did you mean --pc2?)"},
      {{"build-target", "scene.json", "--frame", "0", "--sculp", "s.obj", "-o", "t.obj"},
       "kelvane: build-target: unknown option '--sculp' (did you mean --sculpt?)"},
      {{"view", "scene.json", "-o", "p.html", "--thread=2"},
       "kelvane: view: unknown option '--thread' (did you mean --threads?)"},
      {{"bake", "scene.json", "--start", "-2", "--zebra"}, "kelvane: bake: unknown option '--zebra'"},
      {{"--verison"}, "kelvane: unknown option '--verison' (did you mean --version?)"},
      {{"bake"}, "kelvane: bake: scene is required"},
      {{"bake", "scene.json", "extra"}, "kelvane: bake: unexpected argument 'extra'"},
      {{"bake", "scene.json", "--threads", "0"}, "kelvane: bake: --threads: Value 0 not in range 1 to 4096"},
      {{"build-target", "scene.json", "--frame", "late", "--sculpt", "s.obj", "-o", "t.obj"},
       "kelvane: build-target: --frame: not a frame number or auto"},
      {{"join", "a.pc2"}, "kelvane: join: --output is required"},
      {{"bake", "scene.json", "-q"},
       "kelvane: bake: nothing to write: give --pc2, --obj, --save, --display or --view, or name an output in the scene "
       "file"},
  };
  for (const auto& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.error;
    // The whole of stderr is compared, so usage text printed after the error would fail the test.
    EXPECT_EQ(r.err, c.error + "\n");
  }
  // Has to run before the successful view command below, which writes page.html.
  EXPECT_EQ(FilesExcept({"base.obj", "target.obj", "small.obj", "four.pc2", "nine.pc2", "cut.pc2", "far.pc2", "slow.pc2",
                         "scene.json", "v_0.obj", "v_1.obj", "v_2.obj", "v_3.obj", "f_4.obj", "f_5.obj", "f_6.obj"}),
            std::vector<std::string>());
  // A frame that is a negative number is a value, not an option.
  EXPECT_EQ(Run({"view", "scene.json", "-o", "page.html", "--start", "-1", "--threads", "2", "-q"}).exitCode, 0);
}

TEST_F(CliErrors, ListingsNameEveryParameterAndFunction) {
  const CliResult params = Run({"params"});
  ASSERT_EQ(params.exitCode, 0);
  int paramLines = 0;  // the lines that start with an id; meanings follow indented
  std::istringstream lines(params.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++paramLines;
  // The total has to be updated when a parameter is added or removed; the same holds for the
  // functions below.
  EXPECT_EQ(paramLines, 60);
  // The spaces are part of the check, so changing a column width in the listing fails here.
  EXPECT_NE(params.out.find("32   SurfaceAlgorithm                 int              4"), std::string::npos) << params.out;
  EXPECT_NE(params.out.find("list of float    0          animatable"), std::string::npos);
  const CliResult functions = Run({"functions"});
  ASSERT_EQ(functions.exitCode, 0);
  // Each function takes one line, so newlines can be counted directly, unlike the parameters with
  // their indented meanings.
  EXPECT_EQ(std::count(functions.out.begin(), functions.out.end(), '\n'), 60);
  EXPECT_NE(functions.out.find("52   void     SetLimitToArray(VertIndexLimitArray: int array by reference)"), std::string::npos)
      << functions.out;
}

}  // namespace
}  // namespace cli_test
