// The OrlostaNorte sanitary certificate: one certificate per invoice. The
// orders selected in DBGrid2 become key 0, the report query reads one row
// per invoice and product, and a new page starts at every invoice change
// with the block of the invoice that ends (its number, its totals). The rest
// is the Orlosta certificate's, with the row's sender and the company's name
// as shipper.
#include "certprint/medium/FormularioCertificado.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

namespace {

const Membro& OrlostaNorte() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioOrlostaNorte",
      .linhaProduto = kLinhaProdutoCertificado,
      .quebraPorNota = true,
      .bloco = BlocoCertificado({
          .colunaQuantidade = 96,
          .remetente = ColunaItem("REMETENTE"),
          .embarcador = [](const Contexto& c) -> std::optional<std::string> {
            return c.Form().Q_Empresa->FieldByName("NOME_EMPRESA").AsString();
          },
      }),
      .preparo = RelatorioPorNotaDosSelecionados,
      .referencia = [](Impressao& imp) { imp.referencia.consignatario = imp.Coluna("CONSIGNATARIO"); },
      .fechamento = FechamentoCertificado,
      .observacao = ObservacaoCertificado,
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoCertificadoSanitarioOrlostaNorte(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::OrlostaNorte());
}
