// The Sorvela sanitary certificate: ten rows a page from line 12, every
// column ten to the left under the billing method "METODO_C" (read once),
// "FINALIZADO   " after a print of ten rows or more, a separator of "*" and
// up to three slices of 126 characters of the memo's text, and the form's
// ImprimeCertificadoBloco at every page break and at the end.
#include "certprint/CertificadoComum.h"
#include "certprint/formmethod/BlocosDadosFormulario.h"
#include "certprint/formmethod/LayoutsMetodoForm.h"
#include "certprint/full/ModeloCompleto.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"

namespace {

using namespace certificado;

constexpr int kLarguraFatia = 126;
//! The memo's slices start at these characters; a slice prints when the
//! trimmed text reaches its first character.
constexpr int kInicioFatias[] = {1, 127, 253};

class CertificadoSorvela {
 public:
  explicit CertificadoSorvela(TF_CertificadoInspecao*& form)
      : desloca_(MetodoC() ? -10 : 0),
        impressao_(&form, Geometria(desloca_), [this](ImpressaoCertificado& i, Quebra) {
          i.FechaPaginaPadrao([&i] { ImprimeCertificadoBloco(i.Form()); }, ultimaLinha_, 140 + desloca_);
        }) {}

  void Imprime() {
    const ValoresReferencia referencia = LeValoresReferencia(impressao_.Form(), false);
    impressao_.MarcaDocumentoLotes("/*PRG# 6111*/");
    impressao_.ImprimeLinhas(referencia, [this](ImpressaoCertificado& i) {
      ultimaLinha_ = i.linha;
      ++linhas_;
    });
    if (linhas_ >= 10) impressao_.Imp(ultimaLinha_, 140 + desloca_, "FINALIZADO   ");
    ImprimeSeparador();
    ImprimeObservacao();
    ImprimeCertificadoBloco(impressao_.Form());
    impressao_.Conclui();
  }

 private:
  static GeometriaItens Geometria(int desloca) {
    return {.primeiraLinha = 12,
            .itensPorPagina = 10,
            .colunaDescricao = 20 + desloca,
            .colunaPeso = 98 + desloca,
            .colunaQuantidade = 117 + desloca,
            .colunaNatureza = 137 + desloca,
            .larguraQuantidade = 12};
  }

  void FechaSeCheia() {
    if (impressao_.PaginaCheia()) impressao_.FechaPaginaCheia(Quebra::AntesDaObservacao);
  }

  void ImprimeSeparador() {
    if (impressao_.Form().Memo1->Lines().Count() == 0 && impressao_.PaginaCheia()) return;
    FechaSeCheia();
    if (impressao_.linha == impressao_.Geometria().primeiraLinha) return;
    impressao_.Imp(impressao_.linha, 15 + desloca_, Replicar(U'*', 89), 16);
    ++impressao_.linha;
  }

  //! A slice prints when the trimmed text reaches its first character (the
  //! first only from two characters on), so a text of 253 characters keeps
  //! its last one.
  void ImprimeObservacao() {
    TF_CertificadoInspecao& form = impressao_.Form();
    const std::string texto = completo::TextoMemo(*form.Memo1);
    const int comprimento = core::Length(core::Trim(texto));
    FatiasTexto fatias(texto, kLarguraFatia);
    for (int inicio : kInicioFatias) {
      if (comprimento < std::max(inicio, 2)) break;
      FechaSeCheia();
      impressao_.Imp(impressao_.linha, 15 + desloca_, FatiaAparada(fatias));
      ++impressao_.linha;
    }
  }

  const int desloca_;
  int ultimaLinha_ = 0;  //!< the line of the last product row printed
  int linhas_ = 0;       //!< product rows printed
  ImpressaoCertificado impressao_;
};

}  // namespace

void ImpressaoCertificadoSanitarioSorvela(TF_CertificadoInspecao*& form) { CertificadoSorvela(form).Imprime(); }
