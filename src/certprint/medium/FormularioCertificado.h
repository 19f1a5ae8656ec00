// FormularioCertificado: the sanitary certificate form that the Orlosta,
// OrlostaNorte and Calvindo certificates print on (RDprint2, the item area
// of Membro's defaults: twelve product lines from line 11, "CONTINUA..." at
// column 124), and which the Calvindo guide's invoice-change block fills
// too. Its product-line columns, its data block on lines 24 to 34 (the items
// in which the members differ are named), and the closing line and
// observation slices of the members that print Memo1 on it. UI thread only.
#pragma once

#include <functional>

#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

//! The form's product line: description at 9, weight at 76, quantity at 97, kind at 110.
inline constexpr LinhaProduto kLinhaProdutoCertificado{
    .descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110};

//! The items of the form's data block in which the members differ.
struct ItensCertificado {
  TextoItem notas = NotaItem();             //!< line 24, column 22
  int colunaQuantidade = 97;                //!< the page's quantity on line 24
  TextoItem remetente = RemetenteItem();    //!< line 26, column 86
  TextoItem embarcador = EmbarcadorItem();  //!< line 28, column 86
  //! The date of line 34 (day at 76, month at 86, two-digit year at 126).
  std::function<core::TDateTime(const Contexto&)> data = DataHoje;
};

//! The form's data block: invoices, series, the page's weight and quantity
//! and the degrees on line 24; sender, consignee and shipper at column 86 of
//! lines 26 to 28; transport and destination on line 29; seal time and
//! number on line 30; copies on line 31; the date on line 34 in font 16.
Bloco BlocoCertificado(const ItensCertificado& itens);

//! The closing line of the form's item list: 73 '*' at column 9 in font 16
//! (LinhaFechamento, with the observation when Memo1 has lines).
void FechamentoCertificado(Impressao& imp);
//! Memo1's text in up to three slices of 126 characters at column 9 (ImprimeFatias).
void ObservacaoCertificado(Impressao& imp);

}  // namespace certificado::medio
