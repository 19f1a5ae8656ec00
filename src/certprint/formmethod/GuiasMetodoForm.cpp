// The form-method guides, written once and driven by a member's row: the
// reference consignee and destination from the first row, the stamp of the
// entry lots, the product rows with their page breaks (the form's block, a
// new page, no continuation note), the closing line and the memo lines
// (FechamentoMemo), and the form's block at the end. The Nerbasco guide has
// no page break, prints its block once at the end, and adds the first row's
// order observation to the memo for the time of the print.
#include "certprint/CertificadoComum.h"
#include "certprint/FechamentoMemo.h"
#include "certprint/formmethod/BlocosDadosFormulario.h"
#include "certprint/formmethod/LayoutsMetodoForm.h"
#include "platform/core/Format.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "services/U_KAVRO.h"

namespace {

using namespace certificado;

//! Where the reference consignee comes from.
enum class Consignatario {
  DaColuna,          //!< CONSIGNATARIO of the first row
  EdicaoComoDigitada,  //!< edit_consignatario as typed when not blank, else the column
  EdicaoAparada,       //!< edit_consignatario trimmed when not blank, else the column
};

//! Which of the form's block routines a guide prints.
enum class Bloco {
  GuiaOuCurto,   //!< ImprimeDadosGuia, or ImprimeDadosGuiaCurto (IMPRIME_DADOS_CERTIFICADO 1, SOMA_FRETE_NOTA 0)
  Guia2OuCurto,  //!< the same with ImprimeDadosGuia2
  Curto2NoFim,   //!< ImprimeDadosGuiaCurto2, at the end only
};

struct GuiaMetodoForm {
  GeometriaItens geometria;
  FechamentoMemo fechamento;
  Consignatario consignatario = Consignatario::DaColuna;
  Bloco bloco = Bloco::GuiaOuCurto;
  bool estendeMemo = false;  //!< the first row's order observation joins the memo for the print
};

//! No page break: more rows than a page could ever hold.
constexpr int kSemLimite = 1000000;

const GuiaMetodoForm kQuibra{
    .geometria = {.primeiraLinha = 11,
                  .itensPorPagina = 12,
                  .colunaDescricao = 10,
                  .colunaPeso = 68,
                  .colunaQuantidade = 92,
                  .colunaNatureza = 108},
    .fechamento = {.colunaFechamento = 8, .larguraFechamento = 73, .colunaMemo = 6, .limiteFechamento = 12},
};

const GuiaMetodoForm kSorvela{
    .geometria = {.primeiraLinha = 13,
                  .itensPorPagina = 9,
                  .colunaDescricao = 10,
                  .colunaPeso = 71,
                  .colunaQuantidade = 92,
                  .colunaNatureza = 108},
    .fechamento = {.colunaFechamento = 8, .larguraFechamento = 73, .colunaMemo = 6, .limiteFechamento = 9},
    .consignatario = Consignatario::EdicaoComoDigitada,
    .bloco = Bloco::Guia2OuCurto,
};

const GuiaMetodoForm kNerbasco{
    .geometria = {.primeiraLinha = 15,
                  .itensPorPagina = kSemLimite,
                  .colunaDescricao = 7,
                  .colunaPeso = 80,
                  .colunaQuantidade = 101,
                  .colunaNatureza = 117},
    .fechamento = {.colunaFechamento = 6, .larguraFechamento = 73, .colunaMemo = 6, .limiteFechamento = 9},
    .consignatario = Consignatario::EdicaoAparada,
    .bloco = Bloco::Curto2NoFim,
    .estendeMemo = true,
};

//! Sets the memo back to its former text joined into one line when the print
//! ends, also when it raises, so a failed print leaves no extended memo.
class MemoRestaurado {
 public:
  explicit MemoRestaurado(ui::Memo& memo) : memo_(memo), guardado_(JuntaLinhas(memo.Text())) {}
  ~MemoRestaurado() {
    core::InCleanup([&] { memo_.SetText(JuntaLinhas(guardado_)); });
  }
  MemoRestaurado(const MemoRestaurado&) = delete;
  MemoRestaurado& operator=(const MemoRestaurado&) = delete;

 private:
  ui::Memo& memo_;
  std::string guardado_;
};

class GuiaImpressa {
 public:
  GuiaImpressa(TF_CertificadoInspecao*& form, const GuiaMetodoForm& guia)
      : guia_(guia), impressao_(&form, guia.geometria, [this](ImpressaoCertificado& i, Quebra) {
          QuebraSemContinua(i, [this] { ImprimeBloco(); });
        }) {}

  void Imprime() {
    const ValoresReferencia referencia = Referencia();
    std::optional<MemoRestaurado> memo;
    if (guia_.estendeMemo) {
      memo.emplace(*impressao_.Form().Memo1);
      EstendeMemo();
    }
    impressao_.MarcaDocumentoLotes();
    impressao_.ImprimeLinhas(referencia);
    ImprimeFechamentoEMemo(impressao_, impressao_.Form().Memo1->WrappedLines(), guia_.fechamento);
    if (guia_.bloco == Bloco::Curto2NoFim)
      ImprimeDadosGuiaCurto2(impressao_.Form());
    else
      ImprimeBloco();
    impressao_.Conclui();
  }

 private:
  ValoresReferencia Referencia() {
    TF_CertificadoInspecao& form = impressao_.Form();
    form.Relatorio().First();
    ValoresReferencia referencia;
    const auto edicao = Sobreposicao(*form.edit_consignatario);
    if (guia_.consignatario == Consignatario::DaColuna || !edicao)
      referencia.consignatario = Coluna(form, "CONSIGNATARIO");
    else
      referencia.consignatario = guia_.consignatario == Consignatario::EdicaoAparada ? core::Trim(*edicao) : *edicao;
    referencia.destino = Coluna(form, "DESTINO");
    return referencia;
  }

  //! The first row's order observation after the memo's text, for the print.
  void EstendeMemo() {
    TF_CertificadoInspecao& form = impressao_.Form();
    const std::string observacao = core::Trim(Coluna(form, "OBSERVACAO_CERTIFICADO"));
    if (observacao.empty()) return;
    form.Memo1->SetText(core::Trim(core::Trim(form.Memo1->Text()) + " " + observacao));
  }

  //! The full block, or the short one when the company prints the
  //! certificate's data without adding the freight (both read as numbers, null 0).
  void ImprimeBloco() {
    TF_CertificadoInspecao& form = impressao_.Form();
    data::Query& parametros = *form.Q_Verifica_Imprime_Dados;
    const bool curto = parametros.FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1 &&
                       parametros.FieldByName("SOMA_FRETE_NOTA").AsFloat() == 0;
    if (curto)
      ImprimeDadosGuiaCurto(form);
    else if (guia_.bloco == Bloco::Guia2OuCurto)
      ImprimeDadosGuia2(form);
    else
      ImprimeDadosGuia(form);
  }

  const GuiaMetodoForm& guia_;
  ImpressaoCertificado impressao_;
};

}  // namespace

void ImpressaoGuiaTransitoQuibra(TF_CertificadoInspecao*& form) { GuiaImpressa(form, kQuibra).Imprime(); }
void ImpressaoGuiaTransitoSorvela(TF_CertificadoInspecao*& form) { GuiaImpressa(form, kSorvela).Imprime(); }
void ImpressaoGuiaTransitoNerbasco(TF_CertificadoInspecao*& form) { GuiaImpressa(form, kNerbasco).Imprime(); }
