/*
 * Appends the current row's certificate observation to Memo1 and prints the memo's shown lines
 * widened; the append has to come first for the observation to be among those lines.
 */
#include "certprint/medium/GuiasMedias.h"

#include "platform/core/Format.h"
#include "receiving/Rotinas_Recebimento.h"

namespace certificado::medio {

void MemoComObservacao(Impressao& imp) {
  const std::string observacao = imp.Coluna("OBSERVACAO_CERTIFICADO");
  if (core::Trim(observacao).empty()) return;
  TF_CertificadoInspecao& f = imp.Form();
  // The column goes in untrimmed, so "A " and " B " give "A  B" with two blanks; with an empty
  // memo the outer Trim drops the joining blank.
  f.Memo1->SetText(core::Trim(core::Trim(TextoMemo(f)) + " " + observacao));
}

void LinhasJustificadas(Impressao& imp, int colunaObs, int colunaTexto, int fonte, int largura) {
  LinhasMemo(imp, colunaObs, fonte, colunaTexto, fonte,
             [largura](const std::string& linha) { return Justifica(linha, largura); });
}

}  // namespace certificado::medio
