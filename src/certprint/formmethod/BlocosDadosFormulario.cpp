/*
 * Prints the certificate form's data blocks for callers outside the form. Each public function
 * wraps the form in a short-lived BlocoDados and runs one of its three layouts, with a flag
 * choosing between the two variants of a guide. The layouts read the form's edits, totals and
 * queries and write through Imp to its RDprint1. The queries have to be open on the right row
 * first, except Q_SIF, which ListaSIF reopens itself. Positions match those of the form's own
 * blocks in U_CertificadoInspecao.cpp, so the two sets must be changed together to stay alike.
 */
#include "certprint/formmethod/BlocosDadosFormulario.h"

#include "certprint/CertificadoComum.h"
#include "hostforms/U_CertificadoInspecao.h"
#include "services/Rotinas.h"

namespace certificado {

namespace {

//! Restores colunaInicial when a data block leaves its S.I.F. list, also by an exception.
class ColunaGuardada {
 public:
  // Remembers the column found on entry; the destructor writes it back on normal exit and during
  // stack unwinding. Copying is disabled because a second guard would write the column back twice.
  explicit ColunaGuardada(int& coluna) : coluna_(coluna), salva_(coluna) {}
  ~ColunaGuardada() { coluna_ = salva_; }
  ColunaGuardada(const ColunaGuardada&) = delete;
  ColunaGuardada& operator=(const ColunaGuardada&) = delete;

 private:
  int& coluna_;
  int salva_;
};

//! One data block printed on the form's RDprint1 from its column origin.
class BlocoDados {
 public:
  // Keeps only a reference, so creating one costs nothing and the form must outlive it.
  explicit BlocoDados(TF_CertificadoInspecao& f) : form_(f) {}

  //! The guide block (segunda: the second guide block, lines lower from the transfer lines on).
  void Guia(bool segunda) {
    const bool metodoC = MetodoC();
    // Writes to the form: its totals hold the running sums from now on, for later blocks as well.
    // Under the other methods the totals are printed as the caller left them.
    if (metodoC) {
      form_.totalQuantidade = form_.somaQuantidade;
      form_.totalPeso = form_.somaPeso;
    }
    // l(line in ImprimeDadosGuia, line in ImprimeDadosGuia2).
    auto l = [segunda](int primeira, int segundaLinha) { return segunda ? segundaLinha : primeira; };
    Imp(23, 25, Notas(form_));
    Imp(23, segunda ? 49 : 55, form_.edSerie->Text());
    Imp(23, 71, Peso(form_.totalPeso));
    Imp(23, 92, Quantidade(form_.totalQuantidade));
    Imp(23, 107, Temperatura(form_));
    Imp(l(24, 26), 31, Transferencia(form_, *form_.edtPontoEmbarque, "PONTO_EMBARQUE"));
    Imp(l(24, 26), 95, Transferencia(form_, *form_.edtRemetente, "REMETENTE"));
    Imp(l(25, 27), 28, Transferencia(form_, *form_.edtMarca, "MARCA"));
    Imp(l(25, 27), 98, Consignatario(form_, form_.consignatarioAnterior));
    // Outside MetodoC the origin appears only with the transfer box checked.
    if (form_.CheckBox2->Checked() || metodoC) Imp(l(26, 28), 39, EstabelecimentoOrigem(form_));
    if (metodoC) {
      // The comma serves as separator after the origin text: codes 12 and 34 give ",12" at column
      // 52 and ",34" at column 57.
      ListaSIF(l(26, 28), 52, ",");
    } else {
      Imp(l(26, 28), segunda ? 52 : 45, "S.I.F.");
      ListaSIF(l(26, 28), segunda ? 58 : 50, " ");
    }
    Imp(l(26, 28), 97, Transferencia(form_, *form_.edtEmbarcador, "EMBARCADOR"));
    Imp(l(27, 29), 30, Coluna(form_, "MEIO_TRANSPORTE"));
    Imp(l(27, 29), 92, Destino(form_));
    Imp(l(28, 30), 96, Coluna(form_, "NUMERO_LACRE"));
    if (auto hora = HoraLacre(form_)) Imp(l(28, 31), 40, *hora);
    // The second guide is 2 lines lower under MetodoC (29 to 31) and 3 lines lower otherwise (29
    // to 32), so the shift cannot be replaced by one constant.
    Imp(metodoC ? l(29, 31) : l(29, 32), metodoC ? 80 : 75, Vias(form_));
    if (metodoC) {
      auto linhas = FatiasObservacaoPedido(form_);
      for (size_t i = 0; i < linhas.size(); ++i) Imp(l(30, 32) + static_cast<int>(i), 15, linhas[i]);
    }
    const PartesData hoje = DataPorExtenso(Hoje());
    const std::string cidade = PreencheEsquerda(Coluna(form_, "CIDADE"), 24);
    if (metodoC) {
      Imp(l(32, 34), segunda ? 45 : 25, cidade, 16);
      Imp(l(32, 34), segunda ? 90 : 77, hoje.dia, 16);
      Imp(l(32, 34), segunda ? 100 : 95, hoje.mes, 16);
      Imp(l(32, 34), segunda ? 130 : 126, hoje.ano, 16);
    } else {
      Imp(33, 45, cidade, 16);
      Imp(33, 86, hoje.dia, 16);
      Imp(33, 96, hoje.mes, 16);
      Imp(34, 125, hoje.ano, 16);
    }
  }


  //! The certificate block.
  void Certificado() {
    const bool metodoC = MetodoC();
    // The print switch is read where an item depends on it.
    auto idc = [this] {
      // The query's NVL makes a null switch 0, so only a stored 1 turns the company's data on.
      return form_.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
    };
    auto empresa = [this](const char* coluna) { return form_.Q_Empresa->FieldByName(coluna).AsString(); };
    if (metodoC) {
      form_.totalQuantidade = form_.somaQuantidade;
      form_.totalPeso = form_.somaPeso;
      Imp(22, 80, "Totais");
      Imp(22, 88, Peso(form_.totalPeso));
      Imp(22, 107, Quantidade(form_.totalQuantidade, 12));
      Imp(23, 25, Notas(form_));
      Imp(23, 75, form_.edSerie->Text());
      Imp(23, 129, Temperatura(form_));
      Imp(24, 5, form_.edObsGeral->Text(), 8);
      Imp(25, 28, Transferencia(form_, *form_.edtPontoEmbarque, "PONTO_EMBARQUE"));
      // The two senders come from different edits: edtRemetente for a transfer, printed even when
      // empty, and otherwise edit_remetente together with the REMETENTE column.
      Imp(25, 92,
          form_.CheckBox2->Checked() ? form_.edtRemetente->Text() : SobreposicaoOuColuna(form_, *form_.edit_remetente, "REMETENTE"));
      if (idc()) Imp(26, 37, empresa("CIDADE"));
      Imp(26, 27, form_.CheckBox2->Checked() ? form_.edtMarca->Text() : std::string("SORVELA"));
      Imp(26, 96, Consignatario(form_, form_.consignatarioAnterior));
      Imp(27, 36, Transferencia(form_, *form_.edtEstabelecimentoOrigem, "ESTABELECIMENTO_ORIGEM"));
      Imp(27, 93, Transferencia(form_, *form_.edtEmbarcador, "EMBARCADOR"));
      if (idc()) Imp(28, 47, "S.I.F. " + Coluna(form_, "SIF"));
      Imp(27, 52, "S.I.F.");
      ListaSIF(27, 58, " ");
      Imp(28, 27, Coluna(form_, "MEIO_TRANSPORTE"));
      Imp(28, 88, Destino(form_));
      auto linhas = FatiasObservacaoPedido(form_);
      for (size_t i = 0; i < linhas.size(); ++i) Imp(29 + static_cast<int>(i), 74, linhas[i]);
      if (auto hora = HoraLacre(form_)) Imp(29, 39, *hora);
      Imp(30, 20, Coluna(form_, "NUMERO_LACRE"));
      // A value of 0 leaves the line blank, whereas the guide layouts print Vias without a test.
      if (form_.edVias->Value() > 0) Imp(31, 93, Vias(form_));
    } else {
      Imp(23, 77, Peso(form_.totalPeso));
      Imp(23, 97, Quantidade(form_.totalQuantidade, 10));
      Imp(23, 30, Notas(form_));
      Imp(23, 60, form_.edSerie->Text());
      Imp(23, 113, Temperatura(form_));
      Imp(25, 15, form_.edObsGeral->Text(), 8);
      if (idc()) {
        Imp(26, 37, empresa("CIDADE"));
        Imp(26, 103, empresa("NOME_EMPRESA"));
      }
      Imp(27, 33, Transferencia(form_, *form_.edtMarca, "MARCA"));
      Imp(27, 103, Consignatario(form_, form_.consignatarioAnterior));
      if (idc()) {
        Imp(28, 47, "S.I.F. " + Coluna(form_, "SIF"));
        Imp(28, 103, empresa("NOME_EMPRESA"));
      }
      ListaSIF(28, 52, " ");
      if (idc())
        Imp(29, 39, "Rodoviário - " + Coluna(form_, "MEIO_TRANSPORTE"));
      else
        Imp(29, 35, Coluna(form_, "MEIO_TRANSPORTE"));
      Imp(29, 96, Destino(form_));
      if (auto hora = HoraLacre(form_)) Imp(30, 47, *hora);
      Imp(30, 100, Coluna(form_, "NUMERO_LACRE"));
      if (form_.edVias->Value() > 0) Imp(31, 87, Vias(form_));
    }
    // Kept in a variable because it decides two things below: whether the city is printed and,
    // under MetodoC, where the date goes.
    const bool comDados = idc();
    if (!comDados) Imp(metodoC ? 33 : 34, metodoC ? 71 : 55, empresa("CIDADE"), 16);
    // The emission date: the form's when given, else the current row's (read only then).
    const PartesData data = DataPorExtenso(DataEmissaoDaLinha(form_));
    // Three places for one date with equal gaps, 12 columns from day to month and 29 from month to
    // year. Moving one part means moving all three.
    if (!metodoC) {
      Imp(34, 94, data.dia, 16);
      Imp(34, 106, data.mes, 16);
      Imp(34, 135, data.ano, 16);
    } else if (comDados) {
      Imp(34, 84, data.dia, 16);
      Imp(34, 96, data.mes, 16);
      Imp(34, 125, data.ano, 16);
    } else {
      Imp(33, 109, data.dia, 16);
      Imp(33, 121, data.mes, 16);
      Imp(33, 150, data.ano, 16);
    }
  }

  //! The short guide block (curto2: the second one, lower and to the right).
  void GuiaCurto(bool curto2) {
    auto c = [curto2](int curto, int outro) { return curto2 ? outro : curto; };
    // Picks the first number for the short guide and the second for the lower one. There is no
    // MetodoC branch, so the totals must already be final.
    Imp(c(22, 27), c(25, 26), Notas(form_));
    Imp(c(22, 27), c(49, 53), form_.edSerie->Text());
    Imp(c(22, 27), c(71, 80), Peso(form_.totalPeso));
    Imp(c(22, 27), c(92, 101), Quantidade(form_.totalQuantidade));
    Imp(c(22, 27), c(107, 116), Temperatura(form_));
    Imp(c(25, 29), c(31, 40), Coluna(form_, "PONTO_EMBARQUE"));
    Imp(c(25, 29), c(95, 104), Coluna(form_, "REMETENTE"));
    // The first short guide has a fixed brand; only the second lets the transfer edit or the row
    // decide.
    Imp(c(26, 30), c(31, 40), curto2 ? Transferencia(form_, *form_.edtMarca, "MARCA") : std::string("SORVELA"));
    Imp(c(26, 30), c(95, 104), Consignatario(form_, form_.consignatarioAnterior));
    std::string origem = Coluna(form_, "ESTABELECIMENTO_ORIGEM");
    // Used only when the row's origin is empty: S.I.F. 123 gives "SORVELA - S.I.F 123" on the
    // first short guide.
    if (origem.empty()) origem = std::string(curto2 ? "" : "SORVELA") + " - S.I.F " + Coluna(form_, "SIF");
    Imp(c(28, 31), c(31, 40), origem);
    Imp(c(28, 31), c(95, 104), Coluna(form_, "EMBARCADOR"));
    Imp(c(29, 32), c(30, 39), Coluna(form_, "MEIO_TRANSPORTE"));
    Imp(c(29, 32), c(95, 104), Destino(form_));
    Imp(c(30, 33), c(40, 49), Coluna(form_, "HORA_LACRE"));
    if (auto hora = HoraLacre(form_)) Imp(c(31, 33), c(40, 49), *hora);
    Imp(c(31, 33), c(96, 105), Coluna(form_, "NUMERO_LACRE") + " / S.I.F " + Coluna(form_, "SIF"));
    Imp(c(33, 34), c(71, 89), Vias(form_));
    const PartesData hoje = DataPorExtenso(Hoje(), true);
    Imp(c(36, 40), c(48, 49), PreencheEsquerda(Coluna(form_, "CIDADE"), 24), 16);
    Imp(c(36, 40), c(92, 99), hoje.dia, 16);
    Imp(c(36, 40), c(104, 113), hoje.mes, 16);
    Imp(c(36, 40), c(134, 143), hoje.ano, 16);
  }

 private:
  //! Prints texto at (linha, colunaInicial + coluna) in font set fonte.
  void Imp(int linha, int coluna, const std::string& texto, int fonte = 64) {
    // Adds the form's origin to the column but takes the line as given. Items without a font use
    // 64; city and date pass 16 and the general remark passes 8.
    form_.RDprint1->ImpF(linha, form_.colunaInicial + coluna, texto, fonte, ui::clNone);
  }

  //! Prints prefixo + S.I.F. of each Q_SIF row from (linha, coluna), 5 columns apart.
  void ListaSIF(int linha, int coluna, const std::string& prefixo) {
    // Reopened so that the codes belong to the orders selected now. With no rows it returns before
    // the origin is touched.
    form_.Q_SIF->Close();
    form_.Q_SIF->Open();
    if (form_.Q_SIF->IsEmpty()) return;
    // Must exist before the loop: three codes move the origin by 15, and the items printed after
    // the list rely on the old value.
    ColunaGuardada guarda(form_.colunaInicial);
    for (form_.Q_SIF->First(); !form_.Q_SIF->Eof(); form_.Q_SIF->Next()) {
      Imp(linha, coluna, prefixo + form_.Q_SIF->FieldByName("SIF").AsString());
      form_.colunaInicial += 5;
    }
  }

  TF_CertificadoInspecao& form_;
};

}  // namespace

// The temporary lives until the end of the statement, long enough for the whole block. Its only
// lasting effects are the printed items, the reopened Q_SIF and, under MetodoC, the form's totals.
void ImprimeDadosGuia(TF_CertificadoInspecao& form) { BlocoDados(form).Guia(false); }

void ImprimeDadosGuia2(TF_CertificadoInspecao& form) { BlocoDados(form).Guia(true); }

void ImprimeCertificadoBloco(TF_CertificadoInspecao& form) { BlocoDados(form).Certificado(); }

// Unlike the three functions above, the short guides change neither the totals nor Q_SIF.
void ImprimeDadosGuiaCurto(TF_CertificadoInspecao& form) { BlocoDados(form).GuiaCurto(false); }

void ImprimeDadosGuiaCurto2(TF_CertificadoInspecao& form) { BlocoDados(form).GuiaCurto(true); }

}  // namespace certificado
