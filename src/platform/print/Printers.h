// Printers: the list of installed printers, the default and current printer,
// and print jobs of text or raw bytes sent to a printer chosen by exact name,
// whole (SendJob, SendRaw, SendText) or in steps (StartJob: start, write,
// close, each step with its own failure).
//
// Two back ends stand behind one seam (PrinterBackend): a spool folder, used
// when the setting PATCHES_PRINTER_SPOOL (read through core::CurrentEnv())
// names a folder whose subfolders are the printers, one file per job; and the
// CUPS server otherwise. Tests may install their own back end. Every free
// function here is safe to call from several threads; switching the back end
// with SetPrinterBackend is not.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

namespace print {

//! A printer that cannot be reached, no printer at all, or a job the back end refused.
class EPrinterError : public core::Exception {
 public:
  using core::Exception::Exception;
};

//! One job handed to a printer.
struct PrintJob {
  std::string title;  //!< the job's name in the printer's queue ("" gives "Documento")
  std::string data;   //!< the bytes to print
  int copies = 1;
  std::string format;  //!< MIME type of data ("application/pdf"); "" sends raw bytes the printer takes as they are
};

//! What the back end did with a job.
struct PrintJobResult {
  std::string printer;  //!< the printer that received the job
  std::string jobId;    //!< the back end's id (the spool file's path, or the CUPS job number)
};

//! A job handed over in steps: started (the job opens on its printer),
//! written any number of times, closed (the job ends and the printer takes
//! it). A job destroyed before Close is abandoned: the printer gets nothing of
//! it. After Close, printed or not, the job is over.
class JobWriter {
 public:
  virtual ~JobWriter() = default;
  //! Adds bytes to the job. Throws EPrinterError (also after Close).
  virtual void Write(const std::string& bytes) = 0;
  //! Adds UTF-8 text converted to Windows-1252, as SendText does.
  void WriteText(const std::string& text);
  //! Ends the job and hands it to the printer. Throws EPrinterError when the
  //! printer does not take it (nothing is printed then) or the job is already over.
  virtual PrintJobResult Close() = 0;
};

//! A place print jobs go to. Implementations report failures as EPrinterError.
class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  //! The back end's name for messages ("spool", "cups").
  virtual std::string Name() const = 0;
  //! The installed printers, in the back end's order; empty when there are none.
  virtual std::vector<std::string> PrinterNames() = 0;
  //! The default printer, or "" when there is none.
  virtual std::string DefaultPrinter() = 0;
  //! Sends job to printer (an exact name from PrinterNames).
  virtual PrintJobResult Submit(const std::string& printer, const PrintJob& job) = 0;
  //! Starts a job on printer (an exact name from PrinterNames) whose bytes
  //! come in writes (format as in PrintJob). The default keeps the bytes and
  //! submits them as one job on Close, so only Close can fail.
  virtual std::unique_ptr<JobWriter> StartJob(const std::string& printer, const std::string& title,
                                              const std::string& format);
};

//! Spool folder back end: every subfolder of folder is a printer; a job lands
//! as one new file <folder>/<printer>/<number>-<title>.prn (.pdf for a PDF
//! job) holding exactly the bytes sent, repeated once per copy. A job is
//! written under a temporary name in the printer's folder from its start and
//! linked to its final name when it closes; an abandoned job leaves nothing. The default
//! printer is the one named by PATCHES_PRINTER_DEFAULT when that subfolder
//! exists, else the first printer in name order.
std::unique_ptr<PrinterBackend> MakeSpoolBackend(const std::string& folder);

//! CUPS back end (the local server, or the one CUPS_SERVER names).
std::unique_ptr<PrinterBackend> MakeCupsBackend();

//! The back end in force: the one installed with SetPrinterBackend; else the
//! spool folder when PATCHES_PRINTER_SPOOL is set; else CUPS.
PrinterBackend& CurrentPrinterBackend();
//! Installs backend (nullptr restores the choice by setting). The caller keeps ownership.
void SetPrinterBackend(PrinterBackend* backend);

//! Names of the installed printers; empty when none (or the server does not answer).
std::vector<std::string> PrinterList();
//! The default printer, or "" when there is none.
std::string DefaultPrinter();
//! The printer jobs go to when no name is given: the one chosen with
//! SetCurrentPrinter while it is still installed, else the default.
std::string CurrentPrinter();
//! Chooses the current printer; a name not installed leaves the choice unchanged and returns false.
bool SetCurrentPrinter(const std::string& name);
//! printer when a printer has exactly that name, else CurrentPrinter().
//! Throws EPrinterError when there is no printer at all.
std::string ResolvePrinter(const std::string& printer);

//! Sends job to the printer named printer (see ResolvePrinter).
//! Throws EPrinterError when there is no printer or the back end fails; nothing is sent then.
PrintJobResult SendJob(const std::string& printer, const PrintJob& job);
//! Sends bytes unchanged to the printer named printer (see ResolvePrinter).
//! Throws EPrinterError when there is no printer or the back end fails; nothing is sent then.
PrintJobResult SendRaw(const std::string& printer, const std::string& bytes, const std::string& title = "",
                       int copies = 1);
//! Sends UTF-8 text converted to Windows-1252 (characters it lacks become '?'), as printers take it.
PrintJobResult SendText(const std::string& printer, const std::string& text, const std::string& title = "",
                        int copies = 1);
//! Starts a job in steps on the printer named printer (see ResolvePrinter).
//! Throws EPrinterError when there is no printer or the back end cannot start the job.
std::unique_ptr<JobWriter> StartJob(const std::string& printer, const std::string& title = "",
                                    const std::string& format = "");

}  // namespace print
