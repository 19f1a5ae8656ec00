// Printers: the list of installed printers, the default and current printer,
// and print jobs of text or raw bytes sent to a printer chosen by exact name.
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
};

//! Spool folder back end: every subfolder of folder is a printer; a job lands
//! as one new file <folder>/<printer>/<number>-<title>.prn (.pdf for a PDF
//! job) holding exactly the bytes sent, repeated once per copy (written to a temporary name first, then renamed). The default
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

}  // namespace print
