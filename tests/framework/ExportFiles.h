// Reading back what the exports write: the cells of the first sheet of an
// XLSX file (through `unzip -p`), the text of a PDF (through pdftotext), and
// a private folder per test for the files. Test helpers; not thread-safe.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace exportfiles {

//! The standard output of a command ("" when it cannot run).
inline std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

//! The cells of the first sheet: "A1" -> "s:text" for a text, "n:value" for a
//! number, with "@style" appended when the cell has a number format.
inline std::map<std::string, std::string> XlsxCells(const std::string& path) {
  std::vector<std::string> shared;
  const std::string strings = Output("unzip -p " + Quoted(path) + " xl/sharedStrings.xml 2>/dev/null");
  static const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si); it != std::sregex_iterator(); ++it)
    shared.push_back((*it)[1]);
  std::map<std::string, std::string> cells;
  const std::string sheet = Output("unzip -p " + Quoted(path) + " xl/worksheets/sheet1.xml");
  static const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<v>([^<]*)</v>)?</c>");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
    const std::string attrs = (*it)[2];
    const std::string v = (*it)[3];
    std::string value;
    if (attrs.find("t=\"s\"") != std::string::npos)
      value = "s:" + shared.at(static_cast<size_t>(std::stoi(v)));
    else
      value = "n:" + v;
    if (attrs.find(" s=\"") != std::string::npos) value += "@style";
    cells[(*it)[1]] = value;
  }
  return cells;
}

//! The names of the sheets of the workbook, in order.
inline std::vector<std::string> XlsxSheets(const std::string& path) {
  const std::string book = Output("unzip -p " + Quoted(path) + " xl/workbook.xml");
  std::vector<std::string> names;
  static const std::regex sheet("<sheet name=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(book.begin(), book.end(), sheet); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

inline std::string PdfText(const std::string& path) { return Output("pdftotext -layout " + Quoted(path) + " -"); }

//! A folder of its own for one test, removed afterwards.
class Folder {
 public:
  Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("framework-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace exportfiles
