// CharPrinter: the character-cell report component a host form owns. It places
// texts at 1-based line and column positions of a page in the character grid
// of a matrix printer, and prints the report (through the printers layer) or
// previews it (through ui::Interaction) when it is closed. All components of
// one owner share one report session (CharPrintSession): a report opened on
// one of them receives the writes of all of them. UI thread only.
//
// Errors of the operations are the component's own messages, handed to OnErro
// when it is set and otherwise shown in an error message box; the operation
// then has no effect. A refused position is silent without OnErro.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/print/CharPrintSession.h"
#include "platform/print/CharPrintTypes.h"
#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"

namespace print {

struct TOpcoesPreview {
  bool Preview = false;  //!< Fechar previews instead of printing
};

class CharPrinter : public ui::Component {
 public:
  UI_CLASS_NAME("TRDprint")

  //! Joins the report session of owner's components (a session of its own without owner).
  explicit CharPrinter(ui::Component* owner = nullptr);
  ~CharPrinter() override;

  // Page settings, read when writing (width, default pitch) and when the
  // report is closed (the opening component's length, spacing and pitch).
  int TamanhoQteLinhas = 66;                        //!< page length in lines
  int TamanhoQteColunas = 80;                       //!< page width; text placed beyond it is dropped
  TTamanhoQteLPP TamanhoQteLPP = Seis;              //!< line spacing
  TFonteTamanhoPadrao FonteTamanhoPadrao = S10cpp;  //!< default pitch
  TOpcoesPreview OpcoesPreview;
  //! True: the job goes to the printer chosen in Setup (else the current
  //! printer); false: to the printer named by PortaComunicacao.
  bool UsaGerenciadorImpr = true;
  std::string PortaComunicacao = "LPT1";
  TModeloImpressora Impressora = Epson;  //!< printer model: command set of the job
  std::string NomeImpressora;            //!< printer chosen in Setup ("" until then)

  //! Raised by NovaPagina once the new page is current; pagina is its 1-based number.
  std::function<void(CharPrinter& sender, int pagina)> OnNewPage;
  //! Receives the text of every error of this component's operations.
  std::function<void(const std::string& erro)> OnErro;

  //! Starts a report on this component with page 1 current. With a report
  //! already open on the session: "Erro #01 - (ABRIR) Relatório já foi
  //! aberto..." and the open report stays untouched.
  void Abrir();
  //! ImpF in the default style.
  bool Imp(int linha, int coluna, const std::string& texto, ui::Color cor = ui::clNone);
  //! Places texto at (linha, coluna) of the current page with the style set
  //! estilo (CharStyle bits; without a pitch bit the default pitch is added).
  //! Returns false and places nothing when no report is open ("Erro #06 -
  //! (IMP/IMPF) Relatório não foi aberto...") or the position is refused:
  //! line or column below 1 or from 1000 on, or a column beyond
  //! TamanhoQteColunas ("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d, Coluna %d",
  //! to OnErro only). The colour is accepted and ignored.
  bool ImpF(int linha, int coluna, const std::string& texto, int estilo, ui::Color cor = ui::clNone);
  //! Ends the current page and raises OnNewPage on the new one. Without an
  //! open report: "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...".
  void NovaPagina();
  //! Asks the Interaction for printer, copies and preview. OK keeps the
  //! printer and the preview choice on this component (the copies apply to
  //! the open or next report only) and returns true. Cancel discards the
  //! open report, so Fechar prints nothing, and returns false.
  bool Setup();
  //! Ends the open report: blank pages at its end are dropped, then it is
  //! previewed through the Interaction when OpcoesPreview.Preview is set,
  //! else printed (nothing is sent for a report without pages). The session
  //! is free for the next Abrir even when printing fails; a printer failure
  //! raises EPrinterError. Without an open report it does nothing.
  void Fechar();
  //! Discards the open report without printing; nothing when none is open.
  void Abortar();

  //! Whether the session has a report open.
  bool Aberto() const { return session_->Open(); }
  //! The 1-based current page of the open report, 0 when none is open.
  int PaginaAtual() const;
  CharPrintSession& Sessao() const { return *session_; }

 private:
  void Erro(const std::string& texto);
  CharPrintGeometry Geometria() const;

  std::shared_ptr<CharPrintSession> session_;
};

//! Discards the report of a component's session when a layout leaves before
//! closing it (an abort, an exception, nothing to print): at the end of the
//! scope that report, if still open, is dropped with Abortar. It guards the
//! report open when it is made, or, when none is open, the one the next
//! Abrir opens; any other report is left alone.
class CharPrintGuard {
 public:
  explicit CharPrintGuard(CharPrinter& printer);
  ~CharPrintGuard();
  CharPrintGuard(const CharPrintGuard&) = delete;
  CharPrintGuard& operator=(const CharPrintGuard&) = delete;
  //! Keeps the report open at the end of the scope.
  void Release() { released_ = true; }

 private:
  CharPrinter& printer_;
  std::uint64_t serial_;
  bool released_;
};

}  // namespace print
