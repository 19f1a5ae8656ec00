/*
 * Prints a closing line of asterisks and then the memo lines, turning the page when its item lines
 * run out.
 */
#include "certprint/FechamentoMemo.h"

#include "services/Rotinas.h"

namespace certificado {

void QuebraSemContinua(ImpressaoCertificado& impressao, const std::function<void()>& bloco) {
  // Must run before NovaPagina and the resets, while the filled page and its sums are still
  // current.
  bloco();
  impressao.Impressora().NovaPagina();
  impressao.linha = impressao.Geometria().primeiraLinha;
  impressao.somaQuantidade = 0;
  impressao.somaPeso = 0;
}

void ImprimeFechamentoEMemo(ImpressaoCertificado& impressao, const core::StringList& linhasMemo,
                            const FechamentoMemo& regra) {
  const int primeira = impressao.Geometria().primeiraLinha;
  if (linhasMemo.Count() > 0 || impressao.linha - primeira < regra.limiteFechamento) {
    if (impressao.PaginaCheia()) impressao.FechaPaginaCheia(Quebra::AntesDaObservacao);
    // A page just started gets no asterisk line.
    if (impressao.linha != primeira) {
      impressao.Imp(impressao.linha, regra.colunaFechamento, Replicar(U'*', regra.larguraFechamento), 16);
      ++impressao.linha;
    }
  }
  for (int k = 0; k < linhasMemo.Count(); ++k) {
    if (impressao.PaginaCheia()) impressao.FechaPaginaCheia(Quebra::AntesDaObservacao);
    // The label is six characters wide, like the blanks below, so memo text aligns; it is repeated
    // on each new page.
    if (k == 0 || impressao.linha == primeira) impressao.Imp(impressao.linha, regra.colunaMemo, "OBS : ", 16);
    impressao.Imp(impressao.linha, regra.colunaMemo, Replicar(U' ', 6) + linhasMemo[k], 16);
    ++impressao.linha;
  }
}

}  // namespace certificado
