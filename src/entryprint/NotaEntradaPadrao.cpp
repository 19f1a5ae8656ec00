// The forms of the standard family, one description each, and their routines.
#include "entryprint/NotaEntradaPadrao.h"

namespace entryprint {

namespace {

// Duplicate slots of the two-column branch forms: left and right slot of a line.
constexpr VagaDuplicata Esquerda(int linha) { return {linha, 12, 38, 57}; }
// The right slot is not a plain shift of the left one: its first column lies 67 columns further
// (12 to 79), the other two 66 (38 to 104, 57 to 123). Moving one side of the form therefore means
// checking each column by itself.
constexpr VagaDuplicata Direita(int linha) { return {linha, 79, 104, 123}; }

}  // namespace

constinit const LayoutNotaEntrada kVastori{
    .nome = "ImprimeNotaEntradaVastori",
    .colunas = 160, .linhas = 86, .lpp = print::Oito, .parte = Parte::Cliente,
    .traceCabecalho = 7783, .traceItens = 7783, .traceFlag = 7783, .traceDuplicatas = 0,
    .marca = {6, 116}, .numero = {4, 117}, .naturezaDescricao = {12, 1}, .naturezaCodigo = {12, 51},
    .razaoSocial = {16, 1}, .documento = {16, 96}, .emissao = {16, 140},
    .endereco = {19, 1}, .bairro = {}, .cep = {19, 112}, .entrada = {19, 140},
    .cidade = {21, 1}, .fone = {21, 61}, .uf = {21, 89}, .inscricao = {21, 96}, .hora = {21, 140},
    .extenso = FormaExtenso::TresFatias, .extensoInicio = {27, 14},
    .duplicatas = {.forma = FormaDuplicatas::Vagas, .quantas = 3,
                   .vagas = {{{0, 101, 123, 145}, {1, 101, 123, 145}, {2, 101, 123, 145}}}, .aposExtenso = true},
    .primeiroItem = 33, .limite = 20,
    .item = {.codigo = 1, .descricao = 11, .unidade = 84, .quantidade = 97, .unitario = 113, .total = 135, .aliquota = 149},
    .larguraObservacao = 80, .colunaObservacao = 11,
    .totais = {.baseIcms = {56, 19}, .valorIcms = {56, 50}, .zero1 = {56, 85}, .zero2 = {56, 115}, .totalProdutos = {56, 145},
               .frete = {59, 19}, .zero3 = {59, 50}, .zero4 = {59, 85}, .valorIpi = {59, 115}, .valorTotal = {59, 145},
               .transportadora = {63, 2}, .tipoFrete = {63, 95}, .placa = {63, 100}, .documentoTransportadora = {63, 126},
               .enderecoTransportadora = {65, 2}, .cidadeTransportadora = {65, 90}, .ufTransportadora = {65, 120},
               .inscricaoTransportadora = {65, 126},
               .volumes = {68, 11}, .especie = {68, 20}, .pesoBruto = {68, 120}, .pesoLiquido = {68, 146}},
    .canhoto = {},
};

constinit const LayoutNotaEntrada kVastoriVudozu{
    .nome = "ImprimeNotaEntradaVastoriVudozu",
    .colunas = 150, .linhas = 96, .lpp = print::Oito, .parte = Parte::Cliente,
    .traceCabecalho = 7783, .traceItens = 7783, .traceFlag = 7783, .traceDuplicatas = 0,
    .marca = {3, 100}, .numero = {3, 120}, .naturezaDescricao = {8, 5}, .naturezaCodigo = {8, 48},
    .razaoSocial = {11, 5}, .documento = {11, 92}, .emissao = {11, 123},
    .endereco = {13, 5}, .bairro = {}, .cep = {13, 104}, .entrada = {13, 123},
    .cidade = {15, 5}, .fone = {15, 61}, .uf = {15, 83}, .inscricao = {15, 92}, .hora = {15, 123},
    .extenso = FormaExtenso::Nenhum, .extensoInicio = {},
    .duplicatas = {.forma = FormaDuplicatas::Vagas, .quantas = 5,
                   .vagas = {{Esquerda(17), Direita(17), Esquerda(18), Direita(18), Direita(19)}}},
    .primeiroItem = 22, .limite = 20,
    .item = {.codigo = 9, .descricao = 16, .unidade = 82, .quantidade = 91, .unitario = 104, .total = 122, .aliquota = 134},
    .larguraObservacao = 122, .colunaObservacao = 16,
    .totais = {.baseIcms = {43, 21}, .valorIcms = {43, 46}, .zero1 = {43, 75}, .zero2 = {43, 101}, .totalProdutos = {43, 126},
               .frete = {45, 21}, .zero3 = {45, 46}, .zero4 = {45, 75}, .valorIpi = {45, 101}, .valorTotal = {45, 126},
               .transportadora = {48, 5}, .tipoFrete = {48, 89}, .placa = {48, 92}, .documentoTransportadora = {48, 120},
               .enderecoTransportadora = {50, 5}, .cidadeTransportadora = {50, 74}, .ufTransportadora = {50, 102},
               .inscricaoTransportadora = {50, 120},
               .volumes = {52, 11}, .especie = {52, 32}, .pesoBruto = {52, 100}, .pesoLiquido = {52, 120}},
    .canhoto = {.numero = {66, 118}, .primeiraLinha = 72,
                .item = {.codigo = 9, .descricao = 17, .quantidade = 101, .unitario = 108, .total = 122}},
};

// Fields at the left edge sit one line above the others of the same row: name on 10 but document
// on 11, address on 12 but district on 13, carrier on 44 but plate on 45. Evening out those line
// numbers would move text out of its box. The item columns are not in left-to-right order either,
// as quantity (72) stands before unit (87), so the description has columns 16 to 71. The stub
// carries just the invoice number, and this is the one form here with a duplicates trace other
// than 0.
constinit const LayoutNotaEntrada kVastoriDuvore{
    .nome = "ImprimeNotaEntradaVastoriDuvore",
    .colunas = 150, .linhas = 96, .lpp = print::Oito, .parte = Parte::Cliente,
    .traceCabecalho = 7921, .traceItens = 7921, .traceFlag = 7921, .traceDuplicatas = 7921,
    .marca = {2, 85}, .numero = {2, 120}, .naturezaDescricao = {7, 5}, .naturezaCodigo = {7, 47},
    .razaoSocial = {10, 5}, .documento = {11, 88}, .emissao = {11, 123},
    .endereco = {12, 5}, .bairro = {13, 81}, .cep = {13, 104}, .entrada = {13, 123},
    .cidade = {14, 5}, .fone = {15, 61}, .uf = {15, 81}, .inscricao = {15, 92}, .hora = {15, 123},
    .extenso = FormaExtenso::Nenhum, .extensoInicio = {},
    .duplicatas = {.forma = FormaDuplicatas::Vagas, .quantas = 4,
                   .vagas = {{Esquerda(17), Direita(17), Esquerda(18), Direita(18)}}},
    .primeiroItem = 21, .limite = 20,
    .item = {.codigo = 6, .descricao = 16, .unidade = 87, .quantidade = 72, .unitario = 100, .total = 118, .aliquota = 133},
    .larguraObservacao = 122, .colunaObservacao = 16,
    .totais = {.baseIcms = {39, 21}, .valorIcms = {39, 46}, .zero1 = {39, 75}, .zero2 = {39, 101}, .totalProdutos = {39, 126},
               .frete = {41, 21}, .zero3 = {41, 46}, .zero4 = {41, 75}, .valorIpi = {41, 101}, .valorTotal = {41, 126},
               .transportadora = {44, 5}, .tipoFrete = {45, 89}, .placa = {45, 92}, .documentoTransportadora = {45, 118},
               .enderecoTransportadora = {46, 5}, .cidadeTransportadora = {47, 74}, .ufTransportadora = {47, 102},
               .inscricaoTransportadora = {47, 120},
               .volumes = {48, 11}, .especie = {48, 32}, .pesoBruto = {49, 100}, .pesoLiquido = {49, 120}},
    .canhoto = {.numero = {64, 118}},
};

constinit const LayoutNotaEntrada kMorvidel{
    .nome = "ImprimeNotaEntradaMorvidel",
    .colunas = 160, .linhas = 66, .lpp = print::Seis, .parte = Parte::Fornecedor,
    .traceCabecalho = 7783, .traceItens = 7783, .traceFlag = 7783, .traceDuplicatas = 0,
    .marca = {4, 111}, .numero = {4, 128}, .naturezaDescricao = {9, 1}, .naturezaCodigo = {9, 52},
    .razaoSocial = {12, 1}, .documento = {12, 96}, .emissao = {12, 138},
    .endereco = {14, 1}, .bairro = {14, 83}, .cep = {14, 111}, .entrada = {14, 138},
    .cidade = {16, 1}, .fone = {16, 68}, .uf = {16, 89}, .inscricao = {21, 96}, .hora = {},
    .extenso = FormaExtenso::Nenhum, .extensoInicio = {},
    .duplicatas = {.forma = FormaDuplicatas::Corridas, .inicio = {18, 1}, .limiteColuna = 146, .espaco = 9},
    .primeiroItem = 22, .limite = 13,
    .item = {.codigo = 1, .descricao = 9, .unidade = 93, .quantidade = 97, .unitario = 108, .total = 127, .aliquota = 145},
    .larguraObservacao = 80, .colunaObservacao = 9,
    .totais = {.baseIcms = {41, 19}, .valorIcms = {41, 50}, .zero1 = {41, 85}, .zero2 = {41, 115}, .totalProdutos = {41, 140},
               .frete = {43, 19}, .zero3 = {43, 50}, .zero4 = {43, 85}, .valorIpi = {43, 115}, .valorTotal = {43, 140},
               .transportadora = {46, 2}, .tipoFrete = {46, 73}, .placa = {46, 79}, .documentoTransportadora = {46, 105},
               .enderecoTransportadora = {48, 2}, .cidadeTransportadora = {48, 70}, .ufTransportadora = {48, 97},
               .inscricaoTransportadora = {48, 105},
               .volumes = {50, 11}, .especie = {50, 20}, .pesoBruto = {50, 105}, .pesoLiquido = {50, 138}},
    .canhoto = {},
};

constinit const LayoutNotaEntrada kSelvark{
    .nome = "ImprimeNotaEntradaSelvark",
    .colunas = 160, .linhas = 86, .lpp = print::Oito, .parte = Parte::Fornecedor,
    .traceCabecalho = 7783, .traceItens = 7783, .traceFlag = 7783, .traceDuplicatas = 0,
    .marca = {7, 116}, .numero = {5, 116}, .naturezaDescricao = {12, 6}, .naturezaCodigo = {12, 1},
    .razaoSocial = {15, 1}, .documento = {15, 96}, .emissao = {15, 136},
    .endereco = {17, 1}, .bairro = {}, .cep = {17, 112}, .entrada = {17, 136},
    .cidade = {19, 1}, .fone = {19, 63}, .uf = {19, 89}, .inscricao = {19, 96}, .hora = {},
    .extenso = FormaExtenso::PrimeiraFatia, .extensoInicio = {22, 58},
    .duplicatas = {.forma = FormaDuplicatas::Vagas, .quantas = 2, .vagas = {{{22, 1, 40, 22}, {23, 1, 40, 22}}}},
    .primeiroItem = 30, .limite = 20,
    .item = {.codigo = 1, .descricao = 11, .unidade = 77, .quantidade = 87, .unitario = 97, .total = 119, .aliquota = 131,
             .classificacao = 65, .situacao = 70},
    .larguraObservacao = 80, .colunaObservacao = 11,
    .totais = {.baseIcms = {66, 19}, .valorIcms = {66, 48}, .zero1 = {66, 77}, .zero2 = {66, 104}, .totalProdutos = {66, 133},
               .frete = {68, 19}, .zero3 = {68, 48}, .zero4 = {68, 77}, .valorIpi = {68, 104}, .valorTotal = {68, 133},
               .transportadora = {71, 2}, .tipoFrete = {71, 85}, .placa = {71, 90}, .documentoTransportadora = {71, 126},
               .enderecoTransportadora = {73, 2}, .cidadeTransportadora = {73, 90}, .ufTransportadora = {73, 105},
               .inscricaoTransportadora = {73, 126},
               .volumes = {75, 11}, .especie = {75, 20}, .pesoBruto = {75, 106}, .pesoLiquido = {75, 133}},
    .canhoto = {},
};

constinit const LayoutNotaEntrada kCelvano{
    .nome = "ImprimeNotaEntradaCelvano",
    .colunas = 160, .linhas = 86, .lpp = print::Oito, .parte = Parte::Fornecedor,
    .traceCabecalho = 7873, .traceItens = 7783, .traceFlag = 7873, .traceDuplicatas = 0,
    .marca = {}, .numero = {6, 113}, .naturezaDescricao = {14, 12}, .naturezaCodigo = {14, 56},
    .razaoSocial = {18, 12}, .documento = {18, 101}, .emissao = {18, 140},
    .endereco = {20, 12}, .bairro = {}, .cep = {20, 112}, .entrada = {20, 140},
    .cidade = {23, 12}, .fone = {23, 65}, .uf = {23, 91}, .inscricao = {23, 98}, .hora = {},
    .extenso = FormaExtenso::Nenhum, .extensoInicio = {},
    .duplicatas = {},
    .primeiroItem = 29, .limite = 20,
    .item = {.codigo = 12, .descricao = 22, .unidade = 91, .quantidade = 96, .unitario = 109, .total = 133, .aliquota = 147},
    .larguraObservacao = 133, .colunaObservacao = 22,
    .totais = {.baseIcms = {57, 23}, .valorIcms = {57, 52}, .zero1 = {57, 83}, .zero2 = {57, 111}, .totalProdutos = {57, 141},
               .frete = {59, 23}, .zero3 = {59, 52}, .zero4 = {59, 83}, .valorIpi = {59, 111}, .valorTotal = {59, 141},
               .transportadora = {63, 12}, .tipoFrete = {63, 93}, .placa = {63, 100}, .documentoTransportadora = {63, 126},
               .enderecoTransportadora = {65, 12}, .cidadeTransportadora = {65, 85}, .ufTransportadora = {65, 118},
               .inscricaoTransportadora = {65, 124},
               .volumes = {68, 15}, .especie = {68, 38}, .pesoBruto = {68, 120}, .pesoLiquido = {68, 141}},
    .canhoto = {},
};

// At 100 lines this is the longest page of the family, and its right-hand fields lie close to the
// edge: the rate starts at column 157, which leaves four columns of the 160. Observations start
// one column to the right of the description (22 against 21). Like Celvano it has no marca and no
// duplicates.
constinit const LayoutNotaEntrada kOlvesa{
    .nome = "ImprimeNotaEntradaOlvesa",
    .colunas = 160, .linhas = 100, .lpp = print::Oito, .parte = Parte::Fornecedor,
    .traceCabecalho = 7873, .traceItens = 7783, .traceFlag = 7873, .traceDuplicatas = 0,
    .marca = {}, .numero = {1, 127}, .naturezaDescricao = {11, 12}, .naturezaCodigo = {11, 59},
    .razaoSocial = {15, 12}, .documento = {15, 114}, .emissao = {15, 149},
    .endereco = {17, 12}, .bairro = {17, 89}, .cep = {17, 121}, .entrada = {17, 149},
    .cidade = {20, 12}, .fone = {20, 66}, .uf = {20, 98}, .inscricao = {20, 106}, .hora = {},
    .extenso = FormaExtenso::Nenhum, .extensoInicio = {},
    .duplicatas = {},
    .primeiroItem = 26, .limite = 20,
    .item = {.codigo = 11, .descricao = 21, .unidade = 99, .quantidade = 109, .unitario = 124, .total = 145, .aliquota = 157},
    .larguraObservacao = 133, .colunaObservacao = 22,
    .totais = {.baseIcms = {58, 23}, .valorIcms = {58, 52}, .zero1 = {58, 83}, .zero2 = {58, 111}, .totalProdutos = {58, 141},
               .frete = {61, 23}, .zero3 = {61, 52}, .zero4 = {61, 83}, .valorIpi = {61, 111}, .valorTotal = {61, 141},
               .transportadora = {65, 12}, .tipoFrete = {65, 102}, .placa = {65, 107}, .documentoTransportadora = {65, 133},
               .enderecoTransportadora = {67, 12}, .cidadeTransportadora = {67, 87}, .ufTransportadora = {67, 128},
               .inscricaoTransportadora = {67, 133},
               .volumes = {70, 15}, .especie = {70, 28}, .pesoBruto = {70, 120}, .pesoLiquido = {70, 145}},
    .canhoto = {},
};

// Each entry pairs a company code with the routine that takes over its invoices. The targets must
// be routines that print directly, as these two do: naming a dispatching routine here would start
// a second dispatch, and naming ImprimeNotaEntradaVastori itself would make it call itself. The
// array size is part of the type, so a new entry also needs the declaration in the header changed.
constinit const std::array<Desvio, 2> kDesviosVastori{{{4, ImprimeNotaEntradaVastoriVudozu}, {5, ImprimeNotaEntradaVastoriDuvore}}};
// Celvano and Olvesa share this table, so an entry added for one of them also diverts the other's
// invoices.
constinit const std::array<Desvio, 1> kDesviosSelvark{{{3, ImprimeNotaEntradaSelvark}}};

}  // namespace entryprint

using namespace entryprint;

void ImprimeNotaEntradaVastori(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  // Dispatch has to come before any printing, because the branch forms differ in page size as well
  // as positions. The call gives back nothing that is tested here: whenever it returns normally,
  // the next line prints the Vastori form.
  DespachaEmpresa(kDesviosVastori, owner, rdprint, nota);
  ImprimeLayout(kVastori, owner, rdprint, nota);
}

// No company is checked here, so a direct call prints any invoice on this form; the choice by
// company is made in ImprimeNotaEntradaVastori.
void ImprimeNotaEntradaVastoriVudozu(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeLayout(kVastoriVudozu, owner, rdprint, nota);
}

void ImprimeNotaEntradaVastoriDuvore(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeLayout(kVastoriDuvore, owner, rdprint, nota);
}

// Morvidel has no branch table, so invoices of every company that reach it use the same form.
void ImprimeNotaEntradaMorvidel(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeLayout(kMorvidel, owner, rdprint, nota);
}

// Serves both as an entry point of its own and as the dispatch target for company 3, with the same
// arguments in either case.
void ImprimeNotaEntradaSelvark(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeLayout(kSelvark, owner, rdprint, nota);
}

void ImprimeNotaEntradaCelvano(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  // Uses the Selvark table before its own layout, on the same terms as ImprimeNotaEntradaVastori:
  // a normal return leads on to kCelvano.
  DespachaEmpresa(kDesviosSelvark, owner, rdprint, nota);
  ImprimeLayout(kCelvano, owner, rdprint, nota);
}

void ImprimeNotaEntradaOlvesa(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  // The same table as for Celvano, but the invoices that are not diverted get the longer kOlvesa
  // page.
  DespachaEmpresa(kDesviosSelvark, owner, rdprint, nota);
  ImprimeLayout(kOlvesa, owner, rdprint, nota);
}
