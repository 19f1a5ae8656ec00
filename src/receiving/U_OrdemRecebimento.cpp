/*
 * Shows the receiving orders of one company and period in a grid, and holds the rules that guard
 * each post and delete of an order's header. The filter panel feeds the list query's parameters
 * just before it opens, and the company's parameter queries are reopened along with it. New,
 * change and delete run in a detail form made for one action, which works on this list's own
 * MainTable, so the dataset events here fire during its saves. A devolution's lot is a second
 * cached query whose row follows the header through those same events.
 */
#include "receiving/U_OrdemRecebimento.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/AtualizacaoTabela.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/MarcasSQL.h"
#include "framework/Recusa.h"
#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_KAVRO_Recebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRegras.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

// Names the list whose action is running, or the last one shown. ExecutaDetalhe sets it again
// before it makes a detail form, and the destructor clears it only for its own list.
TF_OrdemRecebimento* F_OrdemRecebimento = nullptr;

// The digit groups are the key's fields, 2 + 4 + 14 + 2 + 3 + 9 + 9 + 1 = 44 digits, cut where
// ConfereChaveAcesso cuts them: state, year and month, issuer, model, series, number, then nine
// digits it does not compare and the check digit.
const char* const kMascaraChaveAcesso = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";

namespace {

using recebimento::Aviso;
using recebimento::Erro;
using recebimento::ParametroDaEmpresa;

// Compared with the configuration CODIGO_PAIS_EMPRESA: for this country the document number takes
// the mask stored in the company's invoice parameters, for another the access key gets
// kMascaraChaveAcesso.
constexpr int kPaisMascaraDocumento = 5860;



// The whole part of a date-time is the day, so floor drops the time. The period sent to the list
// then runs from midnight to midnight, which still takes in the last day because new orders get a
// DATA_RECEPCAO without time as well.
core::TDateTime Hoje() { return std::floor(core::CurrentEnv().Now()); }


// The list: an inner select over the orders with their joins and the
// computed situation, the document and the situation filter around it, the
// ordering, and a "select *" around the whole, followed by the marker lines
// of the filter dialog and the title clicks.
const char* const kSqlLista[] = {
    "SELECT * FROM (",
    "SELECT * FROM (",
    "SELECT X.*, NVL(X.NUMERO_NOTA_ENTRADA, X.NUMERO_ROMANEIO) DOCUMENTO",
    "  FROM (SELECT R.ID_RECEPCAO_PRODUTO, R.ID_ORDEM_VENDA, R.ID_PESAGEM, R.ID_DESTINO_RECEPCAO_PRODUTO,",
    "               R.CODIGO_EMPRESA, R.ID_ENTIDADE, R.SERIE, R.DATA_RECEPCAO, R.TIPO_RECEPCAO,",
    "               R.CODIGO_MOTIVO_DEVOLUCAO_VENDA, R.FORMA_ENTRADA, R.SEQUENCIAL_PEDIDO,",
    "               R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL, R.SEQUENCIAL_PEDIDO_EXPORTACAO, R.SEQUENCIAL_PEDIDO_VENDA,",
    "               R.ANO_ORDEM_COMPRA, R.NUMERO_ORDEM_COMPRA, R.NUMERO_NOTA_ENTRADA, R.SEQUENCIAL_NOTA_ENTRADA,",
    "               R.USUARIO_ENCERRAMENTO, R.DATA_DESFAZ_ENCERRAMENTO, R.USUARIO_DESFAZ_ENCERRAMENTO,",
    "               R.CODIGO_ALMOXARIFADO, R.SEQUENCIAL_TRANSPORTADORA, R.PLACA_VEICULO, R.USUARIO_INICIO,",
    "               R.IMPRESSO, R.TIPO_DOCUMENTO, R.NUMERO_ROMANEIO, R.OBSERVACAO, R.SEQUENCIAL_NOTA_SAIDA,",
    "               R.ID_PECUARISTA, R.ID_DESTINO_ABATE, R.CERTIFICADO_SANITARIO, R.ID_CATEGORIA_RECEPCAO_PRODUTO,",
    "               R.DATA_FIM_PROCESSO, R.CHAVE_ACESSO_NFE, R.UTILIZA_RECEPCAO_FORMA_ENTRADA,",
    "               R.UTILIZA_RASTREABILIDADE_ABATE, R.UTILIZA_SEQUENCIA_PECA_BANDA, R.LIBERADA_RECEPCAO,",
    "               R.DATA_LIBERACAO_RECEPCAO, R.USUARIO_LIBERACAO_RECEPCAO, R.ORIGEM, R.TIPO_RASTREABILIDADE,",
    "               R.TIPO_CERTIFICADO, R.PALETIZAR, R.TIPO_PALLET, R.ID_MODELO_PALLET, R.ID_IMPORTACAO_PRODUTO,",
    "               R.ID_LAYOUT_ARQUIVO_EXP_REC, R.ID_LAYOUT_ETIQUETA_TERCEIROS,",
    "               TO_CHAR(R.DATA_ENCERRAMENTO, 'DD/MM/YYYY') DATA_ENCERRAMENTO,",
    "               T.DESCRICAO DESCRICAO_TIPO_RECEPCAO,",
    "               DECODE(R.ORIGEM, 'A', 'Automático', 'M', 'Manual', NULL) DESC_ORIGEM,",
    "               DECODE(R.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', 'Manual') DESCRICAO_FORMA_ENTRADA,",
    "               D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO_RECEPCAO,",
    "               E.CODIGO_ENTIDADE, E.NOME NOME_ENTIDADE,",
    "               TRIM(REPLACE(REPLACE(REPLACE(F.CGC, '.', ''), '/', ''), '-', '')) CNPJ,",
    "               CASE WHEN F.SIF IS NOT NULL AND F.ORGAO_SANITARIO IS NULL THEN 'SIF' ELSE F.ORGAO_SANITARIO END ORGAO_SANITARIO,",
    "               F.SIF,",
    "               MD.DESCRICAO DESCRICAO_MOTIVO_DEVOLUCAO,",
    "               P.NUMERO_PEDIDO,",
    "               A.NOME NOME_ALMOXARIFADO,",
    "               TR.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,",
    "               NS.SERIE SERIE_NOTA_SAIDA, NS.NOTA_SAIDA,",
    "               EP.CODIGO_ENTIDADE CODIGO_PECUARISTA, EP.NOME NOME_PECUARISTA,",
    "               DA.DESCRICAO PROCEDENCIA,",
    "               CR.CODIGO_CATEGORIA, CR.DESCRICAO DESCRICAO_CATEGORIA,",
    "               CL.RAZAO_SOCIAL DESCRICAO_PEDIDO_VENDA,",
    "               CASE WHEN R.DATA_ENCERRAMENTO IS NULL AND NVL(R.LIBERADA_RECEPCAO, 0) = 0 THEN 'Aberta'",
    "                    WHEN R.DATA_ENCERRAMENTO IS NULL AND R.LIBERADA_RECEPCAO = 1 THEN 'Liberada'",
    "                    WHEN R.DATA_ENCERRAMENTO IS NOT NULL AND R.DATA_FIM_PROCESSO IS NULL AND R.IMPRESSO = 0",
    "                         AND NE.DATA_FECHAMENTO IS NULL THEN 'Encerrada'",
    "                    ELSE 'Finalizada' END SITUACAO,",
    "               CASE WHEN NE.NOTA_ENTRADA IS NOT NULL THEN NE.SITUACAO",
    "                    WHEN R.USUARIO_FIM_PROCESSO IS NOT NULL THEN 'F' END SITUACAO_NFE,",
    "               CASE WHEN NE.NOTA_ENTRADA IS NOT NULL THEN TO_CHAR(NE.DATA_FECHAMENTO, 'DD/MM/YYYY')",
    "                    ELSE TO_CHAR(R.DATA_FIM_PROCESSO, 'DD/MM/YYYY') END DATA_FECHAMENTO_NFE,",
    "               CASE WHEN NE.NOTA_ENTRADA IS NOT NULL THEN NE.USUARIO_FECHAMENTO",
    "                    ELSE R.USUARIO_FIM_PROCESSO END USUARIO_FECHAMENTO_NFE,",
    "               DECODE(R.TIPO_RECEPCAO, 'E', PP.RECEPCAO_ENTRADA, 'X', PP.RECEPCAO_TRANSFERENCIA_EXP,",
    "                      'D', PP.RECEPCAO_DEVOLUCAO, 'C', PP.RECEPCAO_COMPRA_PRODUTOS,",
    "                      'N', PP.RECEPCAO_CANCELAMENTO_NFE, PP.RECEPCAO_ENTRADA) TIPO_MOVIMENTO,",
    "               DECODE(R.TIPO_RECEPCAO, 'E', 'REC', 'X', 'REC', 'D', 'DEV', 'N', TM.CODIGO_ESPECIE, 'REC') ESPECIE_MOVIMENTO",
    "          FROM KAVRO_VEN.RECEPCAO_PRODUTO R",
    "         INNER JOIN KAVRO_VEN.V_TIPO_ORDEM_RECEBIMENTO T ON T.CODIGO = R.TIPO_RECEPCAO",
    "         INNER JOIN KAVRO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE",
    "         INNER JOIN KAVRO_PCP.PARAMETROS PP ON PP.CODIGO_EMPRESA = R.CODIGO_EMPRESA",
    "          LEFT JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = R.ID_DESTINO_RECEPCAO_PRODUTO",
    "          LEFT JOIN KAVRO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE",
    "          LEFT JOIN KAVRO_VEN.MOTIVO_DEVOLUCAO_VENDA MD ON MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA = R.CODIGO_MOTIVO_DEVOLUCAO_VENDA",
    "          LEFT JOIN KAVRO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO",
    "          LEFT JOIN KAVRO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO",
    "          LEFT JOIN KAVRO_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA",
    "          LEFT JOIN KAVRO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
    "          LEFT JOIN KAVRO_PEC.PECUARISTA PE ON PE.ID_PECUARISTA = R.ID_PECUARISTA",
    "          LEFT JOIN KAVRO_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = PE.ID_ENTIDADE",
    "          LEFT JOIN KAVRO_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = R.ID_DESTINO_ABATE",
    "          LEFT JOIN KAVRO_VEN.CATEGORIA_RECEPCAO_PRODUTO CR ON CR.ID_CATEGORIA_RECEPCAO_PRODUTO = R.ID_CATEGORIA_RECEPCAO_PRODUTO",
    "          LEFT JOIN KAVRO_VEN.PEDIDO PV ON PV.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO_VENDA",
    "          LEFT JOIN KAVRO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PV.CODIGO_CLIENTE",
    "          LEFT JOIN KAVRO_MAT.TIPO_MOVIMENTACAO TM ON TM.CODIGO_TIPO_MOVIMENTACAO = PP.RECEPCAO_CANCELAMENTO_NFE",
    "          LEFT JOIN (SELECT N.CODIGO_EMPRESA, NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) CODIGO_ENTIDADE,",
    "                            N.SITUACAO, N.NOTA_ENTRADA, N.SERIE, N.USUARIO_FECHAMENTO, N.DATA_FECHAMENTO",
    "                       FROM KAVRO_MAT.NOTA_ENTRADA N",
    "                      WHERE UPPER(N.ESPECIE) = 'NFE'",
    "                        AND N.CODIGO_EMPRESA = :codigo_empresa) NE",
    "                 ON NE.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA",
    "                AND NE.SERIE = R.SERIE",
    "                AND NE.CODIGO_ENTIDADE = R.ID_ENTIDADE",
    "         WHERE R.CODIGO_EMPRESA = :codigo_empresa",
    "           AND R.DATA_RECEPCAO BETWEEN :data_inicial AND :data_final",
    "           AND R.FORMA_ENTRADA IN ('L', 'B', 'P', 'M')) X",
    " WHERE ((:abertos = 1 AND X.SITUACAO = 'Aberta')",
    "     OR (:encerrados = 1 AND X.SITUACAO = 'Encerrada')",
    "     OR (:liberadas = 1 AND X.SITUACAO = 'Liberada')",
    "     OR (:finalizados = 1 AND X.SITUACAO = 'Finalizada'))",
    ") ORDER BY DATA_RECEPCAO DESC, ID_RECEPCAO_PRODUTO DESC",
    ")",
};

// The columns the update statements write, in the insert's order. The
// entity and the sales order are written through their codes.
const char* const kColunasGravadas[] = {
    "ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE", "SERIE", "DATA_RECEPCAO", "TIPO_RECEPCAO",
    "CODIGO_MOTIVO_DEVOLUCAO_VENDA", "FORMA_ENTRADA", "SEQUENCIAL_PEDIDO", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA",
    "NUMERO_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "DATA_ENCERRAMENTO", "USUARIO_ENCERRAMENTO",
    "DATA_DESFAZ_ENCERRAMENTO", "USUARIO_DESFAZ_ENCERRAMENTO", "HORA_INICIO", "USUARIO_INICIO",
    "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO", "NUMERO_ROMANEIO", "TIPO_DOCUMENTO", "OBSERVACAO",
    "SEQUENCIAL_PEDIDO_EXPORTACAO", "CODIGO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO", "ID_ORDEM_VENDA",
    "SEQUENCIAL_PEDIDO_EXPORT_LOCAL", "ID_PECUARISTA", "SEQUENCIAL_NOTA_SAIDA", "ID_PESAGEM", "ID_DESTINO_ABATE",
    "CERTIFICADO_SANITARIO", "SEQUENCIAL_PEDIDO_VENDA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "CHAVE_ACESSO_NFE",
    "UTILIZA_RECEPCAO_FORMA_ENTRADA", "UTILIZA_RASTREABILIDADE_ABATE", "UTILIZA_SEQUENCIA_PECA_BANDA",
    "LIBERADA_RECEPCAO", "DATA_LIBERACAO_RECEPCAO", "USUARIO_LIBERACAO_RECEPCAO", "ORIGEM", "TIPO_RASTREABILIDADE",
    "TIPO_CERTIFICADO", "PALETIZAR", "TIPO_PALLET", "ID_MODELO_PALLET", "ID_IMPORTACAO_PRODUTO",
    "ID_LAYOUT_ARQUIVO_EXP_REC", "ID_LAYOUT_ETIQUETA_TERCEIROS",
};

//! The value written for a column by the insert (novo) or the update.
std::string ValorGravado(const std::string& coluna, bool novo) {
  // The row carries the codes while the table stores ids, so the statement looks the id up as it
  // writes. A code that matches no row makes the subselect NULL, and NULL is what gets stored; two
  // rows with one code make Oracle refuse the statement.
  if (coluna == "ID_ENTIDADE")
    return "(SELECT ID_ENTIDADE FROM KAVRO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE)";
  if (coluna == "SEQUENCIAL_PEDIDO")
    return "(SELECT SEQUENCIAL_PEDIDO FROM KAVRO_VEN.PEDIDO WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO)";
  if (coluna == "HORA_INICIO" && novo) return "SYSDATE";
  return ":" + coluna;
}

//! The order table as the list writes it: the start of the work (its time and
//! user) only by the insert, the printed flag only by the update. A save sets
//! only the columns it changed, so a value another session stored meanwhile
//! (a release, an import's batch) stays; the batch link is written only while
//! it still holds the batch read, or already the new one.
cadastro::Tabela TabelaOrdem() {
  std::vector<std::string> colunas(std::begin(kColunasGravadas), std::end(kColunasGravadas));
  colunas.push_back("IMPRESSO");
  return {.nome = "KAVRO_VEN.RECEPCAO_PRODUTO",
          .chave = {"ID_RECEPCAO_PRODUTO"},
          .colunas = std::move(colunas),
          .valor =
              [](const std::string& coluna, bool novo) {
                // An empty text leaves the column out of that statement, which is how one list of
                // columns serves both the insert and the update.
                if (coluna == "IMPRESSO") return novo ? std::string() : ":IMPRESSO";
                if (!novo && (coluna == "HORA_INICIO" || coluna == "USUARIO_INICIO")) return std::string();
                return ValorGravado(coluna, novo);
              },
          .marca = "/*PRG #000*/",
          .soAlteradas = true,
          .conferidas = {"ID_IMPORTACAO_PRODUTO"}};
}

ui::CheckBox* CaixaSituacao(ui::Component* owner, const char* nome, ui::Control* parent, const char* legenda,
                            int left) {
  auto* c = ui::New<ui::CheckBox>(owner, nome);
  c->SetParent(parent);
  c->SetCaption(legenda);
  c->SetChecked(true);
  c->SetBounds(left, 40, 110, 17);
  return c;
}

ui::Label* RotuloDoFiltro(ui::Component* owner, const char* nome, ui::Control* parent, const char* legenda, int left,
                  int top) {
  auto* l = ui::New<ui::Label>(owner, nome);
  l->SetParent(parent);
  l->SetCaption(legenda);
  l->SetBounds(left, top, 60, 13);
  return l;
}

}  // namespace

void ExibeOrdemRecebimento(bool modal) {
  // The form's destructor clears F_OrdemRecebimento, so a modal form freed
  // by ExibeFormulario leaves no dangling global behind.
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  ExibeFormulario(F_OrdemRecebimento, modal);
}

// --- Construction ---------------------------------------------------------------------------

TF_OrdemRecebimento::TF_OrdemRecebimento(ui::Component* owner) : TF_EntryGrid5(owner) {
  SetName("F_OrdemRecebimento");
  SetCaption("Ordem de Recebimento");
  B_Print->SetVisible(false);
  Imprime1->SetVisible(false);

  // CriaConsultas comes first because CriaFiltro hands DS_Empresa to the company combo; called the
  // other way round, the combo would be given a source that does not exist yet.
  CriaConsultas();
  CriaDevolucao();
  CriaFiltro();
  CriaGrade();

  // The situation and the document are computed under an alias, and Oracle lets a WHERE use an
  // alias only from an enclosing select; hence the layer around X. In the situation's CASE the
  // first true branch wins: a closed order with IMPRESSO 0 and neither final date is "Encerrada",
  // while the same order with IMPRESSO 1 or null falls through to "Finalizada".
  for (const char* linha : kSqlLista) MainTable->SQL().Add(linha);
  MainTable->SQL().Add(marcas::kWhere);
  MainTable->SQL().Add(marcas::kOrderBy);
  cadastro::MontaAtualizacoes(*UPD_MainTable, TabelaOrdem());
  // The rules hang on the dataset and not on the buttons, so they also run when the detail form
  // posts or deletes through MainTable.
  MainTable->BeforeOpen = [this](data::DataSet& d) { MainTableBeforeOpen(d); };
  MainTable->AfterOpen = [this](data::DataSet& d) { MainTableAfterOpen(d); };
  MainTable->BeforeClose = [this](data::DataSet& d) { MainTableBeforeClose(d); };
  MainTable->AfterInsert = [this](data::DataSet& d) { MainTableAfterInsert(d); };
  MainTable->BeforePost = [this](data::DataSet& d) { MainTableBeforePost(d); };
  MainTable->AfterPost = [this](data::DataSet& d) { MainTableAfterPost(d); };
  MainTable->BeforeDelete = [this](data::DataSet& d) { MainTableBeforeDelete(d); };

  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_OrdemRecebimento::~TF_OrdemRecebimento() {
  // With two lists open the global may name the other one, which must stay reachable.
  if (F_OrdemRecebimento == this) F_OrdemRecebimento = nullptr;
  // C++ destroys this class's members after this body, and the data source components point to
  // Q_Empresa, Q_Parametros and Q_DevolucaoFisica. Removing the components here lets them go while
  // those queries still exist.
  DestroyComponents();
}

void TF_OrdemRecebimento::CriaConsultas() {
  Q_Empresa = cadastro::Consulta("Q_Empresa");
  Q_Empresa->SQL().Add("SELECT CODIGO_EMPRESA,");
  // TO_CHAR with '09' pads to two digits behind a blank for the sign, so company 7 shows as "( 07)
  // name". The padding also makes the ORDER BY on this text follow the number: 07 comes before 10.
  Q_Empresa->SQL().Add("       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL");
  Q_Empresa->SQL().Add("  FROM KAVRO_FIS.EMPRESA");
  Q_Empresa->SQL().Add(" WHERE KAVRO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1");
  Q_Empresa->SQL().Add(" ORDER BY 2");
  DS_Empresa = ui::New<ui::DataSourceComponent>(this, "DS_Empresa", Q_Empresa.get());

  // The shared list kParametrosRecepcao comes first and this form's own columns after it. A
  // parameter read from this query by name has to stand in one of the two.
  Q_Parametros = cadastro::Consulta(
      "Q_Parametros",
      std::string("SELECT ") + recebimento::kParametrosRecepcao +
          ",\n"
          "       OBRIGATORIO_ORDEM_COMPRA, OBRIGATORIO_DOCUMENTO, PERMITE_REC_PROD_PESO_PADRAO,\n"
          "       PERMIT_LIBERAR_OR_SEM_CHAVE_NF, ATIVA_CONTROLE_LOG_ETIQUETA, EXIGE_RECEPCAO_CANCELAMENTO\n"
          "  FROM KAVRO_VEN.PARAMETROS\n"
          " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // The company is set at each opening, so closing and opening the query is enough to follow the
  // combo.
  Q_Parametros->BeforeOpen = [this](data::DataSet& d) { Q_ParametrosBeforeOpen(d); };
  DS_Parametros = ui::New<ui::DataSourceComponent>(this, "DS_Parametros", Q_Parametros.get());

  // Unlike the other two parameter queries this one has no BeforeOpen handler: MainTableAfterOpen
  // sets its company and opens it, so opening it from elsewhere would reuse the company of the
  // last list.
  Q_ParametroMateriais = cadastro::Consulta("Q_ParametroMateriais",
                                            "SELECT UTILIZA_NORMATIVA_BRC, ALMOXARIFADO_RECEP_MATERIAL\n"
                                            "  FROM KAVRO_MAT.PARAMETRO_MATERIAIS\n"
                                            " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

  Q_NotaEntradaParametro = cadastro::Consulta("Q_NotaEntradaParametro",
                                              "SELECT MASCARA_NUMERO_DOCUMENTO\n"
                                              "  FROM KAVRO_MAT.NOTA_ENTRADA_PARAMETROS\n"
                                              " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_NotaEntradaParametro->BeforeOpen = [this](data::DataSet& d) { Q_NotaEntradaParametroBeforeOpen(d); };
}

void TF_OrdemRecebimento::CriaDevolucao() {
  UPD_DevolucaoFisica = std::make_unique<data::UpdateSQL>();
  UPD_DevolucaoFisica->Name = "UPD_DevolucaoFisica";
  // Only columns of LOTE_DEVOLUCAO itself are listed; the names and descriptions the query joins
  // in are for display, and a change to them is not written. GERADO_AUTOMATICAMENTE and
  // DATA_FIM_PROCESSO belong to the table but are only read here.
  cadastro::MontaAtualizacoes(
      *UPD_DevolucaoFisica,
      {.nome = "KAVRO_VEN.LOTE_DEVOLUCAO",
       .chave = {"ID_LOTE_DEVOLUCAO"},
       .colunas = {"DATA", "ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_CLIENTE", "SEQUENCIAL_NOTA_ENTRADA",
                   "CODIGO_MOTORISTA", "SEQUENCIAL_TRANSPORTADORA", "CODIGO_VEICULO", "PLACA_VEICULO",
                   "DATA_ENCERRAMENTO", "USUARIO_ENCERRAMENTO", "DATA_DESFAZ_ENCERRAMENTO",
                   "USUARIO_DESFAZ_ENCERRAMENTO", "ID_RECEPCAO_PRODUTO"}});

  Q_DevolucaoFisica = cadastro::Consulta(
      "Q_DevolucaoFisica",
      "/*PRG# 8351*/\n"
      "SELECT L.ID_LOTE_DEVOLUCAO, L.DATA, L.ID_BOLETIM_OCORRENCIA_DEV, L.CODIGO_CLIENTE,\n"
      "       L.SEQUENCIAL_NOTA_ENTRADA, L.CODIGO_MOTORISTA, L.SEQUENCIAL_TRANSPORTADORA, L.CODIGO_VEICULO,\n"
      "       L.PLACA_VEICULO, L.DATA_ENCERRAMENTO, L.USUARIO_ENCERRAMENTO, L.DATA_DESFAZ_ENCERRAMENTO,\n"
      "       L.USUARIO_DESFAZ_ENCERRAMENTO, NVL(L.GERADO_AUTOMATICAMENTE, 0) GERADO_AUTOMATICAMENTE,\n"
      "       L.DATA_FIM_PROCESSO, L.ID_RECEPCAO_PRODUTO,\n"
      "       'Pedido: ' || B.SEQUENCIAL_PEDIDO || ' - ' ||\n"
      "       DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial') DESC_BOLETIM_OCORRENCIA,\n"
      "       C.RAZAO_SOCIAL RAZAO_CLIENTE, C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE,\n"
      "       N.NOTA_ENTRADA, N.ESPECIE, N.SERIE,\n"
      "       F.NOME NOME_MOTORISTA,\n"
      "       T.RAZAO_SOCIAL RAZAO_TRANSPORTADORA,\n"
      "       BE.DESCRICAO DESC_VEICULO,\n"
      "       B.SEQUENCIAL_PEDIDO, B.OPERACAO,\n"
      "       NVL(CP.REFATURAMENTO, 0) REFATURAMENTO,\n"
      "       SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(L.CODIGO_VEICULO), 1, 30) DESCRICAO_EQUIPAMENTO\n"
      "  FROM KAVRO_VEN.LOTE_DEVOLUCAO L\n"
      " INNER JOIN KAVRO_VEN.BOLETIM_OCORRENCIA_DEV B ON B.ID_BOLETIM_OCORRENCIA_DEV = "
      "L.ID_BOLETIM_OCORRENCIA_DEV\n"
      "  LEFT JOIN KAVRO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE\n"
      "  LEFT JOIN KAVRO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = L.SEQUENCIAL_NOTA_ENTRADA\n"
      "  LEFT JOIN KAVRO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = L.CODIGO_MOTORISTA\n"
      "  LEFT JOIN KAVRO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = L.SEQUENCIAL_TRANSPORTADORA\n"
      "  LEFT JOIN KAVRO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = L.CODIGO_VEICULO\n"
      "  LEFT JOIN KAVRO_FIS.BEM BE ON BE.SEQUENCIAL_BEM = EQ.SEQUENCIAL_BEM\n"
      "  LEFT JOIN KAVRO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
      "  LEFT JOIN KAVRO_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO\n"
      " WHERE L.ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  // Cached updates let a query made of joins be edited: a post stays in memory until ApplyUpdates
  // sends it through UPD_DevolucaoFisica. The handlers below call that after each post and delete,
  // so nothing waits in the cache between two steps.
  Q_DevolucaoFisica->SetCachedUpdates(true);
  Q_DevolucaoFisica->SetUpdateObject(UPD_DevolucaoFisica.get());
  Q_DevolucaoFisica->AfterOpen = [this](data::DataSet& d) { Q_DevolucaoFisicaAfterOpen(d); };
  Q_DevolucaoFisica->AfterInsert = [this](data::DataSet& d) { Q_DevolucaoFisicaAfterInsert(d); };
  Q_DevolucaoFisica->AfterPost = [this](data::DataSet& d) { Q_DevolucaoFisicaAfterPost(d); };
  Q_DevolucaoFisica->BeforeDelete = [this](data::DataSet& d) { Q_DevolucaoFisicaBeforeDelete(d); };
  Q_DevolucaoFisica->AfterDelete = [this](data::DataSet& d) { Q_DevolucaoFisicaAfterDelete(d); };
  DS_DevolucaoFisica = ui::New<ui::DataSourceComponent>(this, "DS_DevolucaoFisica", Q_DevolucaoFisica.get());
}

void TF_OrdemRecebimento::CriaFiltro() {
  Pn_Empresa = ui::New<ui::Panel>(this, "Pn_Empresa");
  Pn_Empresa->SetParent(this);
  Pn_Empresa->SetAlign(ui::Align::Top);
  Pn_Empresa->SetHeight(64);

  Lbl_Empresa = RotuloDoFiltro(this, "Lbl_Empresa", Pn_Empresa, "Empresa", 8, 6);
  cbEmpresas = ui::New<ui::DBLookupComboBox>(this, "cbEmpresas");
  cbEmpresas->SetParent(Pn_Empresa);
  cbEmpresas->SetBounds(60, 3, 330, 21);
  // The key field is what KeyValue gives to the parameters of the list; the list field is only the
  // text shown.
  cbEmpresas->KeyField = "CODIGO_EMPRESA";
  cbEmpresas->ListField = "RAZAO_SOCIAL";
  cbEmpresas->ListSource = DS_Empresa;
  cbEmpresas->OnCloseUp = [this](ui::Component* s) { cbEmpresasCloseUp(s); };

  Lbl_Periodo = RotuloDoFiltro(this, "Lbl_Periodo", Pn_Empresa, "Período", 400, 6);
  EdtDataInicio = ui::New<ui::DateEdit>(this, "EdtDataInicio");
  EdtDataInicio->SetParent(Pn_Empresa);
  EdtDataInicio->SetBounds(450, 3, 90, 21);
  Lbl_PeriodoA = RotuloDoFiltro(this, "Lbl_PeriodoA", Pn_Empresa, "a", 545, 6);
  EdtDataFinal = ui::New<ui::DateEdit>(this, "EdtDataFinal");
  EdtDataFinal->SetParent(Pn_Empresa);
  EdtDataFinal->SetBounds(560, 3, 90, 21);

  Lbl_Situacao = RotuloDoFiltro(this, "Lbl_Situacao", Pn_Empresa, "Situação", 8, 41);
  CbAbertos = CaixaSituacao(this, "CbAbertos", Pn_Empresa, "Abertos", 60);
  cbLiberadas = CaixaSituacao(this, "cbLiberadas", Pn_Empresa, "Liberadas", 175);
  CbEncerrada = CaixaSituacao(this, "CbEncerrada", Pn_Empresa, "Recepção Encerrada", 290);
  CbFinalizada = CaixaSituacao(this, "CbFinalizada", Pn_Empresa, "Finalizadas", 420);
  // The boxes were ticked when they were made, before this handler exists, so building the panel
  // does not reopen the list; from here on each click does.
  for (ui::CheckBox* c : {CbAbertos, cbLiberadas, CbEncerrada, CbFinalizada})
    c->OnClick = [this](ui::Component* s) { AtualizaSituacao(s); };
}

void TF_OrdemRecebimento::CriaGrade() {
  Grd_OrdemRecebimento = ui::New<ui::Panel>(this, "Grd_OrdemRecebimento");
  Grd_OrdemRecebimento->SetParent(this);
  Grd_OrdemRecebimento->SetAlign(ui::Align::Client);
  View_OrdemRecebimento = ui::New<ui::GridBandedView>(this, "View_OrdemRecebimento");
  View_OrdemRecebimento->SetParent(Grd_OrdemRecebimento);
  View_OrdemRecebimento->SetDataSource(DS_MainTable);
  View_OrdemRecebimento->Editing = false;
  View_OrdemRecebimento->ColumnAutoWidth = true;

  struct Banda {
    const char* legenda;
    ui::Color cor;
    ui::Color texto;
  };
  const Banda bandas[] = {
      {"Ordem de Recebimento", 12369084, ui::clWindowText},
      {"Encerramento", 14573611, ui::clWhite},
      {"Finalização", 4488248, ui::clWhite},
  };
  // A band's index is its place in this order, and the columns below name it in .banda: 1 is the
  // closing, 2 the finalization. Both have a "Data" and a "Usuário" column that only the band
  // tells apart, so a band added before them would put those columns under another title.
  for (const Banda& b : bandas) {
    ui::GridBand banda(b.legenda);
    banda.HasHeaderStyle = true;
    banda.HeaderStyle.Color = b.cor;
    banda.HeaderStyle.Font.Color = b.texto;
    View_OrdemRecebimento->Bands.push_back(banda);
  }
  cadastro::CriaColunas(
      *View_OrdemRecebimento,
      {
          {"View_OrdemRecebimentoNumero", "Número", "ID_RECEPCAO_PRODUTO"},
          {"View_OrdemRecebimentoOrigem", "Origem", "DESC_ORIGEM"},
          {"View_OrdemRecebimentoData", "Data", "DATA_RECEPCAO"},
          {"View_OrdemRecebimentoEntidade", "Entidade", "CODIGO_ENTIDADE"},
          {"View_OrdemRecebimentoRazaoSocial", "Razão Social", "NOME_ENTIDADE"},
          {"View_OrdemRecebimentoDocumento", "Documento", "DOCUMENTO"},
          {"View_OrdemRecebimentoSerie", "Série", "SERIE"},
          {"View_OrdemRecebimentoTipo", "Tipo", "DESCRICAO_TIPO_RECEPCAO"},
          {"View_OrdemRecebimentoFormaEntrada", "Forma Entrada", "DESCRICAO_FORMA_ENTRADA"},
          {"View_OrdemRecebimentoTransportadora", "Transportadora", "RAZAO_SOCIAL_TRANSPORTADORA"},
          {"View_OrdemRecebimentoPlaca", "Placa", "PLACA_VEICULO"},
          {"View_OrdemRecebimentoSituacao", "Situação", "SITUACAO"},
          {.nome = "View_OrdemRecebimentoDataEncerramento",
           .legenda = "Data",
           .campo = "DATA_ENCERRAMENTO",
           .banda = 1},
          {.nome = "View_OrdemRecebimentoUsuarioEncerramento",
           .legenda = "Usuário",
           .campo = "USUARIO_ENCERRAMENTO",
           .banda = 1},
          {.nome = "View_OrdemRecebimentoDataFinalizacao",
           .legenda = "Data",
           .campo = "DATA_FECHAMENTO_NFE",
           .banda = 2},
          {.nome = "View_OrdemRecebimentoUsuarioFinalizacao",
           .legenda = "Usuário",
           .campo = "USUARIO_FECHAMENTO_NFE",
           .banda = 2},
      });
  // The grid itself does not edit, so a double click takes the same path as the change button.
  View_OrdemRecebimento->OnCellDblClick = [this](ui::GridView&, int, ui::GridColumn*) {
    View_OrdemRecebimentoDblClick(View_OrdemRecebimento);
  };
  cxGridBandTV = View_OrdemRecebimento;
}

// Depends on Q_Empresa standing on the row the combo shows; FormShow and cbEmpresasCloseUp keep
// the two together.
core::Variant TF_OrdemRecebimento::EmpresaDaLista() const { return recebimento::EmpresaSelecionada(*Q_Empresa); }

// Hands out plain pointers to this list's queries and grid without giving them away. They stay
// valid because ExecutaDetalhe frees the detail form before it returns, while the list still
// exists.
recebimento::ListaDeOrdens TF_OrdemRecebimento::DadosParaODetalhe() const {
  return {.cabecalho = MainTable.get(),
          .fonteCabecalho = DS_MainTable,
          .empresas = Q_Empresa.get(),
          .parametros = Q_Parametros.get(),
          .parametrosNotaEntrada = Q_NotaEntradaParametro.get(),
          .loteDevolucao = Q_DevolucaoFisica.get(),
          .fonteLoteDevolucao = DS_DevolucaoFisica,
          .grade = View_OrdemRecebimento};
}

// --- Show, period and reopening -----------------------------------------------------------------

void TF_OrdemRecebimento::FormShow(ui::Component* sender) {
  // The filter is filled before the base class's FormShow runs, so a list opened from there on
  // finds its period and company. With today as day 45,000 the period is 44,970 to 45,000.
  EdtDataInicio->SetDate(Hoje() - 30);
  EdtDataFinal->SetDate(Hoje());
  Q_Empresa->Close();
  Q_Empresa->Open();
  const core::Variant empresa = GetEmpresaAtual();
  // The combo and the query have to be moved separately: the list's parameters read the combo's
  // key, EmpresaDaLista is given the query. With one of them left behind, a new order could get
  // another company than the one listed.
  cbEmpresas->SetKeyValue(empresa);
  Q_Empresa->Locate("CODIGO_EMPRESA", empresa);
  TF_EntryGrid5::FormShow(sender);
  codigoPaisEmpresa = GetConfiguracao("CODIGO_PAIS_EMPRESA");
}

void TF_OrdemRecebimento::ReabreLista() {
  // Opened ahead of MainTable because MainTableAfterOpen reads the document mask from it. Closing
  // MainTable also closes Q_Parametros, which MainTableAfterOpen opens again, so this one call
  // brings the three parameter queries to the chosen company.
  Q_NotaEntradaParametro->Close();
  Q_NotaEntradaParametro->Open();
  MainTable->Close();
  MainTable->Open();
}

void TF_OrdemRecebimento::AtualizaSituacao(ui::Component*) { ReabreLista(); }

void TF_OrdemRecebimento::cbEmpresasCloseUp(ui::Component*) {
  // The combo has its new key already; the query's row has to follow before the list reopens.
  Q_Empresa->Locate("CODIGO_EMPRESA", cbEmpresas->KeyValue());
  ReabreLista();
}

void TF_OrdemRecebimento::B_LocalizaClick(ui::Component* sender) {
  TF_EntryGrid5::B_LocalizaClick(sender);
  // Each refusal ends the click by raising, so ReabreLista runs only with both dates given and in
  // order. Equal dates pass and list a single day. The comparison comes last because an empty edit
  // has no date to compare.
  if (EdtDataInicio->Empty()) {
    cadastro::Recusa("Data Início do Período deve ser informada. Por favor, verifique!", ui::MsgType::Warning,
                     EdtDataInicio);
  }
  if (EdtDataFinal->Empty()) {
    cadastro::Recusa("Data Final do Período deve ser informada. Por favor, verifique!", ui::MsgType::Warning,
                     EdtDataFinal);
  }
  if (EdtDataFinal->Date() < EdtDataInicio->Date()) {
    cadastro::Recusa("Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!",
                     ui::MsgType::Warning, EdtDataInicio);
  }
  ReabreLista();
}

void TF_OrdemRecebimento::MainTableBeforeOpen(data::DataSet&) {
  const core::Variant empresa = cbEmpresas->KeyValue();
  // A null company turns the condition into CODIGO_EMPRESA = NULL, which is true for no row, so
  // the list opens empty.
  if (empresa.IsClear())
    MainTable->ParamByName("codigo_empresa").SetValue(core::Variant::Null());
  else
    MainTable->ParamByName("codigo_empresa").SetAsFloat(empresa.AsFloat());
  // Each ticked box turns on one branch of the list's OR: with "Liberadas" alone, :liberadas is 1
  // and the other three branches read 0 = 1. With no box ticked no branch holds and the list is
  // empty.
  MainTable->ParamByName("abertos").SetAsInteger(CbAbertos->Checked() ? 1 : 0);
  MainTable->ParamByName("encerrados").SetAsInteger(CbEncerrada->Checked() ? 1 : 0);
  MainTable->ParamByName("finalizados").SetAsInteger(CbFinalizada->Checked() ? 1 : 0);
  MainTable->ParamByName("liberadas").SetAsInteger(cbLiberadas->Checked() ? 1 : 0);
  // Clicks on the boxes and a change of company reopen the list without the checks of
  // B_LocalizaClick, so an empty date can arrive here; it falls back to the period FormShow starts
  // with.
  MainTable->ParamByName("data_inicial").SetAsDateTime(EdtDataInicio->Empty() ? Hoje() - 30 : EdtDataInicio->Date());
  MainTable->ParamByName("data_final").SetAsDateTime(EdtDataFinal->Empty() ? Hoje() : EdtDataFinal->Date());
}

void TF_OrdemRecebimento::MainTableAfterOpen(data::DataSet& dataSet) {
  TF_EntryGrid5::MainTableAfterOpen(dataSet);
  if (!codigoPaisEmpresa.IsClear() && codigoPaisEmpresa.AsFloat() == kPaisMascaraDocumento) {
    // The mask belongs to the company, so it is set anew at each opening. With no parameter row
    // for the company it is an empty text; the field is asked for only when there is a row to
    // read.
    const std::string mascara = Q_NotaEntradaParametro->Active() && !Q_NotaEntradaParametro->IsEmpty()
                                    ? Q_NotaEntradaParametro->FieldByName("MASCARA_NUMERO_DOCUMENTO").AsString()
                                    : std::string();
    MainTable->FieldByName("NUMERO_NOTA_ENTRADA").SetDisplayFormat(mascara);
    MainTable->FieldByName("DOCUMENTO").SetDisplayFormat(mascara);
    MainTable->FieldByName("NUMERO_NOTA_ENTRADA").SetEditMask(mascara);
  } else {
    MainTable->FieldByName("CHAVE_ACESSO_NFE").SetEditMask(kMascaraChaveAcesso);
  }
  // Q_Parametros was closed by MainTableBeforeClose, so this opening reads the company now chosen;
  // Q_ParametroMateriais has no such partner and is closed here by hand. Both have to be ready
  // before an insert or a post, whose rules read them.
  Q_Parametros->Open();
  Q_ParametroMateriais->Close();
  const core::Variant empresa = cbEmpresas->KeyValue();
  Q_ParametroMateriais->ParamByName("CODIGO_EMPRESA").SetValue(empresa.IsClear() ? core::Variant::Null() : empresa);
  Q_ParametroMateriais->Open();
}

void TF_OrdemRecebimento::MainTableBeforeClose(data::DataSet&) { Q_Parametros->Close(); }

void TF_OrdemRecebimento::Q_ParametrosBeforeOpen(data::DataSet&) {
  const core::Variant empresa = cbEmpresas->KeyValue();
  Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(empresa.IsClear() ? core::Variant::Null() : empresa);
}

void TF_OrdemRecebimento::Q_NotaEntradaParametroBeforeOpen(data::DataSet&) {
  const core::Variant empresa = cbEmpresas->KeyValue();
  Q_NotaEntradaParametro->ParamByName("CODIGO_EMPRESA").SetValue(empresa.IsClear() ? core::Variant::Null() : empresa);
}

// --- Creation chain of the detail form --------------------------------------------------------------

void TF_OrdemRecebimento::ExecutaDetalhe(const std::function<void()>& acao) {
  // The detail form is handed this list's header, parameters and lot; the
  // global names the list that runs the action too, with two lists open (or
  // the last one freed).
  F_OrdemRecebimento = this;
  F_OrdemRecebimentoDetalhe = ui::CreateForm<TF_OrdemRecebimentoDetalhe>(this, DadosParaODetalhe());
  // The global is emptied before the form is freed, so code that runs during Free and asks
  // MostraNoDetalhe finds no form rather than one half destroyed. A global that is already null is
  // left alone.
  auto libera = [] {
    TF_OrdemRecebimentoDetalhe* detalhe = F_OrdemRecebimentoDetalhe;
    F_OrdemRecebimentoDetalhe = nullptr;
    if (detalhe != nullptr) detalhe->Free();
  };
  try {
    // An edit still open on the list is dropped, so the action starts from the row as it was and
    // not on top of a half-made change.
    if (MainTable->Editing()) MainTable->Cancel();
    acao();
  } catch (...) {
    // A refusal that leaves the detail form arrives here as an exception: the form is freed, and
    // the exception goes on to the button's handler, which reloads the list.
    libera();
    throw;
  }
  libera();
}

void TF_OrdemRecebimento::B_NovoClick(ui::Component*) {
  // The list is reloaded whether the action ends well or throws, as the detail form may have
  // changed MainTable's rows before it stopped.
  try {
    ExecutaDetalhe([this] { F_OrdemRecebimentoDetalhe->NovoRegistro(*MainTable); });
  } catch (...) {
    B_LocalizaClick(this);
    throw;
  }
  B_LocalizaClick(this);
}

void TF_OrdemRecebimento::B_AlteraClick(ui::Component* sender) {
  TF_EntryGrid5::B_AlteraClick(sender);
  // The order's id is read inside the action, after a pending edit has been cancelled and before
  // the detail form gets the row. Reopening the list loses the position, so depois finds the order
  // again by its id. When the action fails before reading it, id is still clear and the search is
  // skipped.
  core::Variant id;
  auto depois = [this, &id] {
    B_LocalizaClick(this);
    if (!id.IsClear()) MainTable->Locate("ID_RECEPCAO_PRODUTO", id);
  };
  try {
    ExecutaDetalhe([this, &id] {
      id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO").Value();
      F_OrdemRecebimentoDetalhe->AlteraRegistro(*MainTable);
    });
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

void TF_OrdemRecebimento::B_ExcluiClick(ui::Component* sender) {
  // The base class's handler runs first, so an exception from it stops the click before a detail
  // form is made. When the order is then deleted from MainTable, MainTableBeforeDelete removes its
  // lot ahead of the header.
  TF_EntryGrid5::B_ExcluiClick(sender);
  try {
    ExecutaDetalhe([this] { F_OrdemRecebimentoDetalhe->ExcluiRegistro(*MainTable, true, 0); });
  } catch (...) {
    B_LocalizaClick(this);
    throw;
  }
  B_LocalizaClick(this);
}

void TF_OrdemRecebimento::View_OrdemRecebimentoDblClick(ui::Component*) { B_AlteraClick(B_Altera); }

// --- Header rules ------------------------------------------------------------------------------------------

void TF_OrdemRecebimento::MainTableAfterInsert(data::DataSet&) {
  data::Query& q = *MainTable;
  // The id is drawn at the insert and not at the save, so the lot of a devolution can take it in
  // Q_DevolucaoFisicaAfterInsert while neither row is stored yet.
  q.FieldByName("ID_RECEPCAO_PRODUTO").SetAsFloat(GetSequencia("KAVRO_VEN.SQ_RECEPCAO_PRODUTO"));
  // The day comes from the server, not from the workstation, and without its time, so that it can
  // equal an invoice's entry date in ValidarNotaEntrada.
  q.FieldByName("DATA_RECEPCAO").SetAsDateTime(std::floor(GetDataServidor()));
  q.FieldByName("CODIGO_EMPRESA").SetValue(EmpresaDaLista());
  q.FieldByName("USUARIO_INICIO").SetAsString(GetUsuarioBanco());
  q.FieldByName("TIPO_RECEPCAO").SetAsString("C");
  q.FieldByName("IMPRESSO").SetAsInteger(0);
  q.FieldByName("FORMA_ENTRADA").SetAsString("L");
  q.FieldByName("TIPO_DOCUMENTO").SetAsString(GetConfiguracao("TIPO_DOCUMENTO_RECEPCAO").AsString());
  q.FieldByName("UTILIZA_RECEPCAO_FORMA_ENTRADA").SetAsInteger(0);
  q.FieldByName("UTILIZA_RASTREABILIDADE_ABATE").SetAsInteger(0);
  q.FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").SetAsInteger(1);
  q.FieldByName("ORGAO_SANITARIO").SetAsString("SIF");
  q.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(0);
  // SITUACAO is computed by the list's query and is not among the columns written; the value
  // matches what the CASE gives an order that is neither closed nor released.
  q.FieldByName("SITUACAO").SetAsString("Aberta");
  q.FieldByName("ORIGEM").SetAsString("M");
  q.FieldByName("TIPO_RASTREABILIDADE").SetAsString("P");
  q.FieldByName("PALETIZAR").SetAsInteger(0);

  // Default storage location, its name looked up in the list's company.
  auto almoxarifado = [this, &q](const core::Variant& codigo) {
    q.FieldByName("CODIGO_ALMOXARIFADO").SetValue(codigo);
    const core::Variant empresa = EmpresaDaLista();
    // Company 3 gives "CODIGO_EMPRESA = 3". A null company is written as the word NULL, and a
    // comparison with NULL finds no row, so the lookup has no name to give.
    const std::string condicao =
        "CODIGO_EMPRESA = " + (empresa.IsClear() ? std::string("NULL") : std::to_string(empresa.AsInt64()));
    q.FieldByName("NOME_ALMOXARIFADO").SetValue(BuscaValor("KAVRO_MAT.ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                                                           condicao, q.FieldByName("CODIGO_ALMOXARIFADO").Value()));
  };
  auto almoxarifadoPadrao = [this, &almoxarifado] {
    // Without this parameter the field stays empty, and the user has to fill it before
    // ExigeAlmoxarifado lets the order through.
    if (ParametroDaEmpresa(*Q_Parametros, "UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1)
      almoxarifado(Q_Parametros->FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO").Value());
  };
  // Under the BRC normative the location for materials wins when there is one.
  // UTILIZA_NORMATIVA_BRC 1 with ALMOXARIFADO_RECEP_MATERIAL 7 gives 7; 1 with 0, or a normative
  // that is not 1, leads to the company's default location.
  if (ParametroDaEmpresa(*Q_ParametroMateriais, "UTILIZA_NORMATIVA_BRC") != 1) {
    almoxarifadoPadrao();
  } else if (ParametroDaEmpresa(*Q_ParametroMateriais, "ALMOXARIFADO_RECEP_MATERIAL") != 0) {
    almoxarifado(Q_ParametroMateriais->FieldByName("ALMOXARIFADO_RECEP_MATERIAL").Value());
  } else {
    almoxarifadoPadrao();
  }
}

// Before every post of the header: the checks below in this order, each
// ending with its message and the silent abort (the row stays in edit).
void TF_OrdemRecebimento::MainTableBeforePost(data::DataSet&) {
  // The state is kept because after the post the dataset has gone back to browsing, and
  // MainTableAfterPost has to know whether the row was being inserted or edited.
  // ConfereConsistenciaDaEntrada reads it as well.
  StatusQuery = MainTable->State();
  // Runs ahead of the checks because for a devolution it fills the date, entity, carrier and plate
  // that they read.
  CopiaLoteDaDevolucao();
  ExigeDataEEntidade();
  ExigeNotaDaChave();
  ExigeOrdemDeCompra();
  ExigeAlmoxarifado();
  if (TipoRecepcao() == "N") ValidarOrdemProducao();
  ExigeTransportadora();
  ExigePlaca();
  ExigeEntidadeETransportadoraAtivas();
  ConfereConsistenciaDaEntrada();
  ExigeRastreabilidadeDoAbate();
  LimpaRastreabilidadePorPeca();
  ExigeNormativaBrc();
  AjustaPallet();
}

std::string TF_OrdemRecebimento::TipoRecepcao() const { return Campo("TIPO_RECEPCAO").AsString(); }

data::Field& TF_OrdemRecebimento::Campo(const char* nome) const { return MainTable->FieldByName(nome); }

ui::Control* TF_OrdemRecebimento::MostraNoDetalhe(const char* campo) const {
  TF_OrdemRecebimentoDetalhe* detalhe = F_OrdemRecebimentoDetalhe;
  // Null when no detail form is open. Callers hand that on to the refusal or test it before moving
  // the focus, so a post made without the form still gets its message.
  return detalhe != nullptr ? detalhe->MostraCampo(campo) : nullptr;
}

// A devolution takes its date, entity, carrier and plate from its lot;
// without a lot row they are empty, and the order is refused below.
void TF_OrdemRecebimento::CopiaLoteDaDevolucao() {
  if (TipoRecepcao() != "D") return;
  auto lote = [this](const char* nome) {
    data::Query& l = *Q_DevolucaoFisica;
    // A lot being inserted is not stored yet but its typed values count, hence the test on
    // Editing. A query that is closed or has no row gives null instead of reading a field where
    // there is no row.
    return l.Active() && (l.Editing() || !l.IsEmpty()) ? l.FieldByName(nome).Value() : core::Variant::Null();
  };
  Campo("DATA_RECEPCAO").SetValue(lote("DATA"));
  Campo("CODIGO_ENTIDADE").SetValue(lote("CODIGO_CLIENTE"));
  // A value set by code does not pass through the edit, so the edit's exit handler is called by
  // hand.
  if (TF_OrdemRecebimentoDetalhe* detalhe = F_OrdemRecebimentoDetalhe; detalhe != nullptr)
    detalhe->DBEdt_EntidadeExit(nullptr);  // the entity's name and active check
  Campo("SEQUENCIAL_TRANSPORTADORA").SetValue(lote("SEQUENCIAL_TRANSPORTADORA"));
  Campo("PLACA_VEICULO").SetValue(lote("PLACA_VEICULO"));
}

void TF_OrdemRecebimento::ExigeDataEEntidade() {
  if (Campo("DATA_RECEPCAO").IsNull()) {
    cadastro::Recusa("O campo Data Recepção é obrigatório. Por favor, verifique!",
                     MostraNoDetalhe("DATA_RECEPCAO"));
  }
  if (Campo("CODIGO_ENTIDADE").IsNull()) {
    cadastro::Recusa("O campo entidade é obrigatório. Por favor, verifique!",
                     MostraNoDetalhe("CODIGO_ENTIDADE"));
  }
}

// Unless the parameters allow an order without its key, the invoice number
// (which the detail form takes from the access key) is required and checked.
void TF_OrdemRecebimento::ExigeNotaDaChave() {
  if (TipoRecepcao() == "D" || ParametroDaEmpresa(*Q_Parametros, "PERMIT_LIBERAR_OR_SEM_CHAVE_NF") != 0) return;
  if (core::Trim(Campo("NUMERO_NOTA_ENTRADA").AsString()).empty()) {
    cadastro::Recusa("É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!",
                     MostraNoDetalhe("CHAVE_ACESSO_NFE"));
  }
  ValidarNotaEntrada();
}

void TF_OrdemRecebimento::ExigeOrdemDeCompra() {
  const std::string tipo = TipoRecepcao();
  // Types whose first letter is D or N need no purchase order. substr(0, 1) also holds for an
  // empty type: it gives an empty text, which is neither letter, so the purchase order is still
  // asked for.
  if (ParametroDaEmpresa(*Q_Parametros, "OBRIGATORIO_ORDEM_COMPRA") == 1 && tipo.substr(0, 1) != "D" &&
      tipo.substr(0, 1) != "N" && Campo("ANO_ORDEM_COMPRA").IsNull() && Campo("NUMERO_ORDEM_COMPRA").IsNull()) {
    cadastro::Recusa("A ordem de compra é campo obrigatório. Por favor, verifique!",
                     MostraNoDetalhe("NUMERO_ORDEM_COMPRA"));
  }
}

void TF_OrdemRecebimento::ExigeAlmoxarifado() {
  if (TipoRecepcao() == "M" || !Campo("CODIGO_ALMOXARIFADO").IsNull()) return;
  Erro("O campo Almoxarifado é obrigatório. Por favor, verifique!");
  // Without a detail form there is no edit to focus, but the abort follows in both cases, so the
  // row is not posted.
  if (ui::Control* edit = MostraNoDetalhe("CODIGO_ALMOXARIFADO")) FocaSePossivel(edit);
  throw core::EAbort();
}

// Where the parameters require it, a carrier that exists.
void TF_OrdemRecebimento::ExigeTransportadora() {
  const std::string tipo = TipoRecepcao();
  if (ParametroDaEmpresa(*Q_Parametros, "OBRIG_INF_TRANSP_RECEPCAO") != 1 || tipo == "R" || tipo == "N") return;
  // Null and 0 both mean that no carrier was given. The lookup runs only for a number above 0: 57
  // without a matching row is "inválida", while 0 or null gets the message that a carrier is
  // required.
  const double transportadora =
      Campo("SEQUENCIAL_TRANSPORTADORA").IsNull() ? 0 : Campo("SEQUENCIAL_TRANSPORTADORA").AsFloat();
  const bool invalida =
      transportadora > 0 && BuscaValor("KAVRO_VEN.Transportadora", "Razao_Social", "Sequencial_Transportadora", "",
                                       Campo("SEQUENCIAL_TRANSPORTADORA").Value())
                                .IsClear();
  if (transportadora > 0 && !invalida) return;
  Aviso(transportadora <= 0 ? "ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!"
                            : "ATENÇÃO! Transportadora inválida. Por favor, verifique!");
  if (ui::Control* edit = MostraNoDetalhe("SEQUENCIAL_TRANSPORTADORA")) FocaSePossivel(edit);
  throw core::EAbort();
}

void TF_OrdemRecebimento::ExigePlaca() {
  const std::string tipo = TipoRecepcao();
  if (ParametroDaEmpresa(*Q_Parametros, "SOLICITA_PLACA_RECEPCAO") != 1 || tipo == "R" || tipo == "N" ||
      !core::Trim(Campo("PLACA_VEICULO").AsString()).empty())
    return;
  Erro("É necessário informar a Placa Veículo. Por favor, verifique!");
  // Called for what it shows in the detail form; the control it returns is not needed.
  MostraNoDetalhe("PLACA_VEICULO");
  throw core::EAbort();
}

void TF_OrdemRecebimento::ExigeEntidadeETransportadoraAtivas() {
  if (!Campo("CODIGO_ENTIDADE").IsNull() && Campo("CODIGO_ENTIDADE").AsFloat() != 0) {
    // EntidadeAtiva takes the id while the row holds the code, hence the lookup. A code found
    // nowhere goes on as id 0, and an entity that does not exist reads as flag 0, so an unknown
    // code is refused with the same message as an inactive entity, as long as no entity has the id
    // 0.
    const core::Variant id =
        BuscaValor("KAVRO_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", Campo("CODIGO_ENTIDADE").Value());
    if (EntidadeAtiva(id.IsClear() ? 0 : id.AsFloat()) != 1) {
      cadastro::Recusa(
          "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
          MostraNoDetalhe("CODIGO_ENTIDADE"));
    }
  }
  if (!Campo("SEQUENCIAL_TRANSPORTADORA").IsNull() && Campo("SEQUENCIAL_TRANSPORTADORA").AsFloat() != 0) {
    // A carrier has no flag of its own in this check: it counts as active when the entity behind
    // it, its id_entidade, is active.
    const core::Variant id = BuscaValor("KAVRO_VEN.Transportadora", "id_entidade", "Sequencial_Transportadora", "",
                                        Campo("SEQUENCIAL_TRANSPORTADORA").Value());
    if (EntidadeAtiva(id.IsClear() ? 0 : id.AsFloat()) != 1) {
      cadastro::Recusa(
          "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de "
          "Entidades! ");
    }
  }
}

// An entry is checked against the expected boxes when it is new or when its
// entity, document, series or type changed (one check at most).
void TF_OrdemRecebimento::ConfereConsistenciaDaEntrada() {
  if (TipoRecepcao() != "E" || Campo("CODIGO_ENTIDADE").IsNull() || Campo("CODIGO_ENTIDADE").AsFloat() <= 0 ||
      Campo("NUMERO_NOTA_ENTRADA").IsNull() || Campo("NUMERO_NOTA_ENTRADA").AsFloat() <= 0)
    return;
  // Limiting the check to relevant changes matters: ValidarConsistenciaEntrada looks only for
  // expected rows not yet tied to a received item, so an order whose rows have all been received
  // would be refused for a mere change of OBSERVACAO.
  bool verifica = StatusQuery == data::dsInsert;
  if (StatusQuery == data::dsEdit) {
    for (const char* nome : {"CODIGO_ENTIDADE", "NUMERO_NOTA_ENTRADA", "SERIE", "TIPO_RECEPCAO"}) {
      // OldValue is the value from before the edit, so a number that was changed and then typed
      // back asks for no check.
      if (Campo(nome).Value() != Campo(nome).OldValue()) {
        verifica = true;
        break;
      }
    }
  }
  if (verifica) ValidarConsistenciaEntrada();
}

// Slaughter traceability needs the supplier's sanitary registration and, for
// slaughter-type traceability, the habilitation.
void TF_OrdemRecebimento::ExigeRastreabilidadeDoAbate() {
  if (Campo("UTILIZA_RASTREABILIDADE_ABATE").AsInteger() != 1) return;
  // SIF comes from the supplier's record through the list's join and is not a column the order
  // writes, so the message sends the user to that record.
  if (Campo("SIF").IsNull()) {
    Erro("Atenção: É necessário que seja informado no cadastro do fornecedor o órgão sanitário e seu respectivo "
         "número (Ex. SIF)!");
    MostraNoDetalhe("SIF");
    throw core::EAbort();
  }
  if (Campo("ID_DESTINO_ABATE").IsNull() && Campo("TIPO_RASTREABILIDADE").AsString() == "A") {
    Erro("O campo Habilitação é obrigatório. Por favor, verifique!");
    MostraNoDetalhe("ID_DESTINO_ABATE");
    throw core::EAbort();
  }
}

// Traceability by piece keeps no slaughter destination, origin or band sequence.
void TF_OrdemRecebimento::LimpaRastreabilidadePorPeca() {
  // A new order starts with TIPO_RASTREABILIDADE "P" and UTILIZA_SEQUENCIA_PECA_BANDA 1, so
  // posting it from the detail form as it stands turns that 1 into 0; the 1 survives only when
  // another traceability is chosen. A post made without the detail form is left as it is.
  if (F_OrdemRecebimentoDetalhe == nullptr || Campo("TIPO_RASTREABILIDADE").AsString() != "P") return;
  Campo("ID_DESTINO_ABATE").Clear();
  Campo("PROCEDENCIA").Clear();
  Campo("UTILIZA_SEQUENCIA_PECA_BANDA").SetAsInteger(0);
}

// Material reception (type 'I') under the BRC normative: entered by hand, from
// a supplier homologated today and not revoked, with its purchase order.
void TF_OrdemRecebimento::ExigeNormativaBrc() {
  if (TipoRecepcao() != "I") return;
  if (ParametroDaEmpresa(*Q_ParametroMateriais, "UTILIZA_NORMATIVA_BRC") == 0) {
    cadastro::Recusa(
        "Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa BRC campo Utiliza "
        "Normativa "
        "BRC!");
  }
  // The way of entry is set whatever was chosen before, and ahead of the checks below, so after a
  // refusal the row in edit already holds "M".
  Campo("FORMA_ENTRADA").SetAsString("M");
  data::Query brc("Data_Base");
  // TRUNC(SYSDATE) is the database's day without its time, so a homologation whose DATA_FINAL is
  // today still counts for the whole day. A revoked one does not count, even within its dates.
  brc.SQL().SetText(
      "SELECT 1\n"
      "  FROM KAVRO_VEN.ENTIDADE E\n"
      " INNER JOIN KAVRO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
      " INNER JOIN KAVRO_MAT.BRC_HOMOLOG_FORNECEDOR H ON H.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n"
      " WHERE E.CODIGO_ENTIDADE = :codigo_entidade\n"
      "   AND TRUNC(SYSDATE) BETWEEN H.DATA_INICIAL AND H.DATA_FINAL\n"
      "   AND H.DATA_REVOGACAO IS NULL");
  brc.ParamByName("codigo_entidade").SetValue(Campo("CODIGO_ENTIDADE").Value());
  brc.Open();
  if (brc.IsEmpty()) {
    cadastro::Recusa("Fornecedor não Homologado nas Normativas BRC!", ui::MsgType::Warning);
  }
  if (Campo("NUMERO_ORDEM_COMPRA").AsString().empty()) {
    cadastro::Recusa("É Necessário informar a Ordem de Compra!", ui::MsgType::Warning);
  }
}

// Without palletizing there is no pallet type or model; a pallet by count has
// no model; a pallet by model needs one.
void TF_OrdemRecebimento::AjustaPallet() {
  // Leftovers are cleared rather than refused: after a change from "M" with model 12 to "E", the
  // order is stored without a model. The one refusal is type "M" with no model.
  if (Campo("PALETIZAR").AsInteger() == 0) {
    Campo("TIPO_PALLET").Clear();
    Campo("ID_MODELO_PALLET").Clear();
  } else if (Campo("TIPO_PALLET").AsString() == "E") {
    Campo("ID_MODELO_PALLET").Clear();
  } else if (Campo("TIPO_PALLET").AsString() == "M" && Campo("ID_MODELO_PALLET").AsString().empty()) {
    cadastro::Recusa("É necessário informar o Modelo do Pallet!");
  }
}

void TF_OrdemRecebimento::MainTableAfterPost(data::DataSet& dataSet) {
  TF_EntryGrid5::MainTableAfterPost(dataSet);
  // Inside a save's transaction the save applies the cache itself, once; a
  // second apply here would write the row twice. A post outside any
  // transaction is written and committed at once.
  data::Database* db = MainTable->GetDatabase();
  if (db != nullptr && !db->InTransaction()) {
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
  }
  if (StatusQuery != data::dsEdit && StatusQuery != data::dsInsert) return;
  if (MainTable->FieldByName("TIPO_RECEPCAO").AsString() != "D") {
    // Another type has no devolution lot: a lot left from type 'D' goes.
    Q_DevolucaoFisica->Close();
    // The query is opened again for this order's id, since it may hold the lot of another order or
    // be closed. Deleting through it runs the lot's own events: a closed lot is refused, and an
    // accepted delete is written at once.
    Q_DevolucaoFisica->ParamByName("id_recepcao_produto")
        .SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO").Value());
    Q_DevolucaoFisica->Open();
    if (!Q_DevolucaoFisica->IsEmpty()) Q_DevolucaoFisica->Delete();
  } else if (Q_DevolucaoFisica->Active()) {
    // The post writes the lot through Q_DevolucaoFisicaAfterPost. Edit then opens the row again,
    // so the detail form can go on changing it and the next post of the header finds it in edit.
    if (Q_DevolucaoFisica->Editing()) Q_DevolucaoFisica->Post();
    Q_DevolucaoFisica->Edit();
  }
}

void TF_OrdemRecebimento::MainTableBeforeDelete(data::DataSet&) {
  // The lot goes before the header it refers to. Should Q_DevolucaoFisicaBeforeDelete refuse
  // because the lot is closed, its exception also stops the delete of the header, which has not
  // happened yet.
  Q_DevolucaoFisica->Close();
  Q_DevolucaoFisica->ParamByName("id_recepcao_produto").SetValue(MainTable->FieldByName("ID_RECEPCAO_PRODUTO").Value());
  Q_DevolucaoFisica->Open();
  // Opening the query puts the lot in edit or insert when the header is in such a state
  // (Q_DevolucaoFisicaAfterOpen). That is cancelled first, so a new row made there is not taken
  // for a stored lot.
  if (Q_DevolucaoFisica->Editing()) Q_DevolucaoFisica->Cancel();
  if (!Q_DevolucaoFisica->IsEmpty()) Q_DevolucaoFisica->Delete();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterOpen(data::DataSet&) {
  if (MainTable->FieldByName("TIPO_RECEPCAO").AsString() != "D") return;
  // The lot follows the header's state: editing an order edits its lot or starts one when there is
  // none, and a new order starts one. With the header only browsing nothing happens, so looking at
  // an order leaves its lot untouched.
  if (MainTable->State() == data::dsEdit) {
    if (Q_DevolucaoFisica->IsEmpty())
      Q_DevolucaoFisica->Insert();
    else
      Q_DevolucaoFisica->Edit();
  } else if (MainTable->State() == data::dsInsert) {
    Q_DevolucaoFisica->Insert();
  }
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterInsert(data::DataSet&) {
  const core::Variant id = MainTable->FieldByName("ID_RECEPCAO_PRODUTO").Value();
  // The lot takes the order's id as its own key: order 500 gets lot 500. A second lot for the same
  // order would therefore repeat the key.
  Q_DevolucaoFisica->FieldByName("ID_LOTE_DEVOLUCAO").SetValue(id);
  Q_DevolucaoFisica->FieldByName("DATA").SetAsDateTime(std::floor(GetDataServidor()));
  Q_DevolucaoFisica->FieldByName("ID_RECEPCAO_PRODUTO").SetValue(id);
}

// The lot's change is written at once (in the save's transaction when one is
// open) and its cache cleared, so the next post of the lot does not write it again.
void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterPost(data::DataSet&) {
  Q_DevolucaoFisica->ApplyUpdates();
  Q_DevolucaoFisica->CommitUpdates();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaBeforeDelete(data::DataSet&) {
  // OldValue is the closing date from before the edit, so emptying the field in the form does not
  // make a closed lot deletable.
  if (!Q_DevolucaoFisica->FieldByName("DATA_ENCERRAMENTO").OldValue().IsClear()) {
    cadastro::Recusa("Não é permitido excluir uma Entrada Física de Devolução já encerrada!");
  }
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterDelete(data::DataSet&) {
  // Without this the delete would wait in the cache and the row would still be in the table.
  Q_DevolucaoFisica->ApplyUpdates();
  Q_DevolucaoFisica->CommitUpdates();
}

// --- Validations ------------------------------------------------------------------------------------------

void TF_OrdemRecebimento::ValidarConsistenciaEntrada() {
  data::Query q("Data_Base");
  // Expected rows are matched by tax number: the entity typed must be the client whose CGC equals
  // that of the origin company. The LEFT JOINs act as inner ones, since the condition on
  // C.CODIGO_CLIENTE drops the rows without a client.
  q.SQL().SetText(
      "SELECT IR.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
      "  FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO IR\n"
      "  LEFT JOIN KAVRO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = IR.CODIGO_EMPRESA_ORIGEM\n"
      "  LEFT JOIN KAVRO_FIN.CLIENTE C ON C.CGC = E.CGC\n"
      " WHERE IR.NUMERO_DOCUMENTO = :numero_documento\n"
      "   AND IR.SERIE = :serie\n"
      "   AND C.CODIGO_CLIENTE = :codigo_entidade\n"
      "   AND IR.ID_ITEM_RECEPCAO_PRODUTO IS NULL");
  q.ParamByName("numero_documento").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA").Value());
  q.ParamByName("serie").SetValue(MainTable->FieldByName("SERIE").Value());
  q.ParamByName("codigo_entidade").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE").Value());
  q.Open();
  if (q.IsEmpty()) {
    cadastro::Recusa(
        "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade "
        "Informada. "
        "Por favor, verifique!",
        ui::MsgType::Warning);
  }
}

void TF_OrdemRecebimento::ValidarNotaEntrada() {
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT N.SITUACAO, N.DATA_ENTRADA\n"
      "  FROM KAVRO_MAT.NOTA_ENTRADA N\n"
      " INNER JOIN KAVRO_MAT.NOTA_ENTRADA_PARAMETROS T\n"
      "    ON T.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND T.RECEPCAO_FISICA = 'O'\n"
      " INNER JOIN KAVRO_MAT.CATEGORIA_NOTA_ENTRADA CN\n"
      "    ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA AND CN.POSSUI_RECEPCAO_FISICA = 1\n"
      " WHERE N.NOTA_ENTRADA = :NOTA_ENTRADA\n"
      "   AND N.SERIE = :serie\n"
      "   AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :codigo_entidade");
  q.ParamByName("NOTA_ENTRADA").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA").Value());
  q.ParamByName("serie").SetValue(MainTable->FieldByName("SERIE").Value());
  q.ParamByName("codigo_entidade").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE").Value());
  q.Open();
  // No row means that the invoice has not been entered, or that its company's parameters or its
  // category do not bind it to a physical reception. The order goes on in these cases.
  if (q.IsEmpty()) return;
  if (q.FieldByName("SITUACAO").AsString() == "F") {
    cadastro::Recusa("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!",
                     ui::MsgType::Warning, MostraNoDetalhe("CHAVE_ACESSO_NFE"));
  }
  // The two dates have to be equal, not merely in order: goods received on the 10th are refused
  // for an invoice entered on the 9th as well as on the 11th.
  if (MainTable->FieldByName("DATA_RECEPCAO").Value() != q.FieldByName("DATA_ENTRADA").Value()) {
    cadastro::Recusa(
        "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota "
        "Entrada "
        "no. " +
            MainTable->FieldByName("NUMERO_NOTA_ENTRADA").AsString() +
            " com data de entrada: " + q.FieldByName("DATA_ENTRADA").AsString() +
            "! A data de entrada da nota e a data da recepção física precisam ser as mesmas. Por favor, "
            "verifique!",
        MostraNoDetalhe("DATA_RECEPCAO"));
  }
}

void TF_OrdemRecebimento::ValidarOrdemProducao() {
  data::Query q("Data_Base");
  // The number typed is matched against an outgoing invoice, NOTA_SAIDA, and the query follows its
  // order's items to the lots made from them. One lot still with LIBERADO 0 is enough to block the
  // receiving order.
  q.SQL().SetText(
      "SELECT L.ID_LOTE_ENTRADA, L.ID_TABELA_PCP, L.ID_ITEM_RECEPCAO_PRODUTO, RP.NOTA\n"
      "  FROM KAVRO_MAT.NOTA_SAIDA NS\n"
      " INNER JOIN KAVRO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
      " INNER JOIN KAVRO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
      " INNER JOIN KAVRO_PCP.LOTE_ENTRADA L ON L.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE AND L.LIBERADO = 0\n"
      " INNER JOIN KAVRO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
      " INNER JOIN KAVRO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :codigo_entidade\n"
      "  LEFT JOIN (SELECT I.ID_ITEM_RECEPCAO_PRODUTO, R.NUMERO_NOTA_ENTRADA NOTA\n"
      "               FROM KAVRO_VEN.RECEPCAO_PRODUTO R\n"
      "              INNER JOIN KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO) RP\n"
      "    ON RP.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO\n"
      " WHERE NS.NOTA_SAIDA = :numero_nota_entrada\n"
      "   AND NS.SERIE = :serie");
  q.ParamByName("codigo_entidade").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE").Value());
  q.ParamByName("numero_nota_entrada").SetValue(MainTable->FieldByName("NUMERO_NOTA_ENTRADA").Value());
  q.ParamByName("serie").SetValue(MainTable->FieldByName("SERIE").Value());
  q.Open();
  if (q.IsEmpty()) return;
  // The message names what holds up the first lot found: the incoming invoice it came with when
  // ID_TABELA_PCP is null, otherwise the OP. With several such lots the next one comes up only at
  // a later try.
  const std::string texto =
      q.FieldByName("ID_TABELA_PCP").IsNull()
          ? "Operação não permitida! É necessário primeiro encerrar a Nota de Entrada " +
                q.FieldByName("NOTA").AsString() + ". Por favor, verifique!"
          : "Operação não permitida! É necessário primeiro encerrar a OP " + q.FieldByName("ID_TABELA_PCP").AsString() +
                ". Por favor, verifique!";
  ui::App().MessageBox(texto, ".:: Advertência ::.", ui::MB_ICONWARNING);
  throw core::EAbort();
}
