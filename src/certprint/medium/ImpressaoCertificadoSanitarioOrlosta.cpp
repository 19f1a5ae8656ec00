// The Orlosta sanitary certificate: the medium template at its plainest. One
// document per load on RDprint2, twelve product lines a page from line 11,
// "CONTINUA..." beside the last product line of a full page, the closing
// line of asterisks, up to three observation slices of Memo1, and the data
// block on lines 24 to 34 with today's date. The VIZUDIVOR rule picks the
// sender and shipper.
#include "certprint/medium/FormularioCertificado.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

namespace {

const Membro& Orlosta() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioOrlosta",
      .linhaProduto = kLinhaProdutoCertificado,
      .bloco = BlocoCertificado({
          .notas = ColunaItem("NOTAS"),
          .remetente = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteItem()),
          .embarcador = Transferido(&TF_CertificadoInspecao::edtEmbarcador, EmbarcadorItem()),
      }),
      .referencia = ReferenciaDaLinha,
      .fechamento = FechamentoCertificado,
      .observacao = ObservacaoCertificado,
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoCertificadoSanitarioOrlosta(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Orlosta());
}
