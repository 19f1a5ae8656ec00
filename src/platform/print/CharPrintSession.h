// The report session that all character printer components of one owner share:
// at most one open report at a time, whichever of the owner's components
// opened it, and the last report that was closed (what was printed or
// previewed). The host reaches the open report's state, page count and pages
// from any of its components. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/print/CharPrintReport.h"
#include "platform/print/Printers.h"

namespace print {

class CharPrinter;

class CharPrintSession {
 public:
  //! The session of owner's components, created on first use; every call for
  //! the same live owner returns the same session. A null owner gets a session
  //! of its own each time.
  static std::shared_ptr<CharPrintSession> ForOwner(const void* owner);

  bool Open() const { return report_ != nullptr; }
  //! The open report, or nullptr.
  const CharPrintReport* Report() const { return report_.get(); }
  //! The report most recently ended by Fechar, or nullptr when none has been
  //! since the last Abrir (a report discarded by Abortar or a cancelled Setup
  //! leaves none).
  const CharPrintReport* LastReport() const { return last_.get(); }
  //! Where the last report's print job went; empty when it was previewed,
  //! had no pages, or was not printed.
  const std::optional<PrintJobResult>& LastJob() const { return lastJob_; }
  //! Number that changes with every Abrir; tells reports apart.
  std::uint64_t Serial() const { return serial_; }

 private:
  friend class CharPrinter;

  std::unique_ptr<CharPrintReport> report_;
  std::unique_ptr<CharPrintReport> last_;
  std::optional<PrintJobResult> lastJob_;
  const CharPrinter* opener_ = nullptr;  // the component that opened the open report
  int copies_ = 1;                       // chosen in Setup for the coming or open report
  std::uint64_t serial_ = 0;
};

}  // namespace print
