/*
 * Turns the calls of a layout into one shared report and, on closing, into a preview or a print
 * job. Components with the same owner hold the same session, so one may open the report, another
 * write on it and a third close it. Abrir creates the report, ImpF and NovaPagina fill it, and
 * Fechar moves it into the session's last report before handing it on. Setup may come before or
 * after Abrir, because the chosen copies wait in the session until a report is closed or
 * discarded.
 */
#include "platform/print/CharPrinter.h"

#include <map>
#include <utility>

#include "platform/print/CharPrintJob.h"
#include "platform/ui/Interaction.h"

namespace print {

std::shared_ptr<CharPrintSession> CharPrintSession::ForOwner(const void* owner) {
  if (owner == nullptr) return std::make_shared<CharPrintSession>();
  // Weak entries: a session lives as long as one of its components does, so
  // an owner freed and another made at the same address starts afresh.
  // Never destroyed: components freed with the application at unload still look it up.
  static auto& sessions = *new std::map<const void*, std::weak_ptr<CharPrintSession>>;
  // Expired entries are swept on each lookup with an owner, so the map does not grow with every
  // owner that ever lived.
  for (auto it = sessions.begin(); it != sessions.end();) {
    it = it->second.expired() ? sessions.erase(it) : std::next(it);
  }
  std::weak_ptr<CharPrintSession>& entry = sessions[owner];
  std::shared_ptr<CharPrintSession> session = entry.lock();
  if (!session) {
    session = std::make_shared<CharPrintSession>();
    entry = session;
  }
  return session;
}

CharPrinter::CharPrinter(ui::Component* owner)
    : ui::Component(owner), session_(CharPrintSession::ForOwner(owner)) {}

// Siblings can keep the session alive after this component is gone, so the opener pointer must not
// be left pointing here. Fechar then falls back to the geometry of the component being closed.
CharPrinter::~CharPrinter() {
  if (session_->opener_ == this) session_->opener_ = nullptr;
}

void CharPrinter::Erro(const std::string& texto) {
  if (OnErro) {
    OnErro(texto);
    return;
  }
  ui::MessageRequest box;
  box.type = ui::MsgType::Error;
  box.text = texto;
  box.buttons = {ui::MsgButton::OK};
  ui::CurrentInteraction().MessageBox(box);
}

CharPrintGeometry CharPrinter::Geometria() const {
  CharPrintGeometry g;
  g.lines = TamanhoQteLinhas;
  g.columns = TamanhoQteColunas;
  g.linesPerInch = LinesPerInch(TamanhoQteLPP);
  g.charsPerInch = CharsPerInch(FonteTamanhoPadrao);
  return g;
}

int CharPrinter::PaginaAtual() const {
  return session_->report_ ? session_->report_->CurrentPage() : 0;
}

void CharPrinter::Abrir() {
  if (session_->Open()) {
    Erro("Erro #01 - (ABRIR) Relatório já foi aberto...");
    return;
  }
  session_->report_ = std::make_unique<CharPrintReport>(Name());
  session_->report_->SetGeometry(Geometria());
  session_->opener_ = this;
  session_->last_.reset();
  session_->lastJob_.reset();
  ++session_->serial_;
}

bool CharPrinter::Imp(int linha, int coluna, const std::string& texto, ui::Color cor) {
  return ImpF(linha, coluna, texto, 0, cor);
}

bool CharPrinter::ImpF(int linha, int coluna, const std::string& texto, int estilo, ui::Color /*cor*/) {
  if (!session_->Open()) {
    Erro("Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
    return false;
  }
  // Lines and columns run from 1 to 999, and the column must also lie within this component's
  // width: at 80 columns, 80 is accepted and 81 refused. Only the start of the text is checked,
  // not where it ends.
  if (linha < 1 || linha >= 1000 || coluna < 1 || coluna >= 1000 || coluna > TamanhoQteColunas) {
    // A refused position is reported only to a handler the host has set.
    if (OnErro)
      OnErro("Erro #09 - (POSIÇÃO INVÁLIDA) Linha " + std::to_string(linha) + ", Coluna " +
             std::to_string(coluna));
    return false;
  }
  // The pitch added is this component's, not the opener's. Negrito (1) with S05cpp becomes 1 | 16
  // | 8 = 25, while Negrito | Comp17 (65) already names a pitch and stays as it is.
  if ((estilo & kPitchBits) == 0) estilo |= PitchStyle(FonteTamanhoPadrao);
  session_->report_->Put(Name(), linha, coluna, texto, estilo);
  return true;
}

void CharPrinter::NovaPagina() {
  if (!session_->Open()) {
    Erro("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");
    return;
  }
  session_->report_->NewPage();
  if (OnNewPage) OnNewPage(*this, session_->report_->CurrentPage());
}

bool CharPrinter::Setup() {
  ui::PrinterSetupRequest request;
  request.printers = PrinterList();
  request.printer = NomeImpressora.empty() ? CurrentPrinter() : NomeImpressora;
  request.copies = session_->copies_;
  request.preview = OpcoesPreview.Preview;
  if (!ui::CurrentInteraction().PrinterSetup(request)) {
    Abortar();
    return false;
  }
  NomeImpressora = request.printer;
  OpcoesPreview.Preview = request.preview;
  session_->copies_ = request.copies < 1 ? 1 : request.copies;
  return true;
}

void CharPrinter::Fechar() {
  if (!session_->Open()) return;
  // Only the page geometry comes from the opener; the preview choice, the printer and its model
  // are those of the component being closed.
  const CharPrinter* opener = session_->opener_ ? session_->opener_ : this;
  // The report leaves the session before anything is previewed or sent, so an exception from
  // either still finds the session closed and its copies back at 1.
  std::unique_ptr<CharPrintReport> report = std::move(session_->report_);
  report->SetGeometry(opener->Geometria());
  report->DropTrailingBlankPages();
  const int copies = session_->copies_;
  session_->copies_ = 1;
  session_->opener_ = nullptr;
  session_->last_ = std::move(report);
  const CharPrintReport& done = *session_->last_;
  if (OpcoesPreview.Preview) {
    ui::CurrentInteraction().Preview(done);
    return;
  }
  if (done.PageCount() == 0) return;
  const std::string printer = UsaGerenciadorImpr ? NomeImpressora : PortaComunicacao;
  session_->lastJob_ = SendRaw(printer, CharPrintJobBytes(done, Impressora), done.Title(), copies);
}

void CharPrinter::Abortar() {
  session_->report_.reset();
  session_->opener_ = nullptr;
  session_->copies_ = 1;
}

// With no report open the guard stores the coming number, since Abrir raises the serial by one: at
// serial 4 it stores 5 and so covers the next report.
CharPrintGuard::CharPrintGuard(CharPrinter& printer)
    : printer_(printer),
      serial_(printer.Sessao().Open() ? printer.Sessao().Serial() : printer.Sessao().Serial() + 1),
      released_(false) {}

CharPrintGuard::~CharPrintGuard() {
  if (!released_ && printer_.Sessao().Open() && printer_.Sessao().Serial() == serial_) printer_.Abortar();
}

}  // namespace print
