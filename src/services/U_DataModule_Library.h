// TDataModule_Library: the library's single data module. It holds the
// database through which every query of the library runs ("Data_Base"), the
// translation dispatcher whose language the host chooses, and the grid
// localizer fed from "traducaodevexpress.ini" beside the host executable.
// Created at load, freed by LibExit. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/data/Database.h"
#include "platform/ui/StyleRepository.h"
#include "platform/ui/Component.h"
#include "platform/ui/Translation.h"

//! The grids' own texts in the language chosen from a translation file whose
//! sections are languages ("[Portuguese]", ...) and whose entries are
//! "resource=text" lines.
class TcxLocalizer : public ui::Component {
 public:
  explicit TcxLocalizer(ui::Component* owner = nullptr) : ui::Component(owner) {}
  UI_CLASS_NAME("TcxLocalizer")

  //! Reads the file's languages. Raises core::Exception when it cannot be read.
  void LoadFromFile(const std::string& fileName);
  int LanguageCount() const { return static_cast<int>(languages_.size()); }
  //! Selects a language by its 0-based index in the file.
  void SetLanguageIndex(int index);
  int LanguageIndex() const { return language_index_; }
  std::string Language() const;
  bool Active = false;
  //! The text of a resource in the selected language, "" when there is none.
  std::string Text(const std::string& resource) const;

 private:
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> languages_;
  int language_index_ = -1;
};

class TDataModule_Library : public ui::Component {
 public:
  //! Builds the components and runs DataModuleCreate.
  explicit TDataModule_Library(ui::Component* owner);
  ~TDataModule_Library() override;
  UI_CLASS_NAME("TDataModule_Library")

  //! Database name "Data_Base", driver "ORACLE", session "Default".
  std::unique_ptr<data::Database> Database1;
  ui::LangDispatcher* siLangDispatcher_Main;
  TcxLocalizer* cxLocalizer;
  //! 23 styles in Verdana 8 and the "Windows Standard" sheets `Default`
  //! (table views) and `Default2` (banded table views).
  ui::StyleRepository* Main_StyleRepository;

  //! Loads the grid translation file beside the host executable, when there is one.
  void DataModuleCreate(ui::Component* sender);
  //! Prepares a connection the library opened itself: enables the role
  //! KAVRO_USER with the role password (the setting KAVRO_ROLE_PASSWORD),
  //! sets the NLS parameters and the company "DEFAULT COMPANY" (1 when it is
  //! not a number). A failure propagates and fails the connect.
  void Database1AfterConnect(data::Database& database);
  //! Switches the session company.
  void SetEmpresa(double codigo_empresa);
  //! Enables the role KAVRO_USER on database with the role password (the
  //! setting KAVRO_ROLE_PASSWORD), written into the statement as a quoted
  //! identifier. Raises core::EDatabaseError, naming the setting and never
  //! the password, when the setting is missing or empty or holds a double
  //! quote; errors of the statement propagate.
  static void HabilitaRole(data::Database& database);
};

//! The library's instance, created at load and cleared by LibExit.
extern TDataModule_Library* DataModule_Library;

//! The setting that holds the role password.
inline constexpr const char* kRolePasswordSetting = "KAVRO_ROLE_PASSWORD";
