/*
 * Checks the temporary folder and the replaceable environment object. The folder tests run in a
 * fixture that redirects TMPDIR to a fresh directory and puts the old value back afterwards, so
 * TempFolder works out its path from a known base. The last test swaps the environment through a
 * scoped guard, then checks that the default is current again.
 */
#include "platform/core/Env.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"

namespace core {
namespace {

// Points TMPDIR at a fresh folder for one test.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/core_env_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    const char* old = getenv("TMPDIR");
    // Copied at once, since the setenv below may invalidate the pointer getenv returned. When
    // TMPDIR was unset, old_ stays empty and TearDown unsets it again.
    if (old) old_ = old;
    setenv("TMPDIR", base_.c_str(), 1);
  }
  void TearDown() override {
    if (old_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", old_.c_str(), 1);
    std::filesystem::remove_all(base_);
  }
  std::string Expected() const { return base_ + "/patches-" + std::to_string(geteuid()); }

  std::string base_, old_;
};

TEST_F(TempDirTest, PrivateFolderIsCreatedWithOwnerOnlyMode) {
  const std::string folder = Env::Default().TempFolder();
  EXPECT_EQ(folder, Expected());
  struct stat st {};
  // lstat does not follow links, so a symlink in the folder's place would fail the directory
  // check.
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(folder.c_str(), 0777);  // loosened by someone: narrowed again
  Env::Default().TempFolder();
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TempDirTest, PlantedSymlinkIsRefused) {
  std::filesystem::create_directory(base_ + "/elsewhere");
  // The link leads to a real directory, so only a check that looks at the link itself can refuse
  // it.
  std::filesystem::create_directory_symlink(base_ + "/elsewhere", Expected());
  EXPECT_THROW(Env::Default().TempFolder(), Exception);
}

class FakeEnv : public EnvWrapper {
 public:
  FakeEnv() : EnvWrapper(Env::Default()) {}
  TDateTime Now() override { return 12345.5; }
};

TEST(Env, ScopedReplacementAndDefaults) {
  FakeEnv fake;
  {
    ScopedEnv scoped(fake);
    EXPECT_EQ(CurrentEnv().Now(), 12345.5);
    EXPECT_FALSE(CurrentEnv().HostName().empty());  // forwarded
  }
  EXPECT_EQ(&CurrentEnv(), &Env::Default());
  EXPECT_GT(CurrentEnv().Now(), 45000);  // after 2023
  EXPECT_FALSE(CurrentEnv().GetEnv("CORE_TEST_SURELY_UNSET").has_value());
  EXPECT_TRUE(std::filesystem::is_directory(CurrentEnv().ExecutableFolder()));
}

}  // namespace
}  // namespace core
