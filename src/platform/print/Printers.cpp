/*
 * Delivers print jobs either to a folder tree, where each subfolder is a printer and each job a
 * numbered file, or to CUPS. The free functions resolve a printer name against the installed
 * printers and pass the job to the current back end, which is the installed one or else the one
 * the spool setting selects. A job goes out whole through Submit or piece by piece through a
 * JobWriter, which is written to and then closed once. A spool or CUPS writer destroyed before
 * Close withdraws its job. One mutex guards the installed back end, the chosen back ends and the
 * current printer name.
 */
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
#include <utility>

#include "platform/core/Env.h"
#include "platform/core/Text.h"

namespace print {

namespace fs = std::filesystem;

namespace {

const char* const kSpoolSetting = "PATCHES_PRINTER_SPOOL";
const char* const kDefaultSetting = "PATCHES_PRINTER_DEFAULT";

std::string JobTitle(const std::string& title) { return title.empty() ? "Documento" : title; }

// Printers take text in Windows-1252; characters it lacks become '?'.
std::string PrinterText(const std::string& text) { return core::Utf8ToCp1252(text); }

// A job title becomes part of a file name: keep it to plain letters, digits and a few marks.
std::string SafeFilePart(const std::string& title) {
  // The limit of 40 counts bytes, and each byte that is not kept becomes its own underscore. In
  // the C locale "Relatório" gives "Relat__rio", because its accented letter takes two bytes in
  // UTF-8.
  std::string out;
  for (unsigned char c : title) {
    if (out.size() >= 40) break;
    out += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
  }
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  return out.empty() ? "job" : out;
}

// write may accept only part of the bytes, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated, and any other error ends in EPrinterError.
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

// A spool job: the bytes go to a temporary file in the printer's folder from
// the start; closing links it to its final name, so whoever reads the spool
// never sees half a job, and two writers never take the same number.
class SpoolJob : public JobWriter {
 public:
  SpoolJob(fs::path dir, std::string printer, std::string suffix)
      : dir_(std::move(dir)), printer_(std::move(printer)), suffix_(std::move(suffix)) {
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep the names of concurrent jobs apart. The file lies in the
    // printer's own folder so that link, which cannot cross file systems, can give it its final
    // name.
    tmp_ = dir_ / (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // O_EXCL makes the open fail if the name already exists, so a job never writes into a file
    // left by another.
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0)
      throw EPrinterError("Não foi possível criar o trabalho de impressão em " + dir_.string() + ": " +
                          std::strerror(errno));
  }
  ~SpoolJob() override { Abandon(); }

  void Write(const std::string& bytes) override {
    CheckOpen();
    WriteAll(fd_, bytes, tmp_.string());
  }

  PrintJobResult Close() override {
    CheckOpen();
    // Giving up the descriptor first marks the job as over whatever happens next: a later Write or
    // Close throws, and the destructor has nothing left to close. The catch block therefore
    // removes the temporary file itself.
    const int fd = std::exchange(fd_, -1);
    try {
      if (::close(fd) != 0)
        throw EPrinterError("Não foi possível gravar o trabalho de impressão em " + tmp_.string());
      for (int number = NextNumber(dir_);; ++number) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06d", number);
        fs::path final = dir_ / (buf + suffix_);
        // link fails with EEXIST instead of replacing a file, which makes it the test for a free
        // name. If another job took 000008 with the same suffix in the meantime, the loop tries
        // 000009.
        if (::link(tmp_.c_str(), final.c_str()) == 0) {
          ::unlink(tmp_.c_str());
          return {printer_, final.string()};
        }
        if (errno != EEXIST)
          throw EPrinterError("Não foi possível gravar o trabalho de impressão em " + final.string() + ": " +
                              std::strerror(errno));
      }
    } catch (...) {
      ::unlink(tmp_.c_str());
      throw;
    }
  }

 private:
  void CheckOpen() const {
    if (fd_ < 0) throw EPrinterError("O trabalho de impressão já foi encerrado.");
  }
  void Abandon() noexcept {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    ::unlink(tmp_.c_str());
  }
  // Numbering continues from the highest six-digit prefix in the folder, so 000003 and 000007 give
  // 8 and gaps are not filled. Temporary files start with a dot and do not count. An empty folder,
  // or one that cannot be opened, gives 1.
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

  fs::path dir_;
  std::string printer_;
  std::string suffix_;
  fs::path tmp_;
  int fd_ = -1;
};

class SpoolBackend : public PrinterBackend {
 public:
  explicit SpoolBackend(std::string folder) : folder_(std::move(folder)) {}

  std::string Name() const override { return "spool"; }

  // The subfolders are the printers. A folder that cannot be opened yields an empty list rather
  // than an exception, and sorting gives an order that does not depend on the file system.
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
    // The setting counts only when it names a listed printer; otherwise the first name in sorted
    // order is the default, or "" when there is none.
    if (auto wanted = core::CurrentEnv().GetEnv(kDefaultSetting)) {
      if (std::find(names.begin(), names.end(), *wanted) != names.end()) return *wanted;
    }
    return names.empty() ? std::string() : names.front();
  }

  PrintJobResult Submit(const std::string& printer, const PrintJob& job) override {
    auto writer = StartJob(printer, job.title, job.format);
    // A file has no copy count, so the data is written once per copy into the same file. A count
    // of zero or less still writes it once.
    for (int i = 0; i < std::max(1, job.copies); ++i) writer->Write(job.data);
    return writer->Close();
  }

  std::unique_ptr<JobWriter> StartJob(const std::string& printer, const std::string& title,
                                      const std::string& format) override {
    // Only a printer the folder lists: "..", "." or a path must never let a
    // job land outside its printer's subfolder.
    const std::vector<std::string> names = PrinterNames();
    if (std::find(names.begin(), names.end(), printer) == names.end())
      throw EPrinterError("Impressora não encontrada: " + printer);
    return std::make_unique<SpoolJob>(fs::path(folder_) / printer, printer,
                                      "-" + SafeFilePart(JobTitle(title)) +
                                          (format == "application/pdf" ? ".pdf" : ".prn"));
  }

 private:
  std::string folder_;
};

// A CUPS job: created and its document started at once, the bytes sent as
// they come, the document finished on Close; a failed or abandoned job is cancelled.
class CupsJob : public JobWriter {
 public:
  CupsJob(std::string printer, const std::string& title, const std::string& format, int copies)
      : printer_(std::move(printer)) {
    cups_option_t* options = nullptr;
    int nopt = 0;
    std::string copiesText = std::to_string(std::max(1, copies));
    // CUPS makes the copies itself from this option, so the data is sent only once.
    nopt = cupsAddOption("copies", copiesText.c_str(), nopt, &options);
    std::string name = JobTitle(title);
    id_ = cupsCreateJob(CUPS_HTTP_DEFAULT, printer_.c_str(), name.c_str(), nopt, options);
    cupsFreeOptions(nopt, options);
    if (id_ == 0) throw Refused();
    // The last argument marks this as the job's only document. An empty format is sent as raw
    // data, which CUPS passes on without converting it.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer_.c_str(), id_, name.c_str(),
                          format.empty() ? CUPS_FORMAT_RAW : format.c_str(), 1) != HTTP_STATUS_CONTINUE)
      Fail();
  }
  ~CupsJob() override {
    // The id is 0 after a successful Close or a failure, so only a job left unfinished is
    // cancelled here.
    if (id_ != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), id_, 0);
  }

  void Write(const std::string& bytes) override {
    CheckOpen();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) Fail();
  }

  PrintJobResult Close() override {
    CheckOpen();
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str()) != IPP_STATUS_OK) Fail();
    // Clearing the id tells the destructor that the job was delivered; without that it would
    // cancel a job waiting to print.
    return {printer_, std::to_string(std::exchange(id_, 0))};
  }

 private:
  EPrinterError Refused() const {
    return EPrinterError("A impressora " + printer_ + " recusou o trabalho: " + cupsLastErrorString());
  }
  // The job is cancelled and over.
  [[noreturn]] void Fail() {
    // The message is built before the cancel, because that request replaces the last CUPS error.
    // The cancel has to happen here since a throwing constructor never reaches the destructor.
    EPrinterError error = Refused();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), std::exchange(id_, 0), 0);
    throw error;
  }
  void CheckOpen() const {
    if (id_ == 0) throw EPrinterError("O trabalho de impressão já foi encerrado.");
  }

  std::string printer_;
  int id_ = 0;
};

class CupsBackend : public PrinterBackend {
 public:
  std::string Name() const override { return "cups"; }

  std::vector<std::string> PrinterNames() override {
    std::vector<std::string> names;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
      // A destination with an instance is a saved variant of a printer under the same name, so
      // listing it would repeat that name.
      if (!dests[i].instance) names.emplace_back(dests[i].name);
    }
    cupsFreeDests(n, dests);
    return names;
  }

  std::string DefaultPrinter() override {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::string name;
    // With neither name nor instance given, cupsGetDest returns the default destination, or null
    // when there is none. The name is copied before the list that holds it is freed.
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) name = d->name;
    cupsFreeDests(n, dests);
    return name;
  }

  PrintJobResult Submit(const std::string& printer, const PrintJob& job) override {
    CupsJob writer(printer, job.title, job.format, job.copies);
    writer.Write(job.data);
    return writer.Close();
  }

  std::unique_ptr<JobWriter> StartJob(const std::string& printer, const std::string& title,
                                      const std::string& format) override {
    // A job written in pieces is always a single copy, as this interface carries no count.
    return std::make_unique<CupsJob>(printer, title, format, 1);
  }
};

// The default way of a back end that takes whole jobs only: the bytes are
// kept and submitted on Close.
class WholeJob : public JobWriter {
 public:
  // The back end is held by reference and used again in Close, so it must outlive the writer.
  WholeJob(PrinterBackend& backend, std::string printer, PrintJob job)
      : backend_(backend), printer_(std::move(printer)), job_(std::move(job)) {}

  void Write(const std::string& bytes) override {
    CheckOpen();
    job_.data += bytes;
  }
  PrintJobResult Close() override {
    CheckOpen();
    // Set before Submit, so a job whose submission throws is over too and cannot be sent a second
    // time by another Close.
    closed_ = true;
    return backend_.Submit(printer_, job_);
  }

 private:
  void CheckOpen() const {
    if (closed_) throw EPrinterError("O trabalho de impressão já foi encerrado.");
  }
  PrinterBackend& backend_;
  std::string printer_;
  PrintJob job_;
  bool closed_ = false;
};

// The mutex is not recursive and CurrentPrinterBackend locks it, so no function here may ask for
// the printer list or the default printer while holding it.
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

void JobWriter::WriteText(const std::string& text) { Write(PrinterText(text)); }

std::unique_ptr<JobWriter> PrinterBackend::StartJob(const std::string& printer, const std::string& title,
                                                    const std::string& format) {
  PrintJob job;
  job.title = title;
  job.format = format;
  return std::make_unique<WholeJob>(*this, printer, std::move(job));
}

std::unique_ptr<PrinterBackend> MakeSpoolBackend(const std::string& folder) {
  return std::make_unique<SpoolBackend>(folder);
}

std::unique_ptr<PrinterBackend> MakeCupsBackend() { return std::make_unique<CupsBackend>(); }

PrinterBackend& CurrentPrinterBackend() {
  std::lock_guard lock(g_mutex);
  if (g_installed) return *g_installed;
  auto spool = core::CurrentEnv().GetEnv(kSpoolSetting);
  // The folder is part of the key, so each folder gets its own back end, made on first use. The
  // prefix keeps a folder named "cups" apart from the CUPS entry.
  std::string key = spool && !spool->empty() ? "spool:" + *spool : "cups";
  auto& backends = ChosenBackends();
  auto it = backends.find(key);
  if (it == backends.end()) {
    it = backends.emplace(key, key == "cups" ? MakeCupsBackend() : MakeSpoolBackend(*spool)).first;
  }
  return *it->second;
}

// The pointer is not owned, so the caller keeps the back end alive while it is installed. Null
// returns the choice to the setting.
void SetPrinterBackend(PrinterBackend* backend) {
  std::lock_guard lock(g_mutex);
  g_installed = backend;
}

std::vector<std::string> PrinterList() { return CurrentPrinterBackend().PrinterNames(); }

std::string DefaultPrinter() { return CurrentPrinterBackend().DefaultPrinter(); }

std::string CurrentPrinter() {
  // The list is fetched before locking and the fallback runs after the inner block has released
  // the mutex, since both lock it themselves. A remembered printer that is no longer listed is
  // passed over but not forgotten, so it counts again once it returns.
  auto names = PrinterList();
  {
    std::lock_guard lock(g_mutex);
    if (!g_current.empty() && std::find(names.begin(), names.end(), g_current) != names.end()) return g_current;
  }
  return DefaultPrinter();
}

// An unknown name is refused and leaves the earlier choice in place.
bool SetCurrentPrinter(const std::string& name) {
  auto names = PrinterList();
  if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  std::lock_guard lock(g_mutex);
  g_current = name;
  return true;
}

// An unlisted name is not an error: the job goes to the current printer, then to the first one
// listed. With printers "A" and "B" and "B" current, "LPT1" resolves to "B". It throws only when
// there is neither a current printer nor a listed one.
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
  // The text is converted to the printer's code page here, whereas SendRaw passes its bytes on
  // unchanged.
  return SendRaw(printer, PrinterText(text), title, copies);
}

std::unique_ptr<JobWriter> StartJob(const std::string& printer, const std::string& title, const std::string& format) {
  // The name is resolved before the back end sees it, so the writer's result names the printer
  // actually used, which may differ from the one asked for.
  std::string target = ResolvePrinter(printer);
  return CurrentPrinterBackend().StartJob(target, title, format);
}

}  // namespace print
