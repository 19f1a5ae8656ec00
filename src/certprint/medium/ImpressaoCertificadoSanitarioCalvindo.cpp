// The Calvindo sanitary certificate: one certificate per invoice, like
// OrlostaNorte's, on the host's key 0. Its observation (a row of asterisks,
// "Obs:", Memo1 and the order's certificate observation) takes the last item
// lines of a page it reserves, and again after each invoice's last item,
// through RDprint1; the rest of such a page fills with 'X'. The overrides of
// the form replace consignee, sender and shipper, and the emission date is
// the form's or the server's.
#include "certprint/medium/FormularioCertificado.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/Rotinas_Recebimento.h"
#include "services/U_KAVRO.h"

namespace certificado::medio {

namespace {

constexpr int kLargura = 126;

//! Appends to destino Memo1 and the row's certificate observation, joined
//! by a blank and trimmed as core::Trim trims. Memo1 keeps its text through
//! this print, so its text on entry is the one read; the memo may be long,
//! so the join is made in destino's buffer, with no copy of its own.
void AcrescentaJuncao(std::string& destino, Impressao& imp) {
  const std::string& memo = imp.MemoEntrada();
  const std::string coluna = imp.Coluna("OBSERVACAO_CERTIFICADO");
  const size_t inicio = destino.size();
  destino.reserve(inicio + memo.size() + 1 + coluna.size());
  destino += memo;
  destino += ' ';
  destino += coluna;
  const std::string_view aparada = core::TrimView(std::string_view(destino).substr(inicio));
  const size_t fim = static_cast<size_t>(aparada.data() - destino.data()) + aparada.size();
  destino.resize(fim);
  destino.erase(inicio, fim - aparada.size() - inicio);
}

//! Whether the join of Memo1 and the row's certificate observation is empty.
bool JuncaoVazia(Impressao& imp) {
  return core::TrimView(imp.MemoEntrada()).empty() &&
         core::TrimView(imp.Coluna("OBSERVACAO_CERTIFICADO")).empty();
}

//! The observation text from the current row: a row of asterisks, "Obs:" and the join.
std::string Observacao(Impressao& imp) {
  std::string observacao = ReplicaTexto("*", kLargura) + "Obs:";
  AcrescentaJuncao(observacao, imp);
  return observacao;
}

void Referencia(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.observacao = Observacao(imp);
  if (!JuncaoVazia(imp)) imp.reserva = (core::Length(imp.observacao) + kLargura - 1) / kLargura;
  imp.referencia.consignatario = SobreposicaoOuColuna(f, *f.edit_consignatario, "CONSIGNATARIO");
  RemetenteEmbarcadorSobrepostos(imp);
  imp.referencia.emissao = DataEmissao(f, GetDataServidor);
}

//! The reserved lines: after the item that reaches them, or after an
//! invoice's last item. Lines of 126 characters (the rest padded with 'X')
//! until the text is used up and the item area is full. A page that fills
//! while text remains is closed first, so no line reaches the data block;
//! the text goes on on the next page, which is not filled with 'X'.
void LinhasReservadas(Impressao& imp) {
  const int itens = imp.Definicao().itensPorPagina;
  if (imp.reserva == 0) return;
  if (imp.Usadas() != itens - imp.reserva &&
      imp.itensNota != imp.Relatorio().FieldByName("QTDE_ITEM_NOTA").AsInteger())
    return;
  FatiasTexto fatias(std::move(imp.observacao), kLargura);
  bool continuacao = false;
  while (fatias.Restam(2) || (imp.Usadas() < itens && !continuacao)) {
    if (imp.PaginaCheia()) {
      imp.FechaPagina(Local::QuebraObservacao);
      continuacao = true;
    }
    imp.Imp(imp.linha, 9, FatiaComX(fatias, kLargura), 64, 1);
    ++imp.linha;
  }
  imp.observacao = Observacao(imp);
}

void Fechamento(Impressao& imp) {
  if (!JuncaoVazia(imp) || imp.Usadas() >= imp.Definicao().itensPorPagina ||
      imp.linha == imp.Definicao().primeiraLinha)
    return;
  imp.Imp(imp.linha, 9, ReplicaTexto("*", kLargura), 64);
  ++imp.linha;
}

const Membro& Calvindo() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioCalvindo",
      .linhaProduto = kLinhaProdutoCertificado,
      .continua = LinhaContinua::Atual,
      .quebraPorNota = true,
      .bloco = BlocoCertificado({.data = Emissao}),
      .preparo = [](Impressao& imp) { TrocaRelatorio(imp.Form(), SqlPorNota(true)); },
      .referencia = Referencia,
      .aposItem = LinhasReservadas,
      .fechamento = Fechamento,
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoCertificadoSanitarioCalvindo(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Calvindo());
}
