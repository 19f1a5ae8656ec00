// FechamentoMemo: how the guides that print their observation memo line by
// line end the item area: a closing line of "*" under the last product row,
// then every line of Memo1 as the memo shows it (wrapped at its width), six
// blanks in front, the first one, and the first one on each page the memo
// continues on, labelled "OBS : ". Shared by a small-template guide and the
// form-method guides; each gives its columns and its closing test.
// UI thread only.
#pragma once

#include <functional>

#include "certprint/CertificadoComum.h"
#include "platform/core/StringList.h"

namespace certificado {

struct FechamentoMemo {
  int colunaFechamento = 1;   //!< column of the closing line
  int larguraFechamento = 1;  //!< its number of "*"
  int colunaMemo = 6;         //!< column of "OBS : " and of the memo lines
  //! Without memo lines the closing line prints only while fewer rows than
  //! this stand on the page (a member without page breaks: in all).
  int limiteFechamento = 1;
};

//! A page break without continuation note: bloco(), NovaPagina, then the
//! first item line and running values of 0.
void QuebraSemContinua(ImpressaoCertificado& impressao, const std::function<void()>& bloco);

//! The closing line (when there are memo lines or the page has room: a full
//! page is first closed through the member's FechaPagina; nothing on a page
//! that starts empty), then the memo lines, a full page closed before each.
//! All in font 16.
void ImprimeFechamentoEMemo(ImpressaoCertificado& impressao, const core::StringList& linhasMemo,
                            const FechamentoMemo& regra);

}  // namespace certificado
