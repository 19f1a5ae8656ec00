/*
 * Supplies the reference values and block texts of a medium member: ReferenciaDramen fills
 * imp.referencia, and the item rules return closures that read it only when a block prints, so it
 * must run before the first block.
 */
#include "certprint/medium/ReferenciasDramen.h"

#include "platform/core/Format.h"

namespace certificado::medio {

void ReferenciaDramen(Impressao& imp, const char* colunaEmbarcador) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.referencia.consignatario = SobreposicaoOuColuna(f, *f.edit_consignatario, "CONSIGNATARIO");
  imp.referencia.remetente = SobreposicaoOuColuna(f, *f.edit_remetente, "REMETENTE");
  imp.referencia.embarcador = SobreposicaoOuColuna(f, *f.edit_embarcador, colunaEmbarcador);
  imp.referencia.emissao = DataEmissaoDaLinha(f);
}

std::string ComSifEmpresa(const Contexto& c, const std::string& valor) {
  // A null SIF_EMPRESA reads as "", so "ABC" still prints as " - ABC".
  return c.Coluna("SIF_EMPRESA") + " - " + valor;
}

TextoItem RemetenteSifItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    // The sender stays fixed for the print, while the prefix follows the row current when the
    // block prints.
    return ComSifEmpresa(c, c.impressao.referencia.remetente);
  };
}

TextoItem EmbarcadorSifItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    return ComSifEmpresa(c, c.impressao.referencia.embarcador);
  };
}

TextoItem MarcaSifItem() {
  // With preenchido left false, a checked CheckBox2 wins even when edtMarca is empty.
  return Transferido(&TF_CertificadoInspecao::edtMarca, [](const Contexto& c) -> std::optional<std::string> {
    return c.Coluna("NOME_FANTASIA") + " - S.I.F.: " + c.Coluna("SIF_EMPRESA");
  });
}

TextoItem OrigemItem() {
  return Transferido(&TF_CertificadoInspecao::edtEstabelecimentoOrigem, ColunaItem("ESTABELECIMENTO_ORIGEM"));
}

std::string ObservacaoPedido(TF_CertificadoInspecao& form) {
  // Trimming after the join drops the joining blank when either part is empty.
  return core::Trim(TextoMemo(form) + " " + form.Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO").AsString());
}

}  // namespace certificado::medio
