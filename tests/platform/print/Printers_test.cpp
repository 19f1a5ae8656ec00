// Printers: the spool folder back end chosen by setting, jobs by exact name,
// the default and current printer, and the text conversion for printers.
#include "platform/print/Printers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Env.h"

namespace fs = std::filesystem;

namespace print {
namespace {

class SettingsEnv : public core::EnvWrapper {
 public:
  SettingsEnv() : core::EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    auto it = vars.find(name);
    if (it != vars.end()) return it->second;
    if (name.rfind("PATCHES_PRINTER", 0) == 0) return std::nullopt;
    return EnvWrapper::GetEnv(name);
  }
  std::map<std::string, std::string> vars;
};

class PrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spool_ = fs::path(::testing::TempDir()) /
             ("printers_test_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(spool_);
    fs::create_directories(spool_);
    env_.vars["PATCHES_PRINTER_SPOOL"] = spool_.string();
  }
  void TearDown() override { fs::remove_all(spool_); }

  void AddPrinters(std::initializer_list<const char*> names) {
    for (const char* n : names) fs::create_directories(spool_ / n);
  }

  // The jobs of one printer: file name -> bytes.
  std::map<std::string, std::string> Jobs(const std::string& printer) {
    std::map<std::string, std::string> jobs;
    for (auto& e : fs::directory_iterator(spool_ / printer)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream buf;
      buf << in.rdbuf();
      jobs[e.path().filename().string()] = buf.str();
    }
    return jobs;
  }

  fs::path spool_;
  SettingsEnv env_;
  core::ScopedEnv scoped_{env_};
};

TEST_F(PrintersTest, JobByExactNameLandsAsOneFileWithExactlyTheBytes) {
  AddPrinters({"Argox", "Zebra ZT230"});
  EXPECT_EQ(PrinterList(), (std::vector<std::string>{"Argox", "Zebra ZT230"}));
  const std::string bytes("^XA^FO50,50^FDCaixa\x00\xff\r\n^XZ", 27);
  PrintJobResult r = SendRaw("Zebra ZT230", bytes, "Etiqueta pallet");
  EXPECT_EQ(r.printer, "Zebra ZT230");
  auto jobs = Jobs("Zebra ZT230");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs.begin()->second, bytes);
  EXPECT_EQ(jobs.begin()->first, "000001-Etiqueta_pallet.prn");
  EXPECT_EQ(fs::path(r.jobId).filename(), jobs.begin()->first);
  EXPECT_TRUE(Jobs("Argox").empty());

  // A second job is a second file, numbered after the first.
  SendRaw("Zebra ZT230", "segundo");
  jobs = Jobs("Zebra ZT230");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs.rbegin()->second, "segundo");
  EXPECT_EQ(jobs.rbegin()->first.substr(0, 7), "000002-");
}

TEST_F(PrintersTest, UnknownNameGoesToTheDefaultPrinter) {
  AddPrinters({"Argox", "Laser", "Zebra"});
  struct Case {
    const char* defaultSetting;  // nullptr: not set
    const char* expectedDefault;
  } cases[] = {{nullptr, "Argox"}, {"Laser", "Laser"}, {"Sumida", "Argox"}};
  for (const Case& c : cases) {
    if (c.defaultSetting) env_.vars["PATCHES_PRINTER_DEFAULT"] = c.defaultSetting;
    else env_.vars.erase("PATCHES_PRINTER_DEFAULT");
    EXPECT_EQ(DefaultPrinter(), c.expectedDefault);
    // Names are exact: another case or a blank more is another name.
    for (const char* name : {"Impressora removida", "zebra", "Zebra ", ""}) {
      EXPECT_EQ(SendRaw(name, "x").printer, c.expectedDefault) << name;
    }
  }
  EXPECT_EQ(Jobs("Argox").size(), 8u);
  EXPECT_EQ(Jobs("Laser").size(), 4u);
  EXPECT_TRUE(Jobs("Zebra").empty());
}

TEST_F(PrintersTest, CurrentPrinterTakesUnknownNamesOnceChosen) {
  AddPrinters({"Matricial A", "Matricial B"});
  EXPECT_FALSE(SetCurrentPrinter("Matricial C"));
  EXPECT_EQ(CurrentPrinter(), "Matricial A");
  ASSERT_TRUE(SetCurrentPrinter("Matricial B"));
  EXPECT_EQ(SendRaw("não existe", "x").printer, "Matricial B");
  EXPECT_EQ(SendRaw("Matricial A", "y").printer, "Matricial A");
  // A current printer that was removed no longer counts.
  fs::remove_all(spool_ / "Matricial B");
  EXPECT_EQ(CurrentPrinter(), "Matricial A");
}

TEST_F(PrintersTest, TextJobsGoOutInWindows1252) {
  AddPrinters({"Laser"});
  SendText("Laser", "Atenção: São Paulo €");
  auto jobs = Jobs("Laser");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs.begin()->second, "Aten\xe7\xe3o: S\xe3o Paulo \x80");
}

TEST_F(PrintersTest, NoPrinterAtAllIsAnErrorAndWritesNothing) {
  EXPECT_TRUE(PrinterList().empty());
  EXPECT_EQ(DefaultPrinter(), "");
  EXPECT_THROW(SendRaw("Zebra", "x"), EPrinterError);
  env_.vars["PATCHES_PRINTER_SPOOL"] = (spool_ / "missing").string();
  EXPECT_THROW(SendRaw("Zebra", "x"), EPrinterError);
  EXPECT_TRUE(fs::is_empty(spool_));
}

TEST_F(PrintersTest, SpoolTakesOnlyItsOwnPrintersAsJobTargets) {
  AddPrinters({"Laser", "Laser/Bandeja"});
  auto backend = MakeSpoolBackend((spool_ / "Laser").string());
  PrintJob job;
  job.data = "x";
  for (const char* name : {"..", ".", "", "Bandeja/..", "/tmp", "Outra"})
    EXPECT_THROW(backend->Submit(name, job), EPrinterError) << name;
  // Nothing landed in the spool folder above, nor beside the printer.
  for (auto& e : fs::recursive_directory_iterator(spool_)) EXPECT_TRUE(e.is_directory()) << e.path();
  EXPECT_EQ(backend->Submit("Bandeja", job).printer, "Bandeja");
}

TEST_F(PrintersTest, CopiesRepeatTheBytesInOneJob) {
  AddPrinters({"Laser"});
  PrintJob job;
  job.title = "../../etc/passwd";  // a title never leaves the printer's folder
  job.data = "abc";
  job.copies = 3;
  SendJob("Laser", job);
  auto jobs = Jobs("Laser");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs.begin()->second, "abcabcabc");
  EXPECT_EQ(jobs.begin()->first.find('/'), std::string::npos);
}

// A job in steps: nothing is printed until it closes, an abandoned job
// leaves nothing behind, and a closing the printer cannot take is an error.
TEST_F(PrintersTest, JobInStepsLandsOnlyWhenClosed) {
  AddPrinters({"Laser", "Zebra"});
  auto job = StartJob("Zebra", "Etiqueta");
  job->Write("^XA");
  job->WriteText("Ação^XZ");
  for (auto& e : fs::directory_iterator(spool_ / "Zebra"))
    EXPECT_EQ(e.path().filename().string().rfind(".tmp-", 0), 0u) << "only the job being written";
  EXPECT_EQ(job->Close().printer, "Zebra");
  EXPECT_EQ(Jobs("Zebra"), (std::map<std::string, std::string>{{"000001-Etiqueta.prn", "^XAA\xe7\xe3o^XZ"}}));
  EXPECT_THROW(job->Write("x"), EPrinterError);
  EXPECT_THROW(job->Close(), EPrinterError);

  // Given up before closing: nothing lands, nothing is left.
  StartJob("Laser")->Write("meio trabalho");
  EXPECT_TRUE(fs::is_empty(spool_ / "Laser"));

  // The printer's folder went away while the job was written: the close fails.
  auto lost = StartJob("Laser");
  lost->Write("x");
  fs::remove_all(spool_ / "Laser");
  EXPECT_THROW(lost->Close(), EPrinterError);
  EXPECT_EQ(PrinterList(), std::vector<std::string>{"Zebra"});
  EXPECT_EQ(Jobs("Zebra").size(), 1u);

  // No printer at all: the job cannot start.
  fs::remove_all(spool_ / "Zebra");
  EXPECT_THROW(StartJob("Zebra"), EPrinterError);
}

// A back end that takes whole jobs only gets the bytes written in steps as one
// job when it closes; its refusal is the close's failure.
TEST_F(PrintersTest, WholeJobBackEndTakesTheStepsAsOneJobOnClose) {
  class Whole : public PrinterBackend {
   public:
    std::string Name() const override { return "whole"; }
    std::vector<std::string> PrinterNames() override { return {"Laser"}; }
    std::string DefaultPrinter() override { return "Laser"; }
    PrintJobResult Submit(const std::string& printer, const PrintJob& job) override {
      if (refuse) throw EPrinterError("fila parada");
      jobs.push_back(job);
      return {printer, std::to_string(jobs.size())};
    }
    bool refuse = false;
    std::vector<PrintJob> jobs;
  } whole;
  SetPrinterBackend(&whole);
  auto job = StartJob("Laser", "Rel", "application/pdf");
  job->Write("a");
  job->Write("b");
  EXPECT_TRUE(whole.jobs.empty());
  EXPECT_EQ(job->Close().jobId, "1");
  ASSERT_EQ(whole.jobs.size(), 1u);
  EXPECT_EQ(whole.jobs[0].data, "ab");
  EXPECT_EQ(whole.jobs[0].title, "Rel");
  EXPECT_EQ(whole.jobs[0].format, "application/pdf");
  whole.refuse = true;
  auto refused = StartJob("Laser");
  refused->Write("c");
  EXPECT_THROW(refused->Close(), EPrinterError);
  SetPrinterBackend(nullptr);
}

}  // namespace
}  // namespace print
