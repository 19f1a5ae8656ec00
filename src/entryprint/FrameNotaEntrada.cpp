// The print frame of the standard family (see LayoutNotaEntrada.h).
#include <memory>
#include <string>
#include <vector>

#include "entryprint/LayoutNotaEntrada.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "platform/print/Extenso.h"
#include "platform/ui/Application.h"
#include "services/Rotinas.h"
#include "services/U_KAVRO.h"

namespace entryprint {

namespace {

// The decimals are fixed at two and one integer digit is always present, so zero prints as a full
// amount and not as a blank.
constexpr const char* kMoeda = "###,###,##0.00";
constexpr const char* kMensagemLimite = "A nota possui mais itens que o permitido!";

// The words as the forms print them: capital letters, accents replaced.
std::string PalavrasImpressas(const print::TExtenso& extenso) {
  return RemoveAcentos(core::AnsiUpperCase(extenso.Texto()));
}

}  // namespace

std::string Trace(int numero) { return numero > 0 ? "/*PRG#" + std::to_string(numero) + "*/ " : ""; }

// The parameter has to be bound before Open, and its name must be the one written in the SQL,
// which is not the same in every query here (EmpresaDaNota uses its own). Afterwards the query
// stands on its first row, or at Eof when the invoice has none.
void AbreComNota(data::Query& q, const std::string& parametro, double nota) {
  q.ParamByName(parametro).SetAsFloat(nota);
  q.Open();
  q.First();
}

// Lines are only appended, so q must arrive with an empty SQL text. parte decides whether the
// party is reached through CLIENTE or FORNECEDOR; both paths end in ENTIDADE under the alias E.
// The result columns therefore keep their _FORNECEDOR names even when they carry a client, and the
// printing code needs no second set of names. The party joins are inner joins: without a matching
// party there is no header row and nothing prints.
void MontaCabecalho(data::Query& q, Parte parte, const std::string& trace) {
  auto& s = q.SQL();
  const bool cliente = parte == Parte::Cliente;
  s.Add("SELECT " + trace + "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,");
  s.Add("       NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_FORNECEDOR, NOTA_ENTRADA.CODIGO_EMPRESA,");
  s.Add("       NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL,");
  s.Add("       NOTA_ENTRADA.FRETE, NOTA_ENTRADA.OBSERVACOES, NOTA_ENTRADA.DESCONTOS DESCONTO,");
  s.Add("       NOTA_ENTRADA.DESPESAS_ACESSORIAS, NOTA_ENTRADA.USO_INTERNO, NOTA_ENTRADA.ESPECIE_VOLUMES,");
  s.Add("       NOTA_ENTRADA.PESO_BRUTO, NOTA_ENTRADA.PESO_LIQUIDO,");
  s.Add("       TO_CHAR(NOTA_ENTRADA.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO,");
  s.Add("       TO_CHAR(NOTA_ENTRADA.DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA,");
  // This is the database clock at the time of the query, not a time stored with the invoice. The
  // column exists for the client party only, and ImprimeCabecalhoNota reads it under the same
  // condition; the two conditions must change together.
  if (cliente) s.Add("       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_ENTRADA,");
  s.Add("       E.TIPO_ENTIDADE TIPO_PESSOA, E.ID_ENTIDADE,");
  s.Add("       TO_CHAR(E.CODIGO_ENTIDADE, '00000000') ||' - '|| E.NOME RAZAO_SOCIAL_FORNECEDOR,");
  s.Add("       REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '-', ''), '/', '') CGC_FORNECEDOR,");
  // The rural property of the invoice takes precedence over the entity, column by column. A
  // property with an address but no district prints its own address beside the entity's district.
  // City and state follow the same rule through the city found by the property's CEP.
  s.Add("       NVL(PR.INSCRICAO_PRODUTOR, E.INSCRICAO_ESTADUAL) IE_FORNECEDOR,");
  s.Add("       NVL(PR.DESCRICAO, E.ENDERECO ||' '|| E.NUMERO) ENDERECO_FORNECEDOR,");
  s.Add("       NVL(PR.BAIRRO, E.BAIRRO) BAIRRO_FORNECEDOR,");
  s.Add("       NVL(C.NOME, E.CIDADE) CIDADE_FORNECEDOR,");
  s.Add("       NVL(PR.CEP, E.CEP) CEP_FORNECEDOR,");
  s.Add("       E.FONE FONE_FORNECEDOR,");
  s.Add("       NVL(C.UF, E.UF) UF_FORNECEDOR,");
  s.Add("       E.REGIME_ESPECIAL,");
  s.Add("       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,");
  s.Add("       SUBSTR(CATEGORIA_NOTA_ENTRADA.DESCRICAO, 1, 40) NOME_CATEGORIA,");
  s.Add("       CATEGORIA_NOTA_ENTRADA.FRETE EH_FRETE,");
  s.Add("       NVL(TRANSPORTADORA.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA,");
  s.Add("       TRANSPORTADORA.CGC CGC_TRANSPORTADORA,");
  s.Add("       TRANSPORTADORA.INSCRICAO_ESTADUAL IE_TRANSPORTADORA,");
  s.Add("       TRANSPORTADORA.ENDERECO ||' '|| TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,");
  s.Add("       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA,");
  s.Add("       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,");
  s.Add("       TRANSPORTADORA.UF UF_TRANSPORTADORA,");
  // The plate falls back in two steps: the carrier's, then the one typed on the invoice, then the
  // literal 'DVS'.
  s.Add("       NVL(TRANSPORTADORA.PLACA, NVL(NOTA_ENTRADA.PLACA_VEICULO, 'DVS')) PLACA_CAMINHAO,");
  // Only a carrier named exactly 'PROPRIO' gives 1. An invoice without a carrier has a null name
  // here, which falls to the default 2.
  s.Add("       DECODE(TRANSPORTADORA.RAZAO_SOCIAL, 'PROPRIO', 1, 2) TIPO_FRETE,");
  // The quantities are summed in a scalar subquery so that the items do not multiply the header
  // row. Joining ITEM_ENTRADA directly would give one header per item, and ImprimeLayout prints a
  // whole form per header row.
  s.Add("       (SELECT SUM(IE.QUANTIDADE_UND) FROM KAVRO_MAT.ITEM_ENTRADA IE");
  s.Add("         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,");
  s.Add("       KAVRO_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,");
  s.Add("       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,");
  s.Add("       KAVRO_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_CALCULO_ICMS,");
  s.Add("       KAVRO_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,");
  s.Add("       KAVRO_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI");
  s.Add("  FROM KAVRO_MAT.NOTA_ENTRADA, KAVRO_FIS.EMPRESA, KAVRO_MAT.CATEGORIA_NOTA_ENTRADA,");
  s.Add(cliente ? "       KAVRO_PEC.PROPRIEDADE_RURAL PR, KAVRO_FIN.CLIENTE CL, KAVRO_VEN.ENTIDADE E,"
                : "       KAVRO_PEC.PROPRIEDADE_RURAL PR, KAVRO_MAT.FORNECEDOR F, KAVRO_VEN.ENTIDADE E,");
  s.Add("       KAVRO_FIN.CEP, KAVRO_FIN.CIDADE C, KAVRO_VEN.TRANSPORTADORA, KAVRO_MAT.NATUREZA_OPERACAO");
  s.Add(" WHERE EMPRESA.CODIGO_EMPRESA = NOTA_ENTRADA.CODIGO_EMPRESA");
  s.Add("   AND CATEGORIA_NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_CATEGORIA_ENTRADA");
  // The (+) joins keep the header row when the invoice has no property, no known CEP or city, no
  // carrier or no operation nature. Turning one of them into a plain join would make such invoices
  // disappear from the print, and the NVL fallbacks of the select list would lose their use.
  s.Add("   AND PR.ID_PROPRIEDADE_RURAL (+) = NOTA_ENTRADA.ID_PROPRIEDADE_RURAL");
  if (cliente) {
    s.Add("   AND CL.CODIGO_CLIENTE = NOTA_ENTRADA.CODIGO_CLIENTE");
    s.Add("   AND E.ID_ENTIDADE = CL.ID_ENTIDADE");
  } else {
    s.Add("   AND F.CODIGO_FORNECEDOR = NOTA_ENTRADA.CODIGO_FORNECEDOR");
    s.Add("   AND E.ID_ENTIDADE = F.ID_ENTIDADE");
  }
  s.Add("   AND CEP.CEP (+) = PR.CEP");
  s.Add("   AND C.ID_CIDADE (+) = CEP.CODIGO_CIDADE");
  s.Add("   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA");
  s.Add("   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO (+) = "
        "KAVRO_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)");
  s.Add("   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
}

namespace {


std::string Campo(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

}  // namespace

void ImprimeCabecalhoNota(const Pagina& p, const LayoutNotaEntrada& l, const data::DataSet& cab) {
  p.Texto(l.marca, "XX");
  p.Estilo(l.numero, core::FormatFloat("000000", Valor(cab, "NOTA_ENTRADA")), l.estiloNumero);
  p.Estilo(l.naturezaDescricao, core::Copy(Campo(cab, "DESCRICAO_NATUREZA_OPERACAO"), 1, 40), l.estiloNatureza);
  p.Texto(l.naturezaCodigo, Campo(cab, "CODIGO_NATUREZA_OPERACAO"));
  p.Texto(l.razaoSocial, Campo(cab, "RAZAO_SOCIAL_FORNECEDOR"));
  p.Texto(l.documento, MascaraDocumento(Campo(cab, "CGC_FORNECEDOR")));
  p.Texto(l.emissao, Campo(cab, "DATA_EMISSAO"));
  p.Texto(l.endereco, Campo(cab, "ENDERECO_FORNECEDOR"));
  p.Texto(l.bairro, Campo(cab, "BAIRRO_FORNECEDOR"));
  p.Texto(l.cep, Campo(cab, "CEP_FORNECEDOR"));
  p.Texto(l.entrada, Campo(cab, "DATA_ENTRADA"));
  p.Texto(l.cidade, Campo(cab, "CIDADE_FORNECEDOR"));
  p.Texto(l.fone, Campo(cab, "FONE_FORNECEDOR"));
  p.Texto(l.uf, Campo(cab, "UF_FORNECEDOR"));
  p.Texto(l.inscricao, Campo(cab, "IE_FORNECEDOR"));
  if (l.parte == Parte::Cliente) p.Texto(l.hora, Campo(cab, "HORA_ENTRADA"));
}

namespace {

// The words; returns the line of the last slice printed (the first line when none is).
int ImprimeExtenso(const Pagina& p, const LayoutNotaEntrada& l, const std::string& palavras) {
  int linha = l.extensoInicio.linha;
  if (l.extenso == FormaExtenso::Nenhum) return linha;
  const int fatias = l.extenso == FormaExtenso::TresFatias ? 3 : 1;
  for (int i = 0; i < fatias; ++i) {
    std::string fatia = core::Copy(palavras, 1 + 80 * i, 80);
    if (fatia.empty()) break;
    if (i > 0) ++linha;
    p.Texto(linha, l.extensoInicio.coluna, fatia);
  }
  return linha;
}

// Prints the titles either into fixed slots (Vagas) or as running text that wraps (Corridas).
// linhaExtenso is the result of ImprimeExtenso, so the words must be printed first. The query is
// closed at the end and has to be opened again before another use.
void ImprimeDuplicatas(const Pagina& p, const Duplicatas& d, int linhaExtenso, data::Query& q) {
  int lidas = 0;
  int linha = d.inicio.linha, coluna = d.inicio.coluna;
  for (q.First(); !q.Eof(); q.Next()) {
    ++lidas;
    const std::string numero = Campo(q, "NUMERO_TITULO");
    const std::string vencimento = Campo(q, "DATA_VENCIMENTO");
    if (d.forma == FormaDuplicatas::Vagas) {
      // lidas counts from 1 and has already been raised for this row, hence the index lidas - 1.
      // Titles beyond quantas are read but not printed, which also keeps the index inside the
      // slots as long as quantas does not exceed their number.
      if (lidas > d.quantas) continue;
      const VagaDuplicata& v = d.vagas[lidas - 1];
      const int l = d.aposExtenso ? linhaExtenso + v.linha : v.linha;
      p.Texto(l, v.numero, numero);
      p.Texto(l, v.vencimento, vencimento);
      p.Texto(l, v.valor, Moeda10(Valor(q, "VALOR")));
    } else if (d.forma == FormaDuplicatas::Corridas) {
      const std::string texto = numero + "  " + vencimento + "  " + Moeda(Valor(q, "VALOR"));
      const int tamanho = core::Length(texto);
      // The width is tested before printing, so a title is never split over two lines. With a
      // limit of 130, a text of 30 characters at column 100 still fits, since 130 is not above the
      // limit; one of 31 moves to the start column of the next line.
      if (coluna + tamanho > d.limiteColuna) {
        ++linha;
        coluna = d.inicio.coluna;
      }
      p.Texto(linha, coluna, texto);
      coluna += tamanho + d.espaco;
    }
  }
  q.Close();
}

}  // namespace

// The name of the ICMS base column is a parameter because it can differ between header queries;
// the other column names are fixed, and a query passed in must supply them. The zero1 to zero4
// boxes get a literal "0,00" that does not depend on the invoice.
void ImprimeTotaisNota(const Pagina& p, const TotaisNota& l, const data::DataSet& cab, const char* colunaBaseIcms) {
  p.Texto(l.baseIcms, Moeda(Valor(cab, colunaBaseIcms)));
  p.Texto(l.valorIcms, Moeda(Valor(cab, "VALOR_ICMS")));
  p.Texto(l.zero1, "0,00");
  p.Texto(l.zero2, "0,00");
  p.Texto(l.totalProdutos, Moeda10(Valor(cab, "TOTAL_PRODUTOS")));
  p.Texto(l.frete, Moeda(Valor(cab, "FRETE")));
  p.Texto(l.zero3, "0,00");
  p.Texto(l.zero4, "0,00");
  p.Texto(l.valorIpi, Moeda(Valor(cab, "VALOR_IPI")));
  p.Texto(l.valorTotal, Moeda10(Valor(cab, "VALOR_TOTAL")));

  p.Texto(l.transportadora, Campo(cab, "RAZAO_SOCIAL_TRANSPORTADORA"));
  p.Texto(l.tipoFrete, Campo(cab, "TIPO_FRETE"));
  // A form without the plate reads a header that may not select it.
  if (l.placa.linha > 0) p.Estilo(l.placa, Campo(cab, "PLACA_CAMINHAO"), print::Comp12);
  p.Texto(l.documentoTransportadora, MascaraDocumento(Campo(cab, "CGC_TRANSPORTADORA")));
  p.Texto(l.enderecoTransportadora, Campo(cab, "ENDERECO_TRANSPORTADORA"));
  p.Texto(l.cidadeTransportadora, Campo(cab, "CIDADE_TRANSPORTADORA"));
  p.Texto(l.ufTransportadora, Campo(cab, "UF_TRANSPORTADORA"));
  p.Texto(l.inscricaoTransportadora, Campo(cab, "IE_TRANSPORTADORA"));

  p.Texto(l.volumes, Campo(cab, "QUANTIDADE_VOLUMES"));
  p.Texto(l.especie, Campo(cab, "ESPECIE_VOLUMES"));
  p.Texto(l.pesoBruto, Moeda10(Valor(cab, "PESO_BRUTO")));
  p.Texto(l.pesoLiquido, Moeda10(Valor(cab, "PESO_LIQUIDO")));
}

void ImprimeAsteriscos(const Pagina& p, std::span<const Asterisco> asteriscos) {
  for (const Asterisco& a : asteriscos) p.Texto(a.linha, a.coluna, a.texto);
}

// The three lines are fixed: a short text still sends empty strings to the later ones, and
// characters from 241 on are not printed. Only the third slice is trimmed.
void ImprimeObservacoesEmTresFatias(const Pagina& p, Posicao inicio, const std::string& observacoes) {
  p.Texto(inicio.linha, inicio.coluna, core::Copy(observacoes, 1, 80));
  p.Texto(inicio.linha + 1, inicio.coluna, core::Copy(observacoes, 81, 80));
  p.Texto(inicio.linha + 2, inicio.coluna, core::Trim(core::Copy(observacoes, 161, 80)));
}

void ConfiguraPagina(print::CharPrinter& rd, const LayoutNotaEntrada& l) {
  rd.FonteTamanhoPadrao = print::S20cpp;
  rd.TamanhoQteColunas = l.colunas;
  rd.TamanhoQteLinhas = l.linhas;
  rd.TamanhoQteLPP = l.lpp;
}

// The page is ended and the printer chosen before Fechar, and the invoice is flagged last, so an
// exception while closing leaves it unflagged. Fechar runs even when the choice is refused; only
// the flag depends on the answer.
void EncerraNota(print::CharPrinter& rd, const std::string& trace, double nota) {
  rd.NovaPagina();
  const bool escolhida = EscolheImpressora(rd);
  rd.Fechar();
  if (escolhida) MarcaImpressa(trace, nota);
}

std::string Moeda(double v) { return core::FormatFloat(kMoeda, v); }
std::string Moeda10(double v) { return PreencheEsquerda(Moeda(v), 10); }

void Pagina::Texto(Posicao p, const std::string& texto) const {
  if (p.linha > 0) rd_.Imp(p.linha, p.coluna, texto);
}

void Pagina::Estilo(Posicao p, const std::string& texto, int estilo) const {
  if (p.linha > 0) rd_.ImpF(p.linha, p.coluna, texto, estilo);
}

// Only titles of the species 'TIT' count as trade bills of the invoice. Both joins are inner
// joins, so a title without a matching species is left out. The due date is returned as ready text
// of ten characters, and the running layout measures its width from that text.
void MontaDuplicatas(data::Query& q, const std::string& trace) {
  auto& s = q.SQL();
  s.Add("SELECT " + trace + "TITULO_PAGAR.NUMERO_TITULO,");
  s.Add("       TO_CHAR(TITULO_PAGAR.DATA_VENCIMENTO, 'DD/MM/YYYY') DATA_VENCIMENTO,");
  s.Add("       TITULO_PAGAR.VALOR");
  s.Add("  FROM KAVRO_FIN.TITULO_PAGAR, KAVRO_MAT.NOTA_ENTRADA, KAVRO_FIN.ESPECIE_TITULO");
  s.Add(" WHERE TITULO_PAGAR.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA");
  s.Add("   AND ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO");
  s.Add("   AND ESPECIE_TITULO.CODIGO_ESPECIE = 'TIT'");
  s.Add("   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
}

// classificacao must be true whenever the layout prints the classification column, because
// ImprimeItem then reads it. contagem adds QTD_ITENS, the total number of rows repeated on every
// row, so a caller can know the count before printing the first item.
void MontaItens(data::Query& q, const std::string& trace, bool classificacao, bool contagem) {
  auto& s = q.SQL();
  s.Add("SELECT " + trace + "I.QUANTIDADE_UND,");
  s.Add("       I.UNIDADE_ENTRADA,");
  s.Add("       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,");
  s.Add("       I.VALOR_TOTAL,");
  s.Add("       I.CODIGO_MATERIAL,");
  s.Add("       NVL(I.DETALHES, M.NOME) DESCRICAO,");
  s.Add("       C.CODIGO_NCM,");
  if (classificacao) s.Add("       C.CODIGO_CLASSIFICACAO,");
  s.Add("       I.CODIGO_SITUACAO_TRIBUTARIA,");
  s.Add("       0 DESCONTO,");
  // The comma belongs to the optional column that follows; without contagem this is the last
  // column and a comma would break the statement.
  s.Add(contagem ? "       I.ICMS ALIQUOTA_ICMS," : "       I.ICMS ALIQUOTA_ICMS");
  if (contagem) s.Add("       COUNT(1) OVER() QTD_ITENS");
  s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M, KAVRO_FIS.CLASSIFICACAO_FISCAL C ");
  s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
  s.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL");
  s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
  // The order follows the material's name even where the printed description comes from the item's
  // own DETALHES, so the printed texts need not look sorted.
  s.Add(" ORDER BY M.NOME");
}

void ImprimeItem(const Pagina& p, int linha, const ColunasItem& c, const data::DataSet& itens) {
  // A number prints only when its column is set and its value is above zero; zero and negative
  // values leave the box blank. The text is formatted before the call, so all four number fields
  // are read from the query in any case.
  auto numero = [&](int coluna, const char* campo, const std::string& texto) {
    if (coluna > 0 && Valor(itens, campo) > 0) p.Texto(linha, coluna, texto);
  };
  if (c.codigo > 0) p.Texto(linha, c.codigo, Campo(itens, "CODIGO_MATERIAL"));
  if (c.descricao > 0) p.Texto(linha, c.descricao, core::Copy(Campo(itens, "DESCRICAO"), 1, 40));
  if (c.classificacao > 0) p.Texto(linha, c.classificacao, Campo(itens, "CODIGO_CLASSIFICACAO"));
  if (c.situacao > 0) p.Texto(linha, c.situacao, Campo(itens, "CODIGO_SITUACAO_TRIBUTARIA"));
  if (c.unidade > 0) p.Texto(linha, c.unidade, Campo(itens, "UNIDADE_ENTRADA"));
  numero(c.quantidade, "QUANTIDADE_UND", core::FormatFloat("00#.###", Valor(itens, "QUANTIDADE_UND")));
  numero(c.unitario, "VALOR_UNITARIO", Moeda10(Valor(itens, "VALOR_UNITARIO")));
  numero(c.total, "VALOR_TOTAL", Moeda10(Valor(itens, "VALOR_TOTAL")));
  numero(c.aliquota, "ALIQUOTA_ICMS", core::FormatFloat("#0.0", Valor(itens, "ALIQUOTA_ICMS")));
}

// The block commits by itself, so the flag stays even if the caller fails afterwards. The COMMIT
// also ends any other transaction open on the same connection, which matters when this is called
// from within a larger update.
void MarcaImpressa(const std::string& trace, double nota) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add("BEGIN");
  s.Add(" UPDATE " + trace + "KAVRO_MAT.NOTA_ENTRADA ");
  s.Add("    SET USO_INTERNO = 'I' ");
  s.Add("  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; ");
  s.Add(" COMMIT; ");
  s.Add("END; ");
  q->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(nota);
  q->ExecSQL();
}

// Does not return. EAbort follows the message so that the whole print is unwound, and callers can
// treat the line after the call as reached only by an accepted invoice.
void RecusaItensDemais() {
  ui::App().MessageBox(kMensagemLimite, ui::App().Title(), ui::MB_OK | ui::MB_ICONINFORMATION);
  throw core::EAbort();
}

// The component's Tag records that the setup dialog has been shown. While it is nonzero, later
// prints on the same component skip the dialog and count as accepted.
bool EscolheImpressora(print::CharPrinter& rd) {
  if (rd.Tag() != 0) return true;
  const bool escolhida = rd.Setup();
  rd.SetTag(1);
  return escolhida;
}

// Splits at line feeds and drops one carriage return in front of each. Empty lines are kept:
// "A\r\nB\n" gives "A", "B" and a last empty line, because the text ends in a line feed. An empty
// text gives no lines at all, not one empty line.
std::vector<std::string> LinhasGuardadas(const std::string& texto) {
  std::vector<std::string> linhas;
  if (texto.empty()) return linhas;
  size_t inicio = 0;
  while (true) {
    size_t fim = texto.find('\n', inicio);
    std::string linha = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha);
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  return linhas;
}

// A text already as wide as largura, or wider, comes back unchanged; nothing is cut off.
std::string AlinhaDireita(std::string_view texto, int largura) {
  const int falta = largura - core::Length(texto);
  return falta > 0 ? std::string(static_cast<size_t>(falta), ' ') + std::string(texto) : std::string(texto);
}

std::string MascaraDocumento(std::string_view documento) {
  // A document stored with its punctuation (the carrier's) is masked by its
  // digits, as the party's, which the header query has already reduced.
  std::string d;
  for (char c : documento)
    if (c != '.' && c != '-' && c != '/') d += c;
  // The length alone chooses the mask. More than 11 digits take the company form, so
  // 11222333000181 becomes 11.222.333/0001-81; 11 or fewer take the personal form 3.3.3-2. Digits
  // are taken from the left and no leading zeros are added.
  if (core::Length(d) > 11)
    return core::Copy(d, 1, 2) + "." + core::Copy(d, 3, 3) + "." + core::Copy(d, 6, 3) + "/" + core::Copy(d, 9, 4) + "-" +
           core::Copy(d, 13, 2);
  return core::Copy(d, 1, 3) + "." + core::Copy(d, 4, 3) + "." + core::Copy(d, 7, 3) + "-" + core::Copy(d, 10, 2);
}

std::string ExtensoImpresso(double valor) {
  print::TExtenso extenso;
  extenso.SetValor(valor);
  return PalavrasImpressas(extenso);
}

// Returns 0 when the invoice does not exist, so callers cannot tell that case from a stored
// company code of 0.
double EmpresaDaNota(double nota, const std::string& trace) {
  auto q = cadastro::Consulta("");
  q->SQL().Add(" SELECT " + trace + "codigo_empresa");
  q->SQL().Add("   FROM kavro_mat.nota_entrada");
  q->SQL().Add("  WHERE sequencial_nota_entrada = :nota_entrada");
  AbreComNota(*q, "nota_entrada", nota);
  return q->Eof() ? 0 : q->FieldByName("codigo_empresa").AsFloat();
}

// Returns only when no entry matches. On a match the company's own routine prints the invoice and
// EAbort then stops the caller, which would otherwise print it a second time. The call therefore
// belongs before any work of the caller that must not be cut short. With two entries for one
// company, the first wins.
void DesviaEmpresa(const Desvio* desvios, size_t quantos, double empresa, ui::Component* owner,
                   print::CharPrinter* rdprint, double nota) {
  for (size_t i = 0; i < quantos; ++i) {
    if (empresa == desvios[i].empresa) {
      desvios[i].rotina(owner, rdprint, nota);
      throw core::EAbort();
    }
  }
}

void DespachaEmpresa(const Desvio* desvios, size_t quantos, ui::Component* owner, print::CharPrinter* rdprint,
                     double nota) {
  DesviaEmpresa(desvios, quantos, EmpresaDaNota(nota), owner, rdprint, nota);
}

// Runs a whole standard form: the header and title queries are opened first, then the printer, and
// each header row goes through header, words, titles, items, observation, limit check, totals,
// stub and closing. Because the queries open before rd.Abrir(), an SQL error surfaces before a
// print is started. An invoice without a header row skips the loop, so it is neither closed
// through EncerraNota nor flagged.
void ImprimeLayout(const LayoutNotaEntrada& l, ui::Component* /*owner*/, print::CharPrinter* rdprint, double nota) {
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  print::CharPrinter& rd = *rdprint;

  // The words of the total: the component lives from before the header query
  // to the words block.
  std::unique_ptr<print::TExtenso> extenso;
  if (l.extenso != FormaExtenso::Nenhum) extenso = std::make_unique<print::TExtenso>();

  auto cabecalho = cadastro::Consulta("");
  MontaCabecalho(*cabecalho, l.parte, Trace(l.traceCabecalho));
  AbreComNota(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA", nota);

  std::unique_ptr<data::Query> duplicatas;
  if (l.duplicatas.forma != FormaDuplicatas::Nenhuma) {
    duplicatas = cadastro::Consulta("");
    MontaDuplicatas(*duplicatas, Trace(l.traceDuplicatas));
    AbreComNota(*duplicatas, "SEQUENCIAL_NOTA_ENTRADA", nota);
  }

  ConfiguraPagina(rd, l);
  rd.UsaGerenciadorImpr = true;
  // The guard is created before Abrir so that every exit from here on passes through it, including
  // the EAbort of RecusaItensDemais in the middle of a form.
  print::CharPrintGuard guarda(rd);
  rd.Abrir();

  const Pagina p(rd);
  for (; !cabecalho->Eof(); cabecalho->Next()) {
    const data::DataSet& cab = *cabecalho;
    ImprimeCabecalhoNota(p, l, cab);

    int linhaExtenso = l.extensoInicio.linha;
    if (extenso) {
      extenso->SetValor(Valor(cab, "VALOR_TOTAL"));
      const std::string palavras = PalavrasImpressas(*extenso);
      extenso.reset();
      linhaExtenso = ImprimeExtenso(p, l, palavras);
    }
    if (duplicatas && !duplicatas->IsEmpty()) ImprimeDuplicatas(p, l.duplicatas, linhaExtenso, *duplicatas);

    auto itens = cadastro::Consulta("");
    MontaItens(*itens, Trace(l.traceItens), l.item.classificacao > 0);
    AbreComNota(*itens, "SEQUENCIAL_NOTA_ENTRADA", nota);
    int linha = l.primeiroItem - 1;
    int contagem = 0;
    for (; !itens->Eof(); itens->Next()) {
      ++linha;
      ++contagem;
      ImprimeItem(p, linha, l.item, *itens);
    }

    ++linha;
    const std::string observacoes = JuntaLinhas(Campo(cab, "OBSERVACOES"));
    // The observation shares the item area, so each printed piece takes a line and counts towards
    // the limit like an item. At a width of 60, a text of 100 characters adds two lines; anything
    // beyond three widths is not printed.
    for (int i = 0; i < 3; ++i) {
      std::string pedaco = core::Copy(observacoes, 1 + l.larguraObservacao * i, l.larguraObservacao);
      if (pedaco.empty()) continue;
      p.Texto(linha, l.colunaObservacao, pedaco);
      ++linha;
      ++contagem;
    }

    // Exactly limite lines are accepted: with a limit of 20, 18 items and two observation lines
    // pass, and 19 with two are refused. The check has to stand before EncerraNota, so that a
    // refused invoice is not flagged as printed.
    if (contagem > l.limite) RecusaItensDemais();

    ImprimeTotaisNota(p, l.totais, cab);

    if (l.canhoto.numero.linha > 0) {
      p.Estilo(l.canhoto.numero, core::FormatFloat("000000", Valor(cab, "NOTA_ENTRADA")), l.estiloCanhoto);
      // A stub can consist of the number alone. When it also lists the items, the same query is
      // rewound and printed again with the stub's own columns, which is why itens stays open until
      // here. If the stub prints the classification, the main item layout must have it too, since
      // that decides whether the query selects it.
      if (l.canhoto.primeiraLinha > 0) {
        int linhaCanhoto = l.canhoto.primeiraLinha;
        for (itens->First(); !itens->Eof(); itens->Next()) ImprimeItem(p, linhaCanhoto++, l.canhoto.item, *itens);
      }
    }

    EncerraNota(rd, Trace(l.traceFlag), nota);
  }
}

}  // namespace entryprint
