/*
 * Sets up the library's database component, its translation parts and its styles, and prepares
 * each database session. The constructor hooks Database1AfterConnect to the database, so the role,
 * the NLS parameters and the company are set whenever that event fires. The localizer reads a
 * sectioned text file into one table per language and answers from the selected one.
 */
#include "services/U_DataModule_Library.h"

#include <filesystem>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Query.h"

TDataModule_Library* DataModule_Library = nullptr;

// Entries before the first section are ignored, and a repeated key keeps its last text. Only the
// key is trimmed on both sides: "sOk = Sim" stores " Sim" under "sOk". The old languages are
// cleared after the read, so a file that raises leaves them in place.
void TcxLocalizer::LoadFromFile(const std::string& fileName) {
  core::StringList lines;
  lines.LoadFromFile(fileName);
  languages_.clear();
  for (const std::string& raw : lines.Lines()) {
    std::string line = core::Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      languages_.emplace_back(line.substr(1, line.size() - 2), std::map<std::string, std::string>{});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || languages_.empty()) continue;
    languages_.back().second[core::Trim(line.substr(0, eq))] = line.substr(eq + 1);
  }
  language_index_ = languages_.empty() ? -1 : 0;
}

// With two languages an index of 5 becomes 1 and -3 becomes 0. The early return is needed because
// an empty list would give clamp an upper bound below its lower one.
void TcxLocalizer::SetLanguageIndex(int index) {
  if (languages_.empty()) return;
  language_index_ = std::clamp(index, 0, static_cast<int>(languages_.size()) - 1);
}

std::string TcxLocalizer::Language() const {
  return language_index_ < 0 ? std::string() : languages_[language_index_].first;
}

std::string TcxLocalizer::Text(const std::string& resource) const {
  if (!Active || language_index_ < 0) return {};
  const auto& table = languages_[language_index_].second;
  auto it = table.find(resource);
  return it == table.end() ? std::string() : it->second;
}

TDataModule_Library::TDataModule_Library(ui::Component* owner) : ui::Component(owner) {
  SetName("DataModule_Library");
  Database1 = std::make_unique<data::Database>("Data_Base");
  Database1->DriverName = "ORACLE";
  Database1->SessionName = "Default";
  Database1->AfterConnect = [this](data::Database& db) { Database1AfterConnect(db); };
  siLangDispatcher_Main = ui::New<ui::LangDispatcher>(this, "siLangDispatcher_Main");
  cxLocalizer = ui::New<TcxLocalizer>(this, "cxLocalizer");
  Main_StyleRepository = ui::New<ui::StyleRepository>(this, "Main_StyleRepository");
  Main_StyleRepository->AddWindowsStandardSheets();
  DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library() {
  // The host's session is only dropped, never closed, with the database.
  Database1.reset();
}

// Without the file the localizer stays inactive and Text returns "" for every resource.
void TDataModule_Library::DataModuleCreate(ui::Component*) {
  const std::string path =
      (std::filesystem::path(core::CurrentEnv().ExecutableFolder()) / "traducaodevexpress.ini").string();
  if (!std::filesystem::exists(path)) return;
  cxLocalizer->LoadFromFile(path);
  // The second language of the file, or the last one when it has fewer.
  cxLocalizer->SetLanguageIndex(1);
  cxLocalizer->Active = true;
}

void TDataModule_Library::HabilitaRole(data::Database& database) {
  auto rolePassword = core::CurrentEnv().GetEnv(kRolePasswordSetting);
  if (!rolePassword || rolePassword->empty())
    throw core::EDatabaseError(std::string("The role password setting ") + kRolePasswordSetting + " is not set");
  // The password is written between double quotes in the statement, so a quote inside it would end
  // the identifier early.
  if (rolePassword->find('"') != std::string::npos)
    throw core::EDatabaseError(std::string("The role password setting ") + kRolePasswordSetting +
                               " holds a character a password cannot have");
  data::Query q;
  q.SetDatabase(&database);
  q.SQL().Add("SET ROLE KAVRO_USER IDENTIFIED BY \"" + *rolePassword + "\"");
  q.ExecSQL();
}

void TDataModule_Library::Database1AfterConnect(data::Database& database) {
  HabilitaRole(database);
  data::Query q;
  q.SetDatabase(&database);
  q.SQL().Add("BEGIN KAVRO.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  // Add appends a line, so without this the second block would be sent together with the first.
  q.SQL().Clear();
  q.SQL().Add("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(core::StrToFloatDef(database.Params().Values("DEFAULT COMPANY"), 1));
  q.ExecSQL();
}

// Changes only the current session: the "DEFAULT COMPANY" parameter stays as it was, and the next
// run of Database1AfterConnect applies that one again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  data::Query q("Data_Base");
  q.SQL().Add("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(codigo_empresa);
  q.ExecSQL();
}
