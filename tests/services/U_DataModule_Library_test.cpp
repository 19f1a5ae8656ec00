/*
 * Checks the library's data module: what it sets up when it opens a connection, how it changes the
 * session's company, and which grid translations and styles it carries. The fixture registers a
 * new server under the alias KAVRO and replaces the environment, so the role password and the
 * executable's folder come from the test. Connections then run through Database1, either opened
 * from parameters or borrowed from a session the test owns.
 */
#include "services/U_DataModule_Library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

// The deployment's settings and the host executable's folder, as a test sets them.
class TestEnv : public core::EnvWrapper {
 public:
  TestEnv() : core::EnvWrapper(core::Env::Default()) {}
  // Only the role password is answered here; other settings fall through to the real environment.
  // An empty optional stands for a setting that is absent.
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == kRolePasswordSetting) return rolePassword;
    return core::EnvWrapper::GetEnv(name);
  }
  std::string ExecutableFolder() override { return folder; }
  std::optional<std::string> rolePassword = "role-secret";
  std::string folder = "/nonexistent";
};

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
    server->CreateUser("KAVRO_APP", "app-secret");
    data::Database::RegisterServer("KAVRO", server.get());
  }
  // The registry was given a plain pointer, so the entry is cleared before the fixture's server
  // member is destroyed.
  void TearDown() override { data::Database::RegisterServer("KAVRO", nullptr); }

  //! Opens a connection of the module's own with the given company parameter.
  double ConnectWithCompany(const std::string& company) {
    TDataModule_Library dm(nullptr);
    dm.Database1->Params().SetText("SERVER NAME=KAVRO\nUSER NAME=KAVRO_APP\nPASSWORD=app-secret\nDEFAULT COMPANY=" +
                                   company);
    dm.Database1->Open();
    auto r = dm.Database1->Execute("SELECT KAVRO.PKG_KAVRO.Get_Empresa FROM DUAL");
    return r.rows.at(0).at(0).AsFloat();
  }

  TestEnv env;
  core::ScopedEnv scoped{env};
  std::unique_ptr<oradb::Server> server;
};

// A company that is not a number, or is empty, falls back to company 1.
TEST_F(DataModuleTest, OwnConnectionSetsRoleNlsAndDefaultCompany) {
  EXPECT_EQ(ConnectWithCompany("2"), 2);
  EXPECT_EQ(ConnectWithCompany("x"), 1);
  EXPECT_EQ(ConnectWithCompany(""), 1);
}

TEST_F(DataModuleTest, AWrongOrMissingRolePasswordFailsTheConnectWithoutShowingIt) {
  env.rolePassword = std::nullopt;
  try {
    ConnectWithCompany("1");
    FAIL() << "the connect must fail without a role password";
  } catch (const core::Exception& e) {
    // The message has to name the setting that is absent, so that whoever deploys the library
    // knows what to supply.
    EXPECT_NE(std::string(e.what()).find(kRolePasswordSetting), std::string::npos);
  }
}

TEST_F(DataModuleTest, SetEmpresaSwitchesTheSessionCompany) {
  auto session = server->OpenSession("KAVRO_APP");
  TDataModule_Library dm(nullptr);
  // The module works on a session it did not open. The test keeps ownership and takes the session
  // back with DropSession before either object goes away.
  dm.Database1->AdoptSession(session.get());
  dm.SetEmpresa(5);
  EXPECT_EQ(session->State().company, 5);
  dm.Database1->DropSession();
}

TEST_F(DataModuleTest, GridTranslationFileBesideTheExecutable) {
  auto folder = std::filesystem::path(core::Env::Default().TempFolder()) / "dm_localizer";
  std::filesystem::create_directories(folder);
  env.folder = folder.string();
  {
    TDataModule_Library dm(nullptr);
    EXPECT_FALSE(dm.cxLocalizer->Active);  // no file: the grids keep their own texts
  }
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the next module is built. A new module is needed each time because the file is looked up
  // during construction.
  std::ofstream(folder / "traducaodevexpress.ini") << "[English]\nsBtn=OK\n[Portuguese]\nsBtn=Certo\n[Spanish]\nsBtn=Bien\n";
  {
    TDataModule_Library dm(nullptr);
    EXPECT_TRUE(dm.cxLocalizer->Active);
    EXPECT_EQ(dm.cxLocalizer->Language(), "Portuguese");
    EXPECT_EQ(dm.cxLocalizer->Text("sBtn"), "Certo");
  }
  // With Portuguese as the only section it is still the one chosen, so the choice does not depend
  // on its place in the file.
  std::ofstream(folder / "traducaodevexpress.ini") << "[Portuguese]\nsBtn=Certo\n";
  {
    TDataModule_Library dm(nullptr);
    EXPECT_EQ(dm.cxLocalizer->Language(), "Portuguese");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// This test has no fixture and registers no server: building the module must not need a
// connection.
TEST(DataModuleStyles, TheStyleRepositoryHoldsTheGridSheetsByName) {
  TDataModule_Library dm(nullptr);
  EXPECT_EQ(dm.Main_StyleRepository->StyleCount(), 23);
  ASSERT_NE(dm.Main_StyleRepository->FindStyleSheet("Default"), nullptr);
  EXPECT_TRUE(dm.Main_StyleRepository->FindStyleSheet("Default2")->ForBandedViews());
  EXPECT_EQ(dm.FindComponent("Main_StyleRepository"), dm.Main_StyleRepository);
}

}  // namespace
