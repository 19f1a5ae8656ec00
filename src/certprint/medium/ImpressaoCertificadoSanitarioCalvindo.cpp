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

//! Memo1 and the row's certificate observation, joined and trimmed.
std::string Juncao(Impressao& imp) {
  return core::Trim(TextoMemo(imp.Form()) + " " + imp.Coluna("OBSERVACAO_CERTIFICADO"));
}

//! The observation text from the current row: a row of asterisks, "Obs:" and the join.
std::string Observacao(Impressao& imp) {
  return ReplicaTexto("*", kLargura) + "Obs:" + Juncao(imp);
}

void Referencia(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.observacao = Observacao(imp);
  if (!Juncao(imp).empty()) imp.reserva = (core::Length(imp.observacao) + kLargura - 1) / kLargura;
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
  if (!Juncao(imp).empty() || imp.Usadas() >= imp.Definicao().itensPorPagina ||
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
