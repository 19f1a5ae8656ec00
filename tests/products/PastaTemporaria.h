// PastaTemporaria: the private temporary folder of one test (an Env whose
// TempFolder is a folder of its own, removed afterwards), or, with
// indisponivel, a folder that cannot be had. Install it with core::ScopedEnv.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"

namespace testsupport {

//! The private temporary folder of one test (removed afterwards), or a
//! folder that cannot be had.
class PastaTemporaria : public core::EnvWrapper {
 public:
  PastaTemporaria() : EnvWrapper(core::Env::Default()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    pasta_ = std::filesystem::temp_directory_path() /
             ("produtos-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
  }
  ~PastaTemporaria() override { std::filesystem::remove_all(pasta_); }
  std::string TempFolder() override {
    if (indisponivel) throw core::Exception("Cannot create the temporary folder");
    return pasta_.string();
  }
  //! The printers: the subfolders of "spool" in the test's folder.
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == "PATCHES_PRINTER_SPOOL") return (pasta_ / "spool").string();
    return EnvWrapper::GetEnv(name);
  }
  std::string operator/(const std::string& nome) const { return (pasta_ / nome).string(); }
  //! The files of the folder, by name.
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta_)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }
  bool indisponivel = false;

 private:
  std::filesystem::path pasta_;
};

}  // namespace testsupport
