/*
 * Prints one medium certificate or guide as its Membro describes it: Executa calls the member's
 * hooks in a fixed order around the loop over the report's rows, and breaks pages when the item
 * area is full or the invoice changes. The hooks and the block items share the state held in
 * Impressao: the current line, the page's totals, the invoice and the reference values. Block
 * items are callables evaluated when a block is printed, so they show the state of that moment,
 * and a block must be printed before the totals are zeroed. The free functions after the class are
 * rules, line printers and item builders for the members to combine.
 */
#include "certprint/medium/ModeloMedio.h"

#include "certprint/full/ModeloCompleto.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"
#include "services/U_KAVRO.h"

namespace certificado::medio {

namespace {

// Used for the two lookups made here. The report itself runs on the form's own query.
constexpr const char* kBanco = "Data_Base";

//! The statement of one row per invoice and product of the orders in key 0,
//! as the per-invoice members write it; the two marked lines are added by
//! the members that also read the order's observation.
std::vector<std::string> LinhasPorNota(bool comObservacao) {
  // The outer select compares the smallest and the largest value of each group: equal ends give
  // that value, different ones give 'DIVERSOS'.
  std::vector<std::string> l = {
      " SELECT TMP.*",
      "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
      "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
      "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') "
      "ENDERECO_DESTINO",
  };
  // The flag adds three lines in all: this count of rows per invoice, the order's observation in
  // the inner select, and the same column in the GROUP BY.
  if (comObservacao) l.push_back("      , COUNT(*) OVER (PARTITION BY NOTAS) QTDE_ITEM_NOTA");
  // Quantity and weight follow the product's composition. A missing or zero QUANTIDADE or
  // PERCENTUAL leaves the plain sum; otherwise the quantity is multiplied and the weight takes its
  // share, so 200 with a PERCENTUAL of 25 gives 50. The OVER() columns run over the whole result,
  // not over one invoice.
  const std::vector<std::string> corpo = {
      " FROM (",
      "       SELECT",
      "DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) "
      "DESCRICAO",
      "            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
      "            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
      "            , EMPRESA.CIDADE",
      "            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
      "            , EMPRESA.RAZAO_SOCIAL REMETENTE",
      "            , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
      "            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
      "            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
      "            , EMPRESA.ESTABELECIMENTO_ORIGEM",
      "            , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
      "            , SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||"
      "ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
      "            , ROMANEIO.PLACA_VEICULO",
      "            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
      "            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
      "            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
      "            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
      "            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
      "            , ROMANEIO.NUMERO_LACRE",
      "            , NOTA.NOTA_SAIDA NOTAS",
      "            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * "
      "NVL(C.QUANTIDADE,0)) QUANTIDADE",
      "            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) "
      "* "
      "NVL(C.PERCENTUAL,0))/100)) PESO",
      "            , COUNT(*) OVER() QUANTIDADE_TOTAL",
      "            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), "
      "(SUM(ITEM.PESO) * "
      "NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
      "            , NOTA.DATA_EMISSAO",
      "            , PROD.SIF",
      "            , PROD.CODIGO_PRODUTO",
      "            , PED.SEQUENCIAL_PEDIDO",
  };
  l.insert(l.end(), corpo.begin(), corpo.end());
  // Goes together with the line added after the GROUP BY: Oracle rejects a plain column in a
  // grouped select that is not grouped as well.
  if (comObservacao) l.push_back("            , PED.OBSERVACAO_CERTIFICADO");
  // The (+) keeps products that have no composition row. A product with several different
  // compositions gives one row for each, because the composition's columns are in the GROUP BY.
  // The orders come from key 0 of CLAUSULA_IN, which must be filled before the statement is
  // opened.
  const std::vector<std::string> origem = {
      "         FROM KAVRO_MAT.NOTA_SAIDA NOTA",
      "            , KAVRO_FIN.CLIENTE",
      "            , KAVRO_FIS.EMPRESA",
      "            , KAVRO_VEN.ROMANEIO",
      "            , KAVRO_VEN.ITEM_SAIDA_PRODUTO ITEM",
      "            , KAVRO_VEN.PRODUTO PROD",
      "            , KAVRO_VEN.PEDIDO PED",
      "            , KAVRO_VEN.COMPOSICAO_CERTIFICADO C",
      "        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
      "          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
      "          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
      "          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
      "          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
      "          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
      "          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
      "          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
      "          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE=0)",
      "          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
      "        GROUP BY PROD.DESCRICAO_CERTIFICADO",
      "               , PROD.DESCRICAO_FATURAMENTO",
      "               , PROD.ESPECIE_VOLUME",
      "               , PROD.CODIGO_PRODUTO",
      "               , EMPRESA.CIDADE||' - '||EMPRESA.UF",
      "               , EMPRESA.CIDADE",
      "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
      "               , EMPRESA.RAZAO_SOCIAL",
      "               , EMPRESA.ESTABELECIMENTO_ORIGEM",
      "               , EMPRESA.RAZAO_SOCIAL",
      "               , ROMANEIO.NUMERO_LACRE",
      "               , ROMANEIO.DATA_SAIDA",
      "               , ROMANEIO.CODIGO_VEICULO",
      "               , ROMANEIO.PLACA_VEICULO",
      "               , NOTA.DATA_EMISSAO",
      "               , NOTA.NOTA_SAIDA",
      "               , PED.SEQUENCIAL_PEDIDO",
      "               , PROD.SIF",
      "               , C.QUANTIDADE",
      "               , C.PERCENTUAL",
      "               , C.DESCRICAO",
  };
  l.insert(l.end(), origem.begin(), origem.end());
  if (comObservacao) l.push_back("               , PED.OBSERVACAO_CERTIFICADO");
  l.push_back("       ) TMP");
  // ImprimeLinhas finds a new invoice by comparing each row with the page's invoice, so an
  // invoice's rows have to be next to each other. Any other order would split it over several
  // documents.
  l.push_back(" ORDER BY NOTAS, CODIGO_PRODUTO");
  return l;
}

//! The reference sender and shipper: the VIZUDIVOR rule's when it applies,
//! else what remetente and embarcador give (called only then).
template <class Remetente, class Embarcador>
void RemetenteEmbarcador(Impressao& imp, Remetente remetente, Embarcador embarcador) {
  if (auto vizudivor = RegraVizudivor(imp.Form())) {
    imp.referencia.remetente = vizudivor->first;
    imp.referencia.embarcador = vizudivor->second;
  } else {
    imp.referencia.remetente = remetente();
    imp.referencia.embarcador = embarcador();
  }
}

}  // namespace

// --- Contexto -----------------------------------------------------------------------

TF_CertificadoInspecao& Contexto::Form() const {
  return impressao.Form();
}
std::string Contexto::Coluna(const char* nome) const {
  return impressao.Coluna(nome);
}

// --- Impressao ----------------------------------------------------------------------

Impressao::Impressao(TF_CertificadoInspecao*& form, const Membro& membro) : form_(form), membro_(membro) {}

// Reads the row the report stands on at the time of the call, which during a page break can
// already be the next page's first row.
std::string Impressao::Coluna(const char* nome) const {
  return Relatorio().FieldByName(nome).AsString();
}

// 0 stands for the member's own component, 2 for RDprint2 and any other number for RDprint1.
print::CharPrinter& Impressao::Componente(int componente) const {
  if (componente == 0) componente = membro_.componente;
  return componente == 2 ? *Form().RDprint2 : *Form().RDprint1;
}

// With kFontePadrao no size is passed, so the component's own setting applies, such as the one a
// preparo hook has chosen.
void Impressao::Imp(int lin, int col, const std::string& texto, int fonte, int componente) const {
  print::CharPrinter& impressora = Componente(componente);
  if (fonte == kFontePadrao)
    impressora.Imp(lin, col, texto, ui::clNone);
  else
    impressora.ImpF(lin, col, texto, fonte, ui::clNone);
}

// The order of the steps matters: preparo may replace the report's statement, so it comes before
// First, and referencia reads columns, so it comes after. The final block is printed even when the
// report has no rows.
void Impressao::Executa() {
  // Taken before any hook runs, since hooks may write to Memo1, as Lumbrava's referencia does.
  memoEntrada_ = TextoMemo(Form());
  try {
    if (membro_.preparo) membro_.preparo(*this);
    linha = membro_.primeiraLinha;
    Relatorio().First();
    // ImprimeLinhas compares with this value, so without it the first row would already count as a
    // change of invoice and close an empty page.
    if (membro_.quebraPorNota) notaPagina = Relatorio().FieldByName("NOTAS").AsFloat();
    if (membro_.referencia) membro_.referencia(*this);
    ImprimeLinhas();
    if (membro_.fechamento) membro_.fechamento(*this);
    if (membro_.observacao) membro_.observacao(*this);
    ImprimeBloco(Local::Final);
    // Reached only when everything before it succeeded. After an exception the member's closing
    // work is skipped and only Memo1 is handled.
    if (membro_.conclusao) membro_.conclusao(*this);
  } catch (...) {
    // The exception goes on to the caller once the memo is restored. The normal path restores
    // outside the try, so a failure there does not run it a second time.
    RestauraMemo();
    throw;
  }
  RestauraMemo();
}

// Mantem leaves Memo1 as the hooks left it. The other two write back the text saved at the start,
// as it was or trimmed.
void Impressao::RestauraMemo() {
  switch (membro_.memo) {
    case DestinoMemo::Mantem:
      return;
    case DestinoMemo::Restaura:
      Form().Memo1->SetText(memoEntrada_);
      return;
    case DestinoMemo::RestauraAparado:
      Form().Memo1->SetText(core::Trim(memoEntrada_));
      return;
  }
}

void Impressao::ImprimeLinhas() {
  MetodoDaImpressao metodo;
  while (!Relatorio().Eof()) {
    // Comes before the test for a full page. TrocaNota puts linha back to the first line, so the
    // page is closed once; the other way round, a full page at a change of invoice would be
    // followed by a page with an empty item area and zero totals.
    if (membro_.quebraPorNota && Relatorio().FieldByName("NOTAS").AsFloat() != notaPagina) TrocaNota();
    // Tested before a row is printed and not after it, so a page filled by the last row is not
    // followed by an empty one.
    if (PaginaCheia()) FechaPagina(Local::QuebraLinhas);
    ImprimeLinhaProduto();
    // Kept apart from linha, which observation lines also move on. FechaPagina places
    // "CONTINUA..." by it.
    ultimaLinhaItem = linha;
    ++linha;
    ++itensNota;
    // The report still stands on the printed row and linha already points to the next free line.
    // The hook may print further lines or close the page.
    if (membro_.aposItem) membro_.aposItem(*this);
    Relatorio().Next();
    VerificaDiversos(Form(), metodo);
  }
}

void Impressao::ImprimeLinhaProduto() {
  const LinhaProduto& p = membro_.linhaProduto;
  data::Query& r = Relatorio();
  std::string descricao = Coluna("DESCRICAO");
  // A width of 0 means the description is not cut.
  if (p.larguraDescricao > 0) descricao = core::Copy(descricao, 1, p.larguraDescricao);
  Imp(linha, p.descricao, descricao);
  const double peso = r.FieldByName("PESO").AsFloat();
  const double quantidade = r.FieldByName(p.colunaQuantidade).AsFloat();
  Imp(linha, p.peso, Quantidade(peso, p.larguraPeso, ",0.000"), p.fonte);
  Imp(linha, p.quantidade, Quantidade(quantidade, p.larguraQuantidade), p.fonte);
  Imp(linha, p.natureza, Coluna(p.colunaNatureza), p.fonte);
  // The totals add the unformatted values of the rows on the current page, so they do not carry
  // the rounding of the printed figures.
  somaQuantidade += quantidade;
  somaPeso += peso;
}

// Prints the block while the totals still hold this page's sums, then the continuation mark, and
// only then moves to the new page and zeroes them. itensNota goes on counting, as the invoice
// stays the same.
void Impressao::FechaPagina(Local local) {
  ImprimeBloco(local);
  int linhaContinua = 0;
  switch (membro_.continua) {
    case LinhaContinua::Nenhuma:
      break;
    case LinhaContinua::UltimaLinhaItem:
      linhaContinua = ultimaLinhaItem;
      break;
    case LinhaContinua::AposUltimoItem:
      linhaContinua = ultimaLinhaItem + 1;
      break;
    case LinhaContinua::Atual:
      linhaContinua = linha;
      break;
  }
  if (membro_.continua != LinhaContinua::Nenhuma)
    Imp(linhaContinua, membro_.colunaContinua, "CONTINUA...", membro_.fonteContinua);
  Componente().NovaPagina();
  linha = membro_.primeiraLinha;
  somaQuantidade = 0;
  somaPeso = 0;
}

// The report already stands on the new invoice's first row, but notaPagina still holds the old
// number while the block is printed, and NotaItem relies on that. It is updated only afterwards.
// No "CONTINUA..." is written, because the next page begins another invoice.
void Impressao::TrocaNota() {
  ImprimeBloco(Local::TrocaNota);
  linha = membro_.primeiraLinha;
  Componente().NovaPagina();
  somaQuantidade = 0;
  somaPeso = 0;
  notaPagina = Relatorio().FieldByName("NOTAS").AsFloat();
  itensNota = 0;
}

void Impressao::ImprimeBloco(Local local) {
  // A member without a block of its own for the change of invoice gets the normal one there too.
  const Bloco& bloco =
      local == Local::TrocaNota && !membro_.blocoTrocaNota.empty() ? membro_.blocoTrocaNota : membro_.bloco;
  const Contexto contexto{*this, local};
  // An item that gives no value prints nothing, while an empty string is still sent to the
  // component.
  for (const ItemBloco& item : bloco)
    if (std::optional<std::string> texto = item.texto(contexto))
      Imp(item.linha, item.coluna, *texto, item.fonte, item.componente);
}

// The Impressao refers to the form variable and the member without copying them, so both have to
// last for the whole call.
void Imprime(TF_CertificadoInspecao*& form, const Membro& membro) {
  Impressao(form, membro).Executa();
}

// --- Shared rules ---------------------------------------------------------------------

std::optional<std::pair<std::string, std::string>> RegraVizudivor(TF_CertificadoInspecao& form) {
  // Applies only when the current row's sender is exactly this word. The sender then becomes the
  // name stored for company 3 and the shipper a fixed text; with no value returned, the caller
  // uses its own rule.
  if (form.Relatorio().FieldByName("REMETENTE").AsString() != "VIZUDIVOR") return std::nullopt;
  data::Query consulta(kBanco);
  consulta.SQL().Add("Select Razao_Social");
  consulta.SQL().Add("  from kavro_fis.empresa");
  consulta.SQL().Add(" where codigo_empresa = 3");
  consulta.Open();
  return std::make_pair(consulta.FieldByName("Razao_Social").AsString(),
                        std::string("FRIGORIFICO ORLOSTA LTDA"));
}

core::TDateTime DataFaturamento(TF_CertificadoInspecao& form) {
  // Whatever goes wrong here, the guide still prints with today's date.
  try {
    data::Query consulta(kBanco);
    consulta.SQL().Add(
        "SELECT Kavro_ven.pkg_nota_saida.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento   FROM dual ");
    // The company comes from the report's current row, so the report has to be open on a row for
    // the billing date to be found.
    consulta.ParamByName("CODIGO_EMPRESA").SetValue(form.Relatorio().FieldByName("CODIGO_EMPRESA").Value());
    consulta.Open();
    if (consulta.IsEmpty()) return Hoje();
    return DataOuHoje(consulta.FieldByName("Data_Faturamento"));
  } catch (const std::exception&) {
    return Hoje();
  }
}

void GravaPedidosSelecionados(TF_CertificadoInspecao& form) {
  // Clears what an earlier print stored. Without this the statement would also pick up the old
  // orders. With nothing selected, key 0 stays empty and no order matches.
  LimpaClausulaIn(0);
  auto& selecionados = form.DBGrid2->SelectedRows();
  for (int i = 0; i < selecionados.Count(); ++i) {
    // Moves the order query itself, which is left on the last selected row afterwards.
    form.Q_Pedidos->GotoBookmark(selecionados.Items(i));
    GravaClausulaIn(0, core::Variant(form.Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
  }
}

// Leaves the emission date alone; a member that prints it sets it in its own hook.
void ReferenciaDaLinha(Impressao& imp) {
  imp.referencia.consignatario = imp.Coluna("CONSIGNATARIO");
  RemetenteEmbarcador(
      imp, [&] { return imp.Coluna("REMETENTE"); }, [&] { return imp.Coluna("EMBARCADOR"); });
}

// Like ReferenciaDaLinha, but the form's edits can replace the row's columns. The consignee is
// left to the caller.
void RemetenteEmbarcadorSobrepostos(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  RemetenteEmbarcador(
      imp, [&] { return SobreposicaoOuColuna(f, *f.edit_remetente, "REMETENTE"); },
      [&] { return SobreposicaoOuColuna(f, *f.edit_embarcador, "EMBARCADOR"); });
}

// A memo that already shows no more than the given number of lines is left untouched.
void CortaLinhasMostradas(ui::Memo& memo, int linhas) {
  if (memo.WrappedLines().Count() <= linhas) return;
  const std::string texto = memo.Text();
  // Lines count from 0, so index 8 is the ninth line. Its start equals the number of characters
  // before it: if it begins at 480, the first 480 characters are kept, which are the eight lines
  // above it.
  const int corte = memo.WrappedLineStart(linhas);
  memo.SetText(core::Copy(texto, 1, corte));
  // Line linhas filled the width: the blank its break dropped now ends the
  // text, and the memo would show it as one more, empty, line.
  if (memo.WrappedLines().Count() > linhas) memo.SetText(core::Copy(texto, 1, corte - 1));
}

// The query is closed before its text changes and is left open on the new statement. Nothing here
// puts the former statement back after the print.
void TrocaRelatorio(TF_CertificadoInspecao& form, const std::vector<std::string>& linhas) {
  data::Query& relatorio = form.Relatorio();
  relatorio.Close();
  relatorio.SQL().Clear();
  for (const std::string& linha : linhas) relatorio.SQL().Add(linha);
  relatorio.Open();
}

std::vector<std::string> SqlPorNota(bool comObservacao) {
  return LinhasPorNota(comObservacao);
}

void RelatorioPorNotaDosSelecionados(Impressao& imp) {
  // Has to come first, because opening the statement already reads the orders from key 0.
  GravaPedidosSelecionados(imp.Form());
  TrocaRelatorio(imp.Form(), SqlPorNota(false));
}

// Prints three slices at most. With a width of 60, the first needs at least 2 characters, the
// second 61 and the third 121; what lies beyond 180 is not printed. Each slice can close a full
// page first.
void ImprimeFatias(Impressao& imp, const std::string& texto, int largura, int coluna, int fonte) {
  const int tamanho = core::Length(core::Trim(texto));
  FatiasTexto fatias(texto, largura);
  for (int fatia = 0; fatia < 3; ++fatia) {
    const int inicio = fatia * largura + 1;
    // A slice prints once the text reaches its first character.
    if (tamanho < (fatia == 0 ? 2 : inicio)) break;
    if (imp.PaginaCheia()) imp.FechaPagina(Local::QuebraObservacao);
    imp.Imp(imp.linha, coluna, FatiaAparada(fatias), fonte);
    ++imp.linha;
  }
}

// Counts the memo's stored lines, not the shown ones that LinhasMemo prints.
bool MemoComLinhas(TF_CertificadoInspecao& form) {
  return form.Memo1->Lines().Count() > 0;
}

std::string TextoMemo(TF_CertificadoInspecao& form) {
  return completo::TextoMemo(*form.Memo1);
}

void LinhaFechamento(Impressao& imp, bool comObservacao, int quantidade, int coluna, int fonte) {
  if (!comObservacao && imp.Usadas() >= imp.Definicao().itensPorPagina) return;
  if (imp.PaginaCheia()) imp.FechaPagina(Local::QuebraFechamento);
  if (imp.linha != imp.Definicao().primeiraLinha) {
    imp.Imp(imp.linha, coluna, Replicar(U'*', quantidade), fonte);
    ++imp.linha;
  }
}

// Prints the lines as the memo wraps them, so its width decides the breaks. The callback shapes
// each line, for example by cutting it to 72 characters or widening it to 74.
void LinhasMemo(Impressao& imp, int colunaObs, int fonteObs, int colunaTexto, int fonteTexto,
                const std::function<std::string(const std::string&)>& linha) {
  const core::StringList linhas = imp.Form().Memo1->WrappedLines();
  for (int i = 0; i < linhas.Count(); ++i) {
    if (imp.PaginaCheia()) imp.FechaPagina(Local::QuebraObservacao);
    // The second condition repeats the label at the top of a page opened by the break just above.
    if (i == 0 || imp.linha == imp.Definicao().primeiraLinha) imp.Imp(imp.linha, colunaObs, "OBS:", fonteObs);
    imp.Imp(imp.linha, colunaTexto, " " + linha(linhas[i]), fonteTexto);
    ++imp.linha;
  }
}

// --- Block item rules ----------------------------------------------------------------

TextoItem ColunaItem(const char* nome) {
  // Keeps only the pointer, so the name has to outlive the item; string literals do.
  return [nome](const Contexto& c) -> std::optional<std::string> { return c.Coluna(nome); };
}

TextoItem Literal(std::string texto) {
  return [texto = std::move(texto)](const Contexto&) -> std::optional<std::string> { return texto; };
}

// The inner item is not evaluated when the condition refuses the place, so none of its reads
// happen.
TextoItem Quando(std::function<bool(Local)> quando, TextoItem texto) {
  return [quando = std::move(quando),
          texto = std::move(texto)](const Contexto& c) -> std::optional<std::string> {
    if (!quando(c.local)) return std::nullopt;
    return texto(c);
  };
}

// With preenchido set, an empty edit falls back to senao. Without it, a ticked CheckBox2 prints
// the edit even when it is empty.
TextoItem Transferido(ui::Edit* TF_CertificadoInspecao::*edit, TextoItem senao, bool preenchido) {
  return [edit, senao = std::move(senao), preenchido](const Contexto& c) -> std::optional<std::string> {
    TF_CertificadoInspecao& f = c.Form();
    const std::string texto = (f.*edit)->Text();
    if (f.CheckBox2->Checked() && (!preenchido || !texto.empty())) return texto;
    return senao(c);
  };
}

// No value stays no value, so a cut item can still leave its place blank.
TextoItem Corte(TextoItem texto, int largura) {
  return [texto = std::move(texto), largura](const Contexto& c) -> std::optional<std::string> {
    std::optional<std::string> t = texto(c);
    if (t) t = core::Copy(*t, 1, largura);
    return t;
  };
}

// Comes from the reference values set once per print, so it does not follow the rows as ColunaItem
// does.
TextoItem RemetenteItem() {
  return [](const Contexto& c) -> std::optional<std::string> { return c.impressao.referencia.remetente; };
}

TextoItem EmbarcadorItem() {
  return [](const Contexto& c) -> std::optional<std::string> { return c.impressao.referencia.embarcador; };
}

// At a change of invoice the column already belongs to the next invoice, so the number kept for
// the page is printed instead.
TextoItem NotaItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    if (c.local == Local::TrocaNota) return core::FloatToStr(c.impressao.notaPagina);
    return c.Coluna("NOTAS");
  };
}

TextoItem SerieItem() {
  return [](const Contexto& c) -> std::optional<std::string> { return c.Form().edSerie->Text(); };
}

// Shows the sum since the last page or invoice change, not the load's total, since both changes
// zero it.
TextoItem PesoItem(int largura) {
  return [largura](const Contexto& c) -> std::optional<std::string> {
    return Quantidade(c.impressao.somaPeso, largura, ",0.000");
  };
}

TextoItem QuantidadeItem(int largura) {
  return [largura](const Contexto& c) -> std::optional<std::string> {
    return Quantidade(c.impressao.somaQuantidade, largura);
  };
}

TextoItem GrausItem(std::string prefixo) {
  return [prefixo = std::move(prefixo)](const Contexto& c) -> std::optional<std::string> {
    return prefixo + Temperatura(c.Form());
  };
}

// The flag is read each time a block is printed, so if it changes during the print, only the
// blocks that follow show the change.
TextoItem ConsignatarioItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    return c.Form().imprimeDiversos ? std::string("DIVERSOS") : c.impressao.referencia.consignatario;
  };
}

TextoItem DestinoItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    return c.Form().imprimeDiversos ? std::string("DIVERSOS") : c.Coluna("DESTINO");
  };
}

// The S.I.F. number stands in when the row has no establishment of origin, so the place is never
// left blank.
TextoItem OrigemOuSifItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    std::string origem = c.Coluna("ESTABELECIMENTO_ORIGEM");
    if (!origem.empty()) return origem;
    return "S.I.F " + c.Coluna("SIF");
  };
}

// Meant to be used in pairs: one item for each value of the flag, each with its own column, of
// which exactly one prints.
TextoItem DestinoDiversosItem(bool diversos) {
  return [diversos](const Contexto& c) -> std::optional<std::string> {
    if (c.Form().imprimeDiversos != diversos) return std::nullopt;
    return diversos ? std::string("DIVERSOS") : c.Coluna("DESTINO");
  };
}

TextoItem LacreSifItem() {
  return [](const Contexto& c) -> std::optional<std::string> {
    return c.Coluna("NUMERO_LACRE") + " / S.I.F " + c.Coluna("SIF");
  };
}

// A time of 0 counts as not given and prints nothing, unless sempre is set, in which case the zero
// time is formatted too.
TextoItem HoraLacreItem(bool sempre) {
  return [sempre](const Contexto& c) -> std::optional<std::string> {
    const core::TDateTime hora = c.Form().HoraLacre();
    if (hora == 0 && !sempre) return std::nullopt;
    return core::FormatDateTime(core::DefaultFormatSettings().LongTimeFormat, hora);
  };
}

// With soPositivo, a number of copies of zero or less leaves the place blank.
TextoItem ViasItem(bool soPositivo) {
  return [soPositivo](const Contexto& c) -> std::optional<std::string> {
    if (soPositivo && c.Form().edVias->Value() <= 0) return std::nullopt;
    return Vias(c.Form());
  };
}

// The date is worked out again for each part at each block. Only Ano2 asks DataPorExtenso for the
// other form of the year; Ano4 ends in the default branch with the year as it comes.
TextoItem DataItem(ParteData parte, std::function<core::TDateTime(const Contexto&)> data) {
  return [parte, data = std::move(data)](const Contexto& c) -> std::optional<std::string> {
    const PartesData partes = DataPorExtenso(data(c), parte == ParteData::Ano2);
    switch (parte) {
      case ParteData::Dia:
        return partes.dia;
      case ParteData::Mes:
        return partes.mes;
      default:
        return partes.ano;
    }
  };
}

// Fixed by the referencia hook, so each page carries the same date. DataHoje asks again for each
// item, and a print that runs past midnight can show two dates.
core::TDateTime Emissao(const Contexto& c) {
  return c.impressao.referencia.emissao;
}
core::TDateTime DataHoje(const Contexto&) {
  return Hoje();
}

}  // namespace certificado::medio
