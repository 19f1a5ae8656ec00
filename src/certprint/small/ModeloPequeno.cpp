/*
 * Turns a member's row into a printed document. Imprime runs the edible check, picks a page shape
 * and builds one ImpressaoPequena, which must fix its reference values before it prints. The
 * running print impressao_ holds the current line and the sums; it calls back into FechaPagina at
 * each page break, so the same data block serves the breaks and the end. Blocks may move the
 * current line, and the break code reads it after them.
 */
#include "certprint/small/ModeloPequeno.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"
#include "services/U_KAVRO.h"

namespace certificado::pequeno {

namespace {

// Returns a reference into membro, which therefore has to outlive the print. Only a result of
// exactly 1 counts as edible; a member without a check arrives here with 1.
const Pagina& Escolhe(const Membro& membro, const TF_CertificadoInspecao& form, int comestivel) {
  switch (membro.escolha) {
    case Escolha::ModeloGuia:
      return form.modeloGuia != 0 ? membro.alternativa : membro.pagina;
    case Escolha::Comestivel:
      return comestivel == 1 ? membro.pagina : membro.alternativa;
    case Escolha::Unica:
      break;
  }
  return membro.pagina;
}

}  // namespace

// The width cuts only the override: with 34, a name of 40 characters keeps its first 34.
// "DIVERSOS" and the reference consignee pass uncut.
std::string ConsignatarioBloco(TF_CertificadoInspecao& form, const std::string& referencia, int largura) {
  if (auto s = Preenchida(*form.edit_consignatario)) return largura > 0 ? core::Copy(*s, 1, largura) : *s;
  return form.imprimeDiversos ? "DIVERSOS" : referencia;
}

// The break callback captures this, so the object must stay where it was built. It must not run
// during construction either, because referencia_ is initialized after impressao_.
ImpressaoPequena::ImpressaoPequena(TF_CertificadoInspecao*& form, const Membro& membro, const Pagina& pagina)
    : membro_(membro),
      pagina_(pagina),
      impressao_(&form, pagina.geometria, [this](ImpressaoCertificado&, Quebra onde) { FechaPagina(onde); }) {}

void ImpressaoPequena::FixaReferencias() {
  referencia_ = LeValoresReferencia(Form(), membro_.sobreposicao);
  if (membro_.larguraConsignatario > 0)
    referencia_.consignatario = core::Copy(referencia_.consignatario, 1, membro_.larguraConsignatario);
}

// The stamp comes first and Conclui last. The observation may itself break pages, so the final
// data block has to wait until it is done.
void ImpressaoPequena::Imprime() {
  impressao_.MarcaDocumentoLotes(membro_.etiquetaMarcacao);
  if (membro_.validade)
    impressao_.ImprimeLinhas(referencia_, [this](ImpressaoCertificado&) { ImprimeValidade(); });
  else
    impressao_.ImprimeLinhas(referencia_);
  ImprimeObservacao();
  ImprimeDados();
  impressao_.Conclui();
}

void ImpressaoPequena::ImprimeDados() {
  if (pagina_.blocoProprio)
    pagina_.blocoProprio(*this);
  else
    ImprimeBlocoTabela(pagina_.bloco);
}

void ImpressaoPequena::FechaPagina(Quebra onde) {
  const auto bloco = [this] { ImprimeDados(); };
  switch (pagina_.continuacao) {
    case Continuacao::Nenhuma:
      QuebraSemContinua(impressao_, bloco);
      return;
    case Continuacao::LinhaAtual:
      bloco();
      impressao_.FechaPaginaPadrao([] {}, impressao_.linha, pagina_.colunaContinuacao);
      return;
    case Continuacao::UltimaLinhaImpressa:
      bloco();
      impressao_.FechaPaginaPadrao([] {}, onde == Quebra::AntesDaLinha ? impressao_.linha - 1 : impressao_.linha,
                                   pagina_.colunaContinuacao);
      return;
  }
}

// An empty text or an unticked box returns before the line advances. Otherwise "*" fills up to the
// slice width: 30 characters in 150 get 120 of them.
void ImpressaoPequena::ImprimeValidade() {
  TF_CertificadoInspecao& form = Form();
  const std::string validade = core::Trim(Coluna(form, "producao_validade_produto"));
  if (validade.empty() || !form.CheckBox1->Checked()) return;
  const GeometriaItens& g = impressao_.Geometria();
  ++impressao_.linha;
  impressao_.Imp(impressao_.linha, g.colunaDescricao,
                 validade + Replicar(U'*', g.larguraFatia - core::Length(validade)));
}

void ImpressaoPequena::ImprimeObservacao() {
  TF_CertificadoInspecao& form = Form();
  switch (membro_.observacao) {
    case Observacao::LinhasMemo:
      ImprimeFechamentoEMemo(impressao_, form.Memo1->WrappedLines(), membro_.fechamento);
      return;  // no fill lines after the memo
    case Observacao::SemBrancos:
      impressao_.ImprimeObservacao({form.edObsGeral->Text(), form.Memo1->Text(), form.DBMemo1->Text()});
      break;
    case Observacao::ComBrancos:
      // An empty text in the middle still leaves both blanks, so "A", "" and "B" are handed on
      // with two blanks between them.
      impressao_.ImprimeObservacao({core::Trim(form.edObsGeral->Text()) + " " + core::Trim(form.Memo1->Text()) +
                                    " " + core::Trim(form.DBMemo1->Text())});
      break;
    case Observacao::SoMemo:
      impressao_.ImprimeObservacao({form.Memo1->Text()});
      break;
  }
  impressao_.PreencheAreaItens();
}

void ImpressaoPequena::ImprimeBlocoTabela(const BlocoDados& bloco) {
  TF_CertificadoInspecao& form = Form();
  const PosicoesBloco& em = bloco.em;
  const RegrasBloco& regras = bloco.regras;
  // When ticked, the form's edits win over both the report column and the reference value for
  // sender and shipper.
  const bool transferencia = form.CheckBox2->Checked();
  const auto imp = [this](const Posicao& p, const std::string& texto, int fonte = 64) {
    impressao_.Imp(p.linha, p.coluna, texto, fonte);
  };
  // Each item's value is read only when the block prints it.
  const auto item = [&](const Posicao& p, const std::function<std::string()>& texto, int fonte = 64) {
    if (p.linha > 0) imp(p, texto(), fonte);
  };

  item(em.notas, [&] { return Notas(form); });
  item(em.serie, [&] { return form.edSerie->Text(); });
  item(em.peso, [&] { return Peso(impressao_.somaPeso); });
  item(em.quantidade, [&] { return Quantidade(impressao_.somaQuantidade, 9, regras.formatoQuantidade); });
  item(em.graus, [&] { return Temperatura(form); });
  item(em.pontoEmbarque, [&] { return Transferencia(form, *form.edtPontoEmbarque, "PONTO_EMBARQUE"); });
  item(em.remetente, [&] {
    if (transferencia) return form.edtRemetente->Text();
    return regras.remetenteDaColuna ? Coluna(form, "REMETENTE") : referencia_.remetente;
  });
  // A copy, since the table is constant: the Pelvo Alimentos guide prints the brand at column 30
  // instead of 34.
  Posicao marca = em.marca;
  if (transferencia && em.colunaMarcaTransferencia > 0) marca.coluna = em.colunaMarcaTransferencia;
  item(marca, [&] { return Transferencia(form, *form.edtMarca, "MARCA"); });
  item(em.consignatario,
       [&] { return ConsignatarioBloco(form, referencia_.consignatario, regras.larguraConsignatario); });
  // The origin prints under a transfer, in blocks without the rule, or under the billing method,
  // which is asked only when the first two fail.
  if (em.origem.linha > 0 && (transferencia || !regras.origemSoMetodoC || MetodoC()))
    imp(em.origem, EstabelecimentoOrigem(form));
  item(em.embarcador, [&] {
    if (transferencia) return form.edtEmbarcador->Text();
    return regras.embarcadorDaColuna ? Coluna(form, "EMBARCADOR") : referencia_.embarcador;
  });
  switch (regras.transporte) {
    case Transporte::RodoviarioPlaca:
      item(em.transporte, [&] { return "RODOVIARIO - " + Coluna(form, "PLACA_VEICULO"); });
      break;
    case Transporte::MeioTransporte:
      item(em.transporte, [&] { return Coluna(form, "MEIO_TRANSPORTE"); });
      break;
    case Transporte::Rodoviario:
      item(em.transporte, [] { return std::string("RODOVIARIO"); });
      item(em.embarcadorTransporte, [&] { return referencia_.embarcador; });
      break;
  }
  item(em.destino, [&] { return Destino(form); });
  if (auto hora = HoraLacre(form); hora && em.horaLacre.linha > 0) imp(em.horaLacre, *hora);
  item(em.numeroLacre, [&] { return Coluna(form, "NUMERO_LACRE"); });
  if (regras.viasSempre || form.edVias->Value() > 0) item(em.vias, [&] { return Vias(form); });
  if (regras.cidade != Cidade::Nenhuma)
    item(em.cidade, [&] {
      // The comma is joined before the padding, so it counts within the 24 characters.
      return PreencheEsquerda(Coluna(form, "CIDADE") + (regras.cidade == Cidade::ColunaVirgula ? "," : ""), 24);
    }, 16);
  // DataPorExtenso takes a short-year flag, hence the negation of anoLongo.
  const PartesData data = DataPorExtenso(regras.dataDeHoje ? Hoje() : referencia_.emissao, !regras.anoLongo);
  item(em.dia, [&] { return data.dia; }, 16);
  item(em.mes, [&] { return data.mes; }, 16);
  item(em.ano, [&] { return data.ano; }, 16);
  if (regras.linhaFinal > 0) impressao_.linha = regras.linhaFinal;
}

// The check runs before the print object exists, so its abort leaves nothing begun.
void Imprime(TF_CertificadoInspecao*& form, const Membro& membro) {
  const int comestivel = membro.etiquetaComestivel != nullptr ? VerificaComestivel(membro.etiquetaComestivel) : 1;
  ImpressaoPequena impressao(form, membro, Escolhe(membro, *form, comestivel));
  impressao.FixaReferencias();
  impressao.Imprime();
}

}  // namespace certificado::pequeno
