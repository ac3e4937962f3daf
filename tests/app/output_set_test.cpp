// All-or-nothing outputs: temporaries until every output was written, and none left behind
// by a failure or by SIGINT/SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/io/app_error.h"
#include "app/io/output_set.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a directory of its own, named after the process and the test, so tests
// running side by side do not see each other's files.
class OutputSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("output_set_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id would upset the checks on names.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Listing the whole directory reveals a leftover temporary whatever its name. The names are
  // sorted because directory iteration has no fixed order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(OutputSetTest, NothingAppearsBeforeCommitAndAllAppearAfter) {
  { std::ofstream(dir_ / "a.txt") << "old a"; }
  OutputSet set;
  set.Write(dir_ / "a.txt", std::string_view("new a"));
  OutputFile& b = set.Open(dir_ / "b.txt");
  b.Write(std::string_view("frame 1;"));
  b.Write(std::string_view("frame 2"));
  // Both outputs are fully written by now, yet the old content must still be readable under the
  // final name.
  EXPECT_EQ(Read("a.txt"), "old a");
  EXPECT_FALSE(fs::exists(dir_ / "b.txt"));
  const std::vector<fs::path> written = set.Commit();
  // The paths come back in the order the outputs were added.
  EXPECT_EQ(written, (std::vector<fs::path>{dir_ / "a.txt", dir_ / "b.txt"}));
  EXPECT_EQ(Read("a.txt"), "new a");
  EXPECT_EQ(Read("b.txt"), "frame 1;frame 2");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(OutputSetTest, ASetEndedWithoutCommitLeavesTheOldFilesAndNoTemporary) {
  { std::ofstream(dir_ / "a.txt") << "old a"; }
  {
    OutputSet set;
    set.Write(dir_ / "a.txt", std::string_view("new a"));
    // The exception is caught here, so the set lives on to the end of the block, and only its
    // destruction removes the temporary for a.txt.
    EXPECT_THROW(set.Open(dir_ / "missing" / "b.txt"), AppError);
  }
  EXPECT_EQ(Read("a.txt"), "old a");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(OutputSetTest, ClaimsRefuseInputsAndRepeatsUnderAnyName) {
  { std::ofstream(dir_ / "in.obj") << "v 0 0 0"; }
  fs::create_symlink(dir_ / "in.obj", dir_ / "link.obj");
  OutputSet set({dir_ / "in.obj"});
  EXPECT_THROW(set.Claim(dir_ / "in.obj"), AppError);
  EXPECT_THROW(set.Claim(dir_ / "link.obj"), AppError);
  EXPECT_THROW(set.Claim(dir_ / "." / "in.obj"), AppError);
  set.Claim(dir_ / "out.pc2");
  // The directory x does not exist, so the path has to be reduced without every part being found
  // on disk.
  EXPECT_THROW(set.Claim(dir_ / "x" / ".." / "out.pc2"), AppError);
  EXPECT_THROW(set.Open(dir_ / "link.obj"), AppError);
  // A claim reserves the name for one later Open; the second Open is refused.
  set.Open(dir_ / "out.pc2");
  EXPECT_THROW(set.Open(dir_ / "out.pc2"), AppError);
}

// The signal arrives while an output is half written, in a child process.
void ExpectSignalRemovesTemporaries(const fs::path& dir, int signal) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The signal ends the child before the set's destructor can run, so the removal has to happen in
  // response to the signal itself.
  if (child == 0) {
    OutputSet set;
    set.Write(dir / "done.txt", std::string_view("complete"));
    set.Open(dir / "half.txt").Write(std::string_view("half"));
    ::raise(signal);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must die of the signal, not exit normally after tidying up, so that its parent can
  // see why it ended.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
}

TEST_F(OutputSetTest, SigintAndSigtermRemoveTheTemporaries) {
  { std::ofstream(dir_ / "done.txt") << "earlier"; }
  // Both rounds share the directory, so the second also relies on the first leaving done.txt
  // alone.
  for (const int signal : {SIGINT, SIGTERM}) {
    ExpectSignalRemovesTemporaries(dir_, signal);
    EXPECT_EQ(Names(), (std::vector<std::string>{"done.txt"})) << signal;
    EXPECT_EQ(Read("done.txt"), "earlier");
  }
}

}  // namespace
