// The host stand-in's database: a new database file is kept only once its
// schema and demo data are in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/HostStandIn.h"
#include "platform/core/Exceptions.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NomesNaPasta(const fs::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename().string());
  return nomes;
}

// The schema is made, then a demo script fails: the database file and its
// side files are removed again and the script's error reaches the caller.
TEST(HostStandIn, ANewDatabaseWhoseDemoDataFailsIsNotKept) {
  const fs::path pasta = fs::temp_directory_path() / ("host_standin_db_" + std::to_string(getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta / "db" / "demo");
  std::ofstream(pasta / "db" / "01.sql") << "CREATE TABLE KAVRO.T_BASE (N NUMBER);\n"
                                         << "CREATE TABLE KAVRO_MAT.T_LADO (N NUMBER) TABLESPACE KAVRO_INTEGRACAO;\n";
  std::ofstream(pasta / "db" / "demo" / "01.sql") << "INSERT INTO KAVRO.T_BASE VALUES (1);\n"
                                                  << "INSERT INTO KAVRO.NAO_HA VALUES (1);\n";
  host::HostOptions options;
  options.databasePath = (pasta / "base.db").string();
  options.schemaFolder = (pasta / "db").string();
  options.demoData = true;
  try {
    host::HostStandIn h(options);
    ADD_FAILURE() << "a failed demo script made a database";
  } catch (const core::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-00942"), std::string::npos) << e.what();
  }
  EXPECT_EQ(NomesNaPasta(pasta), std::set<std::string>{"db"});

  // The same schema without the failing script: all three files are kept.
  fs::remove(pasta / "db" / "demo" / "01.sql");
  { host::HostStandIn h(options); }
  EXPECT_EQ(NomesNaPasta(pasta), (std::set<std::string>{"base.db", "base.db-integracao", "base.db-sequencias", "db"}));
  fs::remove_all(pasta);
}

}  // namespace
