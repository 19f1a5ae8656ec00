// The members of the small template: one row each (page shapes, data-block
// positions and rules, observation, checks), and the two data blocks with
// rules of their own (the Quessal certificate's, which moves with the edible
// geometry, and the Quibra Cassilandia guide's, with its billing-method
// branches and S.I.F. list).
#include "certprint/small/LayoutsPequenos.h"
#include "certprint/small/ModeloPequeno.h"
#include "services/Rotinas.h"

namespace certificado::pequeno {

namespace {

// --- Blocks with rules of their own ----------------------------------------------

//! The Quessal certificate's block at base line B: the edible block, or the
//! inedible one, which first moves the current line one down; both put B at
//! the line after the item area's end in the edible geometry.
void BlocoQuessal(ImpressaoPequena& p, bool comestivel) {
  ImpressaoCertificado& i = p.Impressao();
  TF_CertificadoInspecao& form = p.Form();
  // The edible shape has its weight, quantity and temperature four columns further left than the
  // inedible one, as its product lines do: weight 72 against 76, quantity 92 against 96,
  // temperature 109 against 113. The columns written below are the inedible ones, so a change to
  // either geometry's columns has to be carried over here by hand.
  const int desloca = comestivel ? -4 : 0;
  if (!comestivel) ++i.linha;
  // Taken after the step and kept constant, because the rows below are offsets from it.
  // FechaPagina reads the same current line afterwards to place "CONTINUA...".
  const int b = i.linha;
  i.Imp(b, 22, Notas(form));
  i.Imp(b, 55, form.edSerie->Text());
  i.Imp(b, 76 + desloca, Peso(i.somaPeso));
  i.Imp(b, 96 + desloca, Quantidade(i.somaQuantidade, 9, ",0.000"));
  i.Imp(b, 113 + desloca, Temperatura(form));
  // Boarding point, brand, origin and transport go only on the edible form. The inedible block
  // leaves the left half of rows b + 2 to b + 5 empty and fills just the right half, at column 89.
  if (comestivel) {
    i.Imp(b + 2, 33, Transferencia(form, *form.edtPontoEmbarque, "PONTO_EMBARQUE"));
    i.Imp(b + 3, 33, Transferencia(form, *form.edtMarca, "MARCA"));
    i.Imp(b + 4, 33, EstabelecimentoOrigem(form));
    i.Imp(b + 5, 33, "RODOVIARIO - " + Coluna(form, "PLACA_VEICULO"));
  }
  // HoraLacre may give no value, and then the left half of this row stays empty; the seal number
  // beside it prints either way.
  if (auto hora = HoraLacre(form)) i.Imp(b + 6, 33, *hora);
  i.Imp(b + 6, 89, Coluna(form, "NUMERO_LACRE"));
  i.Imp(b + 2, 89, Transferencia(form, *form.edtRemetente, "REMETENTE"));
  i.Imp(b + 3, 89, Consignatario(form, p.Referencia().consignatario));
  form.Q_SIF->Close();
  form.Q_SIF->Open();
  i.Imp(b + 4, 89, Transferencia(form, *form.edtEmbarcador, "EMBARCADOR"));
  i.Imp(b + 5, 89, Destino(form));
  // Copies and city belong to the edible block alone. There is no test of edVias here, so the
  // copies print for a count of 0 too, unlike in table blocks without viasSempre.
  if (comestivel) {
    i.Imp(b + 8, 71, Vias(form));
    // The city comes from the company query, not through Coluna as in the other blocks. The comma
    // is joined first, so it counts within the 30 characters.
    i.Imp(b + 10, 62, PreencheEsquerda(form.Q_Empresa->FieldByName("CIDADE").AsString() + ",", 30));
  }
  // The date is the day of printing, not the emission date of the reference values, so a reprint
  // on another day carries another date. The second argument asks for the short year.
  const PartesData hoje = DataPorExtenso(Hoje(), true);
  i.Imp(b + 10, comestivel ? 94 : 75, hoje.dia, 16);
  i.Imp(b + 10, comestivel ? 107 : 103, hoje.mes, 16);
  i.Imp(b + 10, comestivel ? 130 : 121, hoje.ano, 16);
}

//! Invoice numbers to seal number of the Quibra Cassilandia guide's block.
const BlocoDados kBlocoQuibraCassilandia{
    .em = {.notas = {24, 20},
           .serie = {24, 50},
           .peso = {24, 68},
           .quantidade = {24, 91},
           .graus = {24, 107},
           .pontoEmbarque = {26, 21},
           .remetente = {26, 84},
           .marca = {27, 20},
           .consignatario = {27, 85},
           .origem = {28, 22},
           .embarcador = {28, 84},
           .transporte = {29, 20},
           .destino = {29, 79},
           .horaLacre = {30, 31},
           .numeroLacre = {30, 83}},
    .regras = {.transporte = Transporte::MeioTransporte, .origemSoMetodoC = true, .formatoQuantidade = ",0.00"},
};

//! The S.I.F. numbers of the print on line 28, five columns apart: after
//! "," under the billing method, else after the label "S.I.F." and a blank.
void ListaSIFQuibraCassilandia(ImpressaoCertificado& i, TF_CertificadoInspecao& form) {
  // Read once for the whole list, so that label, first column and separator agree with each other,
  // although the block that calls this reads the method afresh for each decision.
  const bool metodoC = MetodoC();
  // Closing and opening runs the query again, so the list holds the rows as they are now, not
  // those fetched for an earlier page's block.
  form.Q_SIF->Close();
  form.Q_SIF->Open();
  if (!metodoC) i.Imp(28, 28, "S.I.F.");
  // Without the billing method three rows land at columns 33, 38 and 43, clear of the label at 28.
  // With it they land at 47, 52 and 57, to the right of the origin text that the table block
  // starts at column 22 of this same line.
  int coluna = metodoC ? 47 : 33;
  // The column advances with the row, whatever the length of the number: the separator and four
  // digits fill the five columns exactly. An empty query prints nothing beyond the label.
  for (form.Q_SIF->First(); !form.Q_SIF->Eof(); form.Q_SIF->Next(), coluna += 5)
    i.Imp(28, coluna, (metodoC ? "," : " ") + form.Q_SIF->FieldByName("SIF").AsString());
}

//! The Quibra Cassilandia guide's block: fixed lines; the billing method
//! "METODO_C", read afresh for each decision, takes the form's sums, the
//! order's observation and another copies column and date line.
void BlocoQuibraCassilandia(ImpressaoPequena& p) {
  ImpressaoCertificado& i = p.Impressao();
  TF_CertificadoInspecao& form = p.Form();
  // These sums overwrite the running ones, and must do so before the table block below, which
  // prints somaPeso and somaQuantidade. The block also runs at page breaks, so the form's values
  // are put in again each time and are printed in place of what the rows added up to.
  if (MetodoC()) {
    i.somaQuantidade = form.somaQuantidade;
    i.somaPeso = form.somaPeso;
  }
  // The table has no cells for copies, city and date, so their lines are 0 and ImprimeBlocoTabela
  // passes over them; the code below prints them at places that depend on the billing method. The
  // table sets no final line either, so the current line is not moved by it.
  p.ImprimeBlocoTabela(kBlocoQuibraCassilandia);
  ListaSIFQuibraCassilandia(i, form);
  if (form.edVias->Value() > 0) i.Imp(31, MetodoC() ? 55 : 59, Vias(form));
  if (MetodoC()) {
    const auto fatias = FatiasObservacaoPedido(form);
    for (size_t k = 0; k < fatias.size(); ++k) i.Imp(32 + static_cast<int>(k), 10, fatias[k]);
  }
  const std::string cidade = PreencheEsquerda(Coluna(form, "CIDADE"), 24);
  if (MetodoC()) {
    // Both branches use the emission date of the reference values, not today's date; this one asks
    // for the short year.
    const PartesData data = DataPorExtenso(p.Referencia().emissao, true);
    i.Imp(34, 20, cidade, 16);
    i.Imp(34, 70, data.dia, 16);
    i.Imp(34, 90, data.mes, 16);
    i.Imp(34, 115, data.ano, 16);
  } else {
    const PartesData data = DataPorExtenso(p.Referencia().emissao);
    i.Imp(35, 40, cidade, 16);
    i.Imp(35, 81, data.dia, 16);
    i.Imp(35, 91, data.mes, 16);
    i.Imp(36, 120, data.ano, 16);
  }
}

// --- Data blocks as tables --------------------------------------------------------

//! The Brintova block, the same on its certificate and its guide.
const BlocoDados kBlocoBrintova{
    .em = {.notas = {38, 20},
           .serie = {38, 78},
           .peso = {38, 93},
           .graus = {38, 130},
           .pontoEmbarque = {41, 29},
           .remetente = {41, 96},
           .marca = {42, 28},
           .consignatario = {42, 98},
           .origem = {43, 35},
           .embarcador = {43, 95},
           .transporte = {44, 28},
           .destino = {44, 93},
           .horaLacre = {45, 43},
           .numeroLacre = {46, 25},
           .vias = {47, 94},
           .cidade = {51, 67},
           .dia = {51, 115},
           .mes = {51, 124},
           .ano = {51, 152}},
    .regras = {.transporte = Transporte::MeioTransporte,
               .origemSoMetodoC = true,
               .cidade = Cidade::Coluna,
               .anoLongo = true},
};

//! The Brintova item area, the same on its certificate and its guide but for
//! the quantity's width and the product rows a page (0: every item line).
GeometriaItens GeometriaBrintova(int larguraQuantidade, int linhasProduto) {
  return {.primeiraLinha = 15,
          .itensPorPagina = 22,
          .colunaDescricao = 7,
          .colunaPeso = 93,
          .colunaQuantidade = 113,
          .colunaNatureza = 130,
          .larguraQuantidade = larguraQuantidade,
          .larguraFatia = 150,
          .linhasProduto = linhasProduto};
}

// --- The members ------------------------------------------------------------------

const Membro kCertificadoQuessal{
    .rotina = "ImpressaoCertificadoSanitarioQuessal",
    .etiquetaComestivel = "/*PRG#8641*/",
    .sobreposicao = false,
    .observacao = Observacao::SemBrancos,
    .escolha = Escolha::Comestivel,
    .pagina = {.geometria = {.primeiraLinha = 15,
                             .itensPorPagina = 10,
                             .colunaDescricao = 4,
                             .colunaPeso = 72,
                             .colunaQuantidade = 92,
                             .colunaNatureza = 109,
                             .larguraFatia = 132},
               .blocoProprio = [](ImpressaoPequena& p) { BlocoQuessal(p, true); },
               .colunaContinuacao = 124},
    .alternativa = {.geometria = {.primeiraLinha = 12,
                                  .itensPorPagina = 12,
                                  .colunaDescricao = 4,
                                  .colunaPeso = 76,
                                  .colunaQuantidade = 96,
                                  .colunaNatureza = 113,
                                  .larguraFatia = 132},
                    .blocoProprio = [](ImpressaoPequena& p) { BlocoQuessal(p, false); },
                    .colunaContinuacao = 124},
};

// There is no edible tag, so Imprime runs no check and takes the result as 1. The copied
// kBlocoBrintova has no quantity cell, so the block prints no quantity total, and no final line,
// so it leaves the current line alone. UltimaLinhaImpressa relies on that: at a break before a
// row, "CONTINUA..." goes on the current line minus 1, the last one printed.
const Membro kCertificadoBrintova{
    .rotina = "ImpressaoCertificadoSanitarioBrintova",
    .etiquetaMarcacao = "/*PRG# 6111*/",
    .observacao = Observacao::SoMemo,
    .validade = true,
    .pagina = {.geometria = GeometriaBrintova(12, 0),
               .bloco = kBlocoBrintova,
               .continuacao = Continuacao::UltimaLinhaImpressa,
               .colunaContinuacao = 135},
};

const Membro kCertificadoPelmaro{
    .rotina = "ImpressaoCertificadoSanitarioPelmaro",
    .etiquetaComestivel = "/*PRG#8936*/",
    .observacao = Observacao::ComBrancos,
    .pagina = {.geometria = {.primeiraLinha = 14,
                             .itensPorPagina = 10,
                             .colunaDescricao = 5,
                             .colunaPeso = 78,
                             .colunaQuantidade = 95,
                             .colunaNatureza = 111,
                             .larguraFatia = 132},
               .bloco = {.em = {.notas = {24, 20},
                                .serie = {24, 54},
                                .peso = {24, 78},
                                .quantidade = {24, 95},
                                .graus = {24, 111},
                                .pontoEmbarque = {26, 25},
                                .remetente = {26, 93},
                                .marca = {27, 24},
                                .consignatario = {27, 94},
                                .origem = {28, 28},
                                .embarcador = {28, 93},
                                .transporte = {29, 25},
                                .destino = {29, 92},
                                .horaLacre = {30, 29},
                                .numeroLacre = {30, 93},
                                .vias = {31, 61},
                                .dia = {33, 95},
                                .mes = {33, 105},
                                .ano = {33, 134}},
                         .regras = {.linhaFinal = 25}}},
};

const Membro kCertificadoPelvoAlimentos{
    .rotina = "ImpressaoCertificadoSanitarioPelvoAlimentos",
    .etiquetaComestivel = "/*PRG#8992*/",
    .larguraConsignatario = 34,
    .observacao = Observacao::ComBrancos,
    .pagina = {.geometria = {.primeiraLinha = 12,
                             .itensPorPagina = 11,
                             .colunaDescricao = 7,
                             .colunaPeso = 75,
                             .colunaQuantidade = 95,
                             .colunaNatureza = 120,
                             .larguraFatia = 130},
               .bloco = {.em = {.notas = {24, 25},
                                .serie = {24, 55},
                                .peso = {24, 75},
                                .quantidade = {24, 95},
                                .graus = {24, 120},
                                .pontoEmbarque = {26, 25},
                                .remetente = {26, 87},
                                .marca = {27, 23},
                                .consignatario = {27, 89},
                                .origem = {28, 32},
                                .embarcador = {28, 88},
                                .transporte = {29, 25},
                                .destino = {29, 84},
                                .horaLacre = {30, 32},
                                .numeroLacre = {30, 87},
                                .vias = {31, 64},
                                .dia = {34, 87},
                                .mes = {34, 95},
                                .ano = {34, 132}},
                         .regras = {.larguraConsignatario = 34, .linhaFinal = 25}}},
};

const Membro kGuiaQuessal{
    .rotina = "ImpressaoGuiaTransitoQuessal",
    .etiquetaComestivel = "/*PRG#8637*/",
    .sobreposicao = false,
    .observacao = Observacao::SemBrancos,
    .pagina = {.geometria = {.primeiraLinha = 15,
                             .itensPorPagina = 10,
                             .colunaDescricao = 5,
                             .colunaPeso = 77,
                             .colunaQuantidade = 97,
                             .colunaNatureza = 114,
                             .larguraFatia = 132},
               .bloco = {.em = {.notas = {26, 20},
                                .serie = {26, 53},
                                .peso = {26, 77},
                                .quantidade = {26, 97},
                                .graus = {26, 114},
                                .pontoEmbarque = {28, 34},
                                .remetente = {28, 90},
                                .marca = {29, 34},
                                .consignatario = {29, 90},
                                .origem = {30, 34},
                                .embarcador = {30, 90},
                                .transporte = {31, 34},
                                .destino = {31, 90},
                                .horaLacre = {32, 34},
                                .numeroLacre = {32, 90},
                                .vias = {34, 70},
                                .dia = {36, 95},
                                .mes = {36, 108},
                                .ano = {36, 131}},
                         .regras = {.remetenteDaColuna = true,
                                    .embarcadorDaColuna = true,
                                    .viasSempre = true,
                                    .dataDeHoje = true,
                                    .linhaFinal = 26}}},
};

// The block routine prints on fixed lines from 24 on, below the rows on 11 to 22, so it does not
// depend on the current line. Continuacao::Nenhuma sends page breaks through QuebraSemContinua,
// which takes no continuation column, so none is set. The fechamento values count only because
// observacao is LinhasMemo; under another value they would have no effect.
const Membro kGuiaQuibraCassilandia{
    .rotina = "ImpressaoGuiaTransitoQuibraCassilandia",
    .observacao = Observacao::LinhasMemo,
    .fechamento = {.colunaFechamento = 2, .larguraFechamento = 76, .colunaMemo = 6, .limiteFechamento = 12},
    .pagina = {.geometria = {.primeiraLinha = 11,
                             .itensPorPagina = 12,
                             .colunaDescricao = 2,
                             .colunaPeso = 68,
                             .colunaQuantidade = 92,
                             .colunaNatureza = 108},
               .blocoProprio = BlocoQuibraCassilandia,
               .continuacao = Continuacao::Nenhuma},
};

// Block and geometry are the certificate's, but the quantity is 9 wide instead of 12 and a page
// takes 21 product rows instead of every item line. The continuation rule stays at LinhaAtual, so
// "CONTINUA..." goes on the current line itself, which the block leaves unchanged.
const Membro kGuiaBrintova{
    .rotina = "ImpressaoGuiaTransitoBrintova",
    .observacao = Observacao::SoMemo,
    .validade = true,
    .pagina = {.geometria = GeometriaBrintova(9, 21),
               .bloco = kBlocoBrintova,
               .colunaContinuacao = 135},
};

//! The Pelmaro guide's two page shapes share the product-line columns.
GeometriaItens GeometriaGuiaPelmaro(int primeiraLinha, int itensPorPagina, int colunaNatureza) {
  // These columns are repeated by hand in the blocks of kGuiaPelmaro: peso at 70, quantidade at
  // 90, and graus at the nature column passed in, 110 or 114. A column moved here has to move
  // there as well, or the totals no longer stand under their rows.
  return {.primeiraLinha = primeiraLinha,
          .itensPorPagina = itensPorPagina,
          .colunaDescricao = 8,
          .colunaPeso = 70,
          .colunaQuantidade = 90,
          .colunaNatureza = colunaNatureza,
          .larguraFatia = 128};
}

const Membro kGuiaPelmaro{
    .rotina = "ImpressaoGuiaTransitoPelmaro",
    .observacao = Observacao::SemBrancos,
    .escolha = Escolha::ModeloGuia,
    .pagina = {.geometria = GeometriaGuiaPelmaro(15, 9, 110),
               .bloco = {.em = {.notas = {25, 25},
                                .serie = {25, 57},
                                .peso = {25, 70},
                                .quantidade = {25, 90},
                                .graus = {25, 110},
                                .pontoEmbarque = {27, 32},
                                .remetente = {27, 92},
                                .marca = {28, 30},
                                .consignatario = {28, 97},
                                .origem = {29, 37},
                                .embarcador = {29, 95},
                                .transporte = {30, 30},
                                .destino = {30, 90},
                                .horaLacre = {31, 39},
                                .numeroLacre = {31, 92},
                                .vias = {33, 78},
                                .cidade = {35, 50},
                                .dia = {35, 95},
                                .mes = {35, 108},
                                .ano = {35, 134},
                                .embarcadorTransporte = {30, 55}},
                         .regras = {.embarcadorDaColuna = true,
                                    .transporte = Transporte::Rodoviario,
                                    .cidade = Cidade::ColunaVirgula,
                                    .linhaFinal = 26}}},
    .alternativa = {.geometria = GeometriaGuiaPelmaro(16, 12, 114),
                    .bloco = {.em = {.notas = {29, 32},
                                     .serie = {29, 63},
                                     .peso = {29, 70},
                                     .quantidade = {29, 90},
                                     .graus = {29, 114},
                                     .pontoEmbarque = {31, 27},
                                     .remetente = {31, 98},
                                     .marca = {33, 26},
                                     .consignatario = {33, 103},
                                     .origem = {35, 35},
                                     .embarcador = {35, 102},
                                     .transporte = {37, 28},
                                     .destino = {37, 97},
                                     .horaLacre = {39, 36},
                                     .numeroLacre = {39, 100},
                                     .vias = {41, 75},
                                     .cidade = {49, 50},
                                     .dia = {49, 92},
                                     .mes = {49, 103},
                                     .ano = {49, 134}},
                              .regras = {.cidade = Cidade::ColunaVirgula, .linhaFinal = 30}}},
};

//! The Pelvo Alimentos guide: its two block routines print the same, so
//! modeloGuia changes nothing.
const Membro kGuiaPelvoAlimentos{
    .rotina = "ImpressaoGuiaTransitoPelvoAlimentos",
    .observacao = Observacao::SemBrancos,
    .pagina = {.geometria = {.primeiraLinha = 12,
                             .itensPorPagina = 12,
                             .colunaDescricao = 13,
                             .colunaPeso = 75,
                             .colunaQuantidade = 95,
                             .colunaNatureza = 119,
                             .larguraFatia = 125},
               .bloco = {.em = {.notas = {24, 33},
                                .serie = {24, 64},
                                .peso = {24, 75},
                                .quantidade = {24, 95},
                                .graus = {24, 119},
                                .pontoEmbarque = {25, 36},
                                .remetente = {25, 100},
                                .marca = {26, 34},
                                .consignatario = {26, 104},
                                .origem = {27, 44},
                                .embarcador = {27, 102},
                                .transporte = {28, 36},
                                .destino = {28, 97},
                                .horaLacre = {29, 45},
                                .numeroLacre = {29, 101},
                                .vias = {30, 87},
                                .cidade = {33, 38},
                                .dia = {33, 84},
                                .mes = {33, 95},
                                .ano = {33, 132},
                                .colunaMarcaTransferencia = 30},
                         .regras = {.larguraConsignatario = 34, .cidade = Cidade::ColunaVirgula, .linhaFinal = 24}}},
};

}  // namespace

}  // namespace certificado::pequeno

using certificado::pequeno::Imprime;

// The rows above have internal linkage, so they are reached only through the functions from here
// on, which bind one row each. The host's pointer is passed by reference because the running print
// keeps its address; it must not be null, since Imprime dereferences it. For this member a check
// result of 1 prints the edible shape and any other result the inedible one.
void ImpressaoCertificadoSanitarioQuessal(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kCertificadoQuessal);
}
void ImpressaoCertificadoSanitarioBrintova(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kCertificadoBrintova);
}
void ImpressaoCertificadoSanitarioPelmaro(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kCertificadoPelmaro);
}
void ImpressaoCertificadoSanitarioPelvoAlimentos(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kCertificadoPelvoAlimentos);
}
void ImpressaoGuiaTransitoQuessal(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kGuiaQuessal);
}
void ImpressaoGuiaTransitoQuibraCassilandia(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kGuiaQuibraCassilandia);
}
void ImpressaoGuiaTransitoBrintova(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kGuiaBrintova);
}
void ImpressaoGuiaTransitoPelmaro(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kGuiaPelmaro);
}
void ImpressaoGuiaTransitoPelvoAlimentos(TF_CertificadoInspecao*& form) {
  Imprime(form, certificado::pequeno::kGuiaPelvoAlimentos);
}
