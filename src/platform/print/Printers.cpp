#include "platform/print/Printers.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/core/Env.h"
#include "platform/core/Text.h"

namespace print {

namespace fs = std::filesystem;

namespace {

const char* const kSpoolSetting = "PATCHES_PRINTER_SPOOL";
const char* const kDefaultSetting = "PATCHES_PRINTER_DEFAULT";

std::string JobTitle(const std::string& title) { return title.empty() ? "Documento" : title; }

// A job title becomes part of a file name: keep it to plain letters, digits and a few marks.
std::string SafeFilePart(const std::string& title) {
  std::string out;
  for (unsigned char c : title) {
    if (out.size() >= 40) break;
    out += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
  }
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  return out.empty() ? "job" : out;
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EPrinterError("Não foi possível gravar o trabalho de impressão em " + path + ": " + std::strerror(errno));
    }
    done += static_cast<size_t>(n);
  }
}

class SpoolBackend : public PrinterBackend {
 public:
  explicit SpoolBackend(std::string folder) : folder_(std::move(folder)) {}

  std::string Name() const override { return "spool"; }

  std::vector<std::string> PrinterNames() override {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
      if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string DefaultPrinter() override {
    auto names = PrinterNames();
    if (auto wanted = core::CurrentEnv().GetEnv(kDefaultSetting)) {
      if (std::find(names.begin(), names.end(), *wanted) != names.end()) return *wanted;
    }
    return names.empty() ? std::string() : names.front();
  }

  PrintJobResult Submit(const std::string& printer, const PrintJob& job) override {
    // Only a printer the folder lists: "..", "." or a path must never let a
    // job land outside its printer's subfolder.
    const std::vector<std::string> names = PrinterNames();
    if (std::find(names.begin(), names.end(), printer) == names.end())
      throw EPrinterError("Impressora não encontrada: " + printer);
    fs::path dir = fs::path(folder_) / printer;

    // The job is written under a temporary name and linked to its final name,
    // so whoever reads the spool never sees half a job, and two writers never
    // take the same number.
    static std::atomic<unsigned> counter{0};
    fs::path tmp = dir / (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw EPrinterError("Não foi possível criar o trabalho de impressão em " + dir.string() + ": " +
                                    std::strerror(errno));
    try {
      for (int i = 0; i < std::max(1, job.copies); ++i) WriteAll(fd, job.data, tmp.string());
      if (::close(fd) != 0) {
        fd = -1;
        throw EPrinterError("Não foi possível gravar o trabalho de impressão em " + tmp.string());
      }
      fd = -1;
      std::string suffix =
          "-" + SafeFilePart(JobTitle(job.title)) + (job.format == "application/pdf" ? ".pdf" : ".prn");
      for (int number = NextNumber(dir);; ++number) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06d", number);
        fs::path final = dir / (buf + suffix);
        if (::link(tmp.c_str(), final.c_str()) == 0) {
          ::unlink(tmp.c_str());
          return {printer, final.string()};
        }
        if (errno != EEXIST)
          throw EPrinterError("Não foi possível gravar o trabalho de impressão em " + final.string() + ": " +
                              std::strerror(errno));
      }
    } catch (...) {
      if (fd >= 0) ::close(fd);
      ::unlink(tmp.c_str());
      throw;
    }
  }

 private:
  static int NextNumber(const fs::path& dir) {
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::string name = entry.path().filename().string();
      if (name.size() > 6 &&
          std::all_of(name.begin(), name.begin() + 6, [](unsigned char c) { return std::isdigit(c) != 0; }))
        highest = std::max(highest, std::stoi(name.substr(0, 6)));
    }
    return highest + 1;
  }

  std::string folder_;
};

class CupsBackend : public PrinterBackend {
 public:
  std::string Name() const override { return "cups"; }

  std::vector<std::string> PrinterNames() override {
    std::vector<std::string> names;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
      if (!dests[i].instance) names.emplace_back(dests[i].name);
    }
    cupsFreeDests(n, dests);
    return names;
  }

  std::string DefaultPrinter() override {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::string name;
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) name = d->name;
    cupsFreeDests(n, dests);
    return name;
  }

  PrintJobResult Submit(const std::string& printer, const PrintJob& job) override {
    cups_option_t* options = nullptr;
    int nopt = 0;
    std::string copies = std::to_string(std::max(1, job.copies));
    nopt = cupsAddOption("copies", copies.c_str(), nopt, &options);
    std::string title = JobTitle(job.title);
    int id = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), nopt, options);
    cupsFreeOptions(nopt, options);
    if (id == 0) throw EPrinterError("A impressora " + printer + " recusou o trabalho: " + cupsLastErrorString());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), id, title.c_str(),
                          job.format.empty() ? CUPS_FORMAT_RAW : job.format.c_str(), 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.data.data(), job.data.size()) != HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) != IPP_STATUS_OK) {
      std::string why = cupsLastErrorString();
      cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), id, 0);
      throw EPrinterError("A impressora " + printer + " recusou o trabalho: " + why);
    }
    return {printer, std::to_string(id)};
  }
};

std::mutex g_mutex;
PrinterBackend* g_installed = nullptr;
// Back ends chosen by setting live for the whole process: a reference handed
// out stays valid even when the setting later names another folder.
std::map<std::string, std::unique_ptr<PrinterBackend>>& ChosenBackends() {
  static std::map<std::string, std::unique_ptr<PrinterBackend>> backends;
  return backends;
}
std::string g_current;

}  // namespace

std::unique_ptr<PrinterBackend> MakeSpoolBackend(const std::string& folder) {
  return std::make_unique<SpoolBackend>(folder);
}

std::unique_ptr<PrinterBackend> MakeCupsBackend() { return std::make_unique<CupsBackend>(); }

PrinterBackend& CurrentPrinterBackend() {
  std::lock_guard lock(g_mutex);
  if (g_installed) return *g_installed;
  auto spool = core::CurrentEnv().GetEnv(kSpoolSetting);
  std::string key = spool && !spool->empty() ? "spool:" + *spool : "cups";
  auto& backends = ChosenBackends();
  auto it = backends.find(key);
  if (it == backends.end()) {
    it = backends.emplace(key, key == "cups" ? MakeCupsBackend() : MakeSpoolBackend(*spool)).first;
  }
  return *it->second;
}

void SetPrinterBackend(PrinterBackend* backend) {
  std::lock_guard lock(g_mutex);
  g_installed = backend;
}

std::vector<std::string> PrinterList() { return CurrentPrinterBackend().PrinterNames(); }

std::string DefaultPrinter() { return CurrentPrinterBackend().DefaultPrinter(); }

std::string CurrentPrinter() {
  auto names = PrinterList();
  {
    std::lock_guard lock(g_mutex);
    if (!g_current.empty() && std::find(names.begin(), names.end(), g_current) != names.end()) return g_current;
  }
  return DefaultPrinter();
}

bool SetCurrentPrinter(const std::string& name) {
  auto names = PrinterList();
  if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  std::lock_guard lock(g_mutex);
  g_current = name;
  return true;
}

std::string ResolvePrinter(const std::string& printer) {
  auto names = PrinterList();
  if (std::find(names.begin(), names.end(), printer) != names.end()) return printer;
  std::string current = CurrentPrinter();
  if (current.empty()) {
    if (!names.empty()) return names.front();
    throw EPrinterError("Nenhuma impressora instalada.");
  }
  return current;
}

PrintJobResult SendJob(const std::string& printer, const PrintJob& job) {
  std::string target = ResolvePrinter(printer);
  return CurrentPrinterBackend().Submit(target, job);
}

PrintJobResult SendRaw(const std::string& printer, const std::string& bytes, const std::string& title, int copies) {
  PrintJob job;
  job.title = title;
  job.data = bytes;
  job.copies = copies;
  return SendJob(printer, job);
}

PrintJobResult SendText(const std::string& printer, const std::string& text, const std::string& title, int copies) {
  return SendRaw(printer, core::Utf8ToCp1252(text), title, copies);
}

}  // namespace print
