// What crosses the boundary between the host and a library loaded with
// dlopen: each binary has its own copy of the platform, so its own
// Interaction, clock and settings read from the same environment; objects
// the host made are read through the same declarations; exceptions arrive
// as the same types. The library here is built like the two the host loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/HostStandIn.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "support/StandInDb.h"

namespace {

namespace fs = std::filesystem;

std::string ReadTranscript(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The settings are read when the library first needs them, so they are set
// before it is loaded (each test case runs in a process of its own).
class LibraryBoundary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("boundary_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (const char* name : {"PATCHES_INTERACTION_SCRIPT", "PATCHES_INTERACTION_LOG", "PATCHES_NOW",
                             "PATCHES_INTERACTION_STEP", "PATCHES_INTERACTION_ERROR"})
      unsetenv(name);
    fs::remove_all(dir_);
  }
  void Settings(const std::string& script) {
    std::ofstream(dir_ / "script.jsonl") << script;
    setenv("PATCHES_INTERACTION_SCRIPT", (dir_ / "script.jsonl").c_str(), 1);
    setenv("PATCHES_INTERACTION_LOG", (dir_ / "transcript.txt").c_str(), 1);
    setenv("PATCHES_NOW", "05/03/2026 14:30:00", 1);
    setenv("PATCHES_INTERACTION_STEP", "0", 1);
  }
  template <class Fn>
  Fn Export(host::PatchLibrary& lib, const char* name) {
    auto fn = reinterpret_cast<Fn>(lib.Symbol(name));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
  fs::path dir_;
};

TEST_F(LibraryBoundary, TheLibrarysFormFollowsTheScriptAndItsClockTheFixedTime) {
  Settings(
      "{\"step\": \"grava\", \"form\": \"F_Sonda\", \"do\": [{\"set\": \"E_Nome\", \"text\": \"Boi\"}, {\"click\": "
      "\"B_Grava\"}]}\n"
      "{\"message\": \"Gravado Boi em 05/03/2026 14:30:00\", \"icon\": \"information\", \"caption\": "
      "\"Information\"}\n"
      "{\"form\": \"F_Sonda\", \"do\": [{\"click\": \"B_Grava\"}]}\n"
      "{\"step\": \"aviso\", \"message\": \"Gravado\", \"contains\": true}\n");
  host::PatchLibrary lib(SONDAPATCH_PATH);
  auto open = Export<void (*)(void*, bool)>(lib, "Ex_F_Sonda");
  open(nullptr, true);

  char now[32] = {};
  Export<void (*)(char*, int)>(lib, "ex_sonda_agora")(now, sizeof now);
  EXPECT_STREQ(now, "05/03/2026 14:30:00");
  const std::string transcript = ReadTranscript(dir_ / "transcript.txt");
  EXPECT_NE(transcript.find("[step 1 \"grava\"] form F_Sonda (TF_Sonda) \"Sonda\", modal\n"
                            "  set E_Nome \"Boi\"\n  click B_Grava\n"
                            "[step 2] message [information] \"Information\" \"Gravado Boi em 05/03/2026 14:30:00\""),
            std::string::npos)
      << transcript;

  // The second show warns about the empty name: step 4 expected otherwise.
  try {
    open(nullptr, true);
    FAIL() << "the mismatch did not reach the host";
  } catch (const core::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("step 4 \"aviso\" (line 4) expects a message containing \"Gravado\", "
                                         "but the message [warning] \"Informe o nome.\" was shown"),
              std::string::npos)
        << e.what();
  }
  EXPECT_NE(std::string(std::getenv("PATCHES_INTERACTION_ERROR")).find("step 4 \"aviso\""), std::string::npos);
}

TEST_F(LibraryBoundary, ExceptionsReachTheHostAsTheSameTypes) {
  host::PatchLibrary lib(SONDAPATCH_PATH);
  auto fail = Export<void (*)(bool)>(lib, "ex_sonda_falha");
  EXPECT_THROW(fail(true), core::EAbort);
  try {
    fail(false);
    FAIL();
  } catch (const core::EDatabaseError& e) {
    EXPECT_EQ(e.OracleCode(), 1);
    EXPECT_STREQ(e.what(), "ORA-00001: unique constraint violated");
  }
}

TEST_F(LibraryBoundary, AHostQueryGivenItsDatabaseIsReadByTheLibrary) {
  testsupport::StandInDb db;
  data::Query q;
  q.SetDatabase(&db.Database());
  q.SQL().SetText("SELECT 2 AS N FROM DUAL UNION ALL SELECT 5 FROM DUAL");
  q.Open();
  host::PatchLibrary lib(SONDAPATCH_PATH);
  EXPECT_EQ(Export<double (*)(data::Query*)>(lib, "ex_sonda_soma")(&q), 7.0);
}

}  // namespace
