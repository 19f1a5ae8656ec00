/*
 * Builds and drives the detail form of one receiving order: it creates the queries and controls,
 * fills fields from the NF-e access key, and decides which controls the order's state leaves open.
 * The order is read and written through one header query, which controls, queries and checks
 * share. The constructor creates queries before the controls bound to them, and handlers last. On
 * show, the child queries are opened first, then the supplier's rule is read, and only then are
 * controls enabled, because the later steps test rows and that rule. Lookup buttons write the
 * chosen code into the header and call the matching exit check, so picked and typed codes meet the
 * same rules. A refused value ends in a message and a silent abort that stops the calling action.
 */
#include "receiving/U_OrdemRecebimentoDetalhe.h"

#include <cmath>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/DadosFilho.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "receiving/U_KAVRO_Recebimento.h"
#include "receiving/U_OrdemRecebimentoDetalheArquivo.h"
#include "receiving/U_OrdemRecebimentoDetalheComponentes.h"
#include "receiving/U_OrdemRecebimentoRegras.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

// Starts as null and is reset by the destructor, but only when it still names the form being
// destroyed. Code that reads it must allow for null.
TF_OrdemRecebimentoDetalhe* F_OrdemRecebimentoDetalhe = nullptr;

namespace {

using recebimento::Aviso;
using recebimento::CorEdicao;
using recebimento::Erro;
using recebimento::Inteiro;
using detalhe::Aba;
using detalhe::Botao;
using detalhe::BotaoTexto;
using detalhe::Cria;
using detalhe::CriaLigado;
using detalhe::Rotulo;

// Programmed items of the order with their storage, product, destination,
// chamber, address, weighing category and production order.
const char* const kSqlItensProgramados =
    "SELECT IP.ID_RECEPCAO_ITEM_PROGRAMADO, IP.ID_RECEPCAO_PRODUTO, IP.SEQUENCIAL_PRODUTO, IP.CODIGO_ALMOXARIFADO,\n"
    "       IP.ID_DESTINO_RECEPCAO_PRODUTO, IP.FORMA_ENTRADA, IP.ID_CATEGORIA_RECEPCAO_PRODUTO, IP.ID_TABELA_PCP,\n"
    "       IP.PROGRAMA_QUANTIDADE, IP.QUANTIDADE_PROGRAMADA, IP.PALETIZAR, IP.IMPRIMIR_ETIQUETA, IP.GANCHEIRA,\n"
    "       IP.QUANTIDADE_GANCHEIRA, IP.TIPO_PALLET, IP.ID_MODELO_PALLET, IP.IGNORAR_PESO_PADRAO,\n"
    "       A.NOME NOME_ALMOXARIFADO,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.PERMITE_PESO_PADRAO, P.MOVIMENTACAO_PRODUCAO,\n"
    "       P.FORMA_MOVIMENTACAO, P.FORMA_RECEBIMENTO, P.IMPRIMIR_ETIQUETA_PRODUTO, P.PALETIZACAO_OBRIGATORIA,\n"
    "       D.TIPO_ESTOQUE, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,\n"
    "       CR.CODIGO_CATEGORIA, CR.DESCRICAO DESCRICAO_CATEGORIA,\n"
    "       TP.DESCRICAO DESCRICAO_TABELA_PCP,\n"
    "       DECODE(IP.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', 'Manual') DESCRICAO_FORMA_ENTRADA,\n"
    "       CASE WHEN D.TIPO_ESTOQUE = 'P' THEN NULL ELSE CA.DESCRICAO END DESCRICAO_CAMARA,\n"
    "       CASE WHEN IP.ID_TABELA_PCP IS NOT NULL THEN 'OP ' || IP.ID_TABELA_PCP\n"
    "            WHEN D.TIPO_ESTOQUE = 'E' THEN EA.DESCRICAO ELSE CA.DESCRICAO END DESCRICAO_CAMARA_ENDERECO,\n"
    "       CASE WHEN D.TIPO_ESTOQUE = 'P' THEN NULL ELSE EA.DESCRICAO END DESCRICAO_ENDERECO,\n"
    "       NVL(IP.DATA_RECEPCAO, R.DATA_RECEPCAO) DATA_RECEPCAO\n"
    "  FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP\n"
    "  LEFT JOIN KAVRO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = IP.CODIGO_ALMOXARIFADO\n"
    "  LEFT JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = IP.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "  LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "  LEFT JOIN KAVRO_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO\n"
    "  LEFT JOIN KAVRO_VEN.CATEGORIA_RECEPCAO_PRODUTO CR ON CR.ID_CATEGORIA_RECEPCAO_PRODUTO = IP.ID_CATEGORIA_RECEPCAO_PRODUTO\n"
    "  LEFT JOIN KAVRO_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = IP.ID_TABELA_PCP\n"
    "  LEFT JOIN KAVRO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO\n"
    " WHERE IP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    " ORDER BY P.DESCRICAO";

// Entry modes of the order: the same reception data without a product.
const char* const kSqlFormasEntrada =
    "SELECT FE.ID_RECEPCAO_FORMA_ENTRADA, FE.ID_RECEPCAO_PRODUTO, FE.CODIGO_ALMOXARIFADO,\n"
    "       FE.ID_DESTINO_RECEPCAO_PRODUTO, FE.FORMA_ENTRADA, FE.ID_CATEGORIA_RECEPCAO_PRODUTO, FE.ID_TABELA_PCP,\n"
    "       FE.PROGRAMA_QUANTIDADE, FE.QUANTIDADE_PROGRAMADA, FE.PALETIZAR, FE.IMPRIMIR_ETIQUETA, FE.GANCHEIRA,\n"
    "       FE.QUANTIDADE_GANCHEIRA,\n"
    "       A.NOME NOME_ALMOXARIFADO,\n"
    "       D.TIPO_ESTOQUE, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,\n"
    "       CR.CODIGO_CATEGORIA, CR.DESCRICAO DESCRICAO_CATEGORIA,\n"
    "       TP.DESCRICAO DESCRICAO_TABELA_PCP,\n"
    "       DECODE(FE.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', 'Manual') DESCRICAO_FORMA_ENTRADA,\n"
    "       CASE WHEN D.TIPO_ESTOQUE = 'P' THEN NULL ELSE CA.DESCRICAO END DESCRICAO_CAMARA,\n"
    "       CASE WHEN FE.ID_TABELA_PCP IS NOT NULL THEN 'OP ' || FE.ID_TABELA_PCP\n"
    "            WHEN D.TIPO_ESTOQUE = 'E' THEN EA.DESCRICAO ELSE CA.DESCRICAO END DESCRICAO_CAMARA_ENDERECO,\n"
    "       CASE WHEN D.TIPO_ESTOQUE = 'P' THEN NULL ELSE EA.DESCRICAO END DESCRICAO_ENDERECO\n"
    "  FROM KAVRO_VEN.RECEPCAO_FORMA_ENTRADA FE\n"
    "  LEFT JOIN KAVRO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = FE.CODIGO_ALMOXARIFADO\n"
    "  LEFT JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = FE.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "  LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "  LEFT JOIN KAVRO_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO\n"
    "  LEFT JOIN KAVRO_VEN.CATEGORIA_RECEPCAO_PRODUTO CR ON CR.ID_CATEGORIA_RECEPCAO_PRODUTO = FE.ID_CATEGORIA_RECEPCAO_PRODUTO\n"
    "  LEFT JOIN KAVRO_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = FE.ID_TABELA_PCP\n"
    " WHERE FE.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    " ORDER BY D.DESCRICAO";

// Traced rows of the order with their product, classes and what was received
// against them. The count of imported rows is the order's, not the row's, so
// it is counted once (uncorrelated) however many rows the order has.
const char* const kSqlRastreabilidade =
    "SELECT 0 SELECIONA, IR.ID_RECEPCAO_ITEM_RASTREADO, IR.ID_RECEPCAO_PRODUTO, IR.SEQUENCIA_ABATE, IR.BANDA,\n"
    "       IR.DIA, IR.SEQUENCIAL_PRODUTO, IR.SIF, TO_DATE(IR.DATA_ABATE, 'dd/mm/rrrr') DATA_ABATE, IR.ID_ESPECIE,\n"
    "       IR.SEXO, IR.ID_IDADE, IR.VALOR_PH, IR.ID_RACA, IR.MATURACAO_SANITARIA, IR.RESULTADO_CLASSIFICACAO,\n"
    "       IR.MOTIVO_DESCLASSIFICACAO, IR.ID_CONSISTENCIA_ITEM_RECEPCAO, IR.ORIGEM, IR.LOTE, IR.TIPO,\n"
    "       IR.DOCUMENTO, IR.DATA_PRODUCAO, IR.DATA_VALIDADE, IR.QUANTIDADE, IR.PESO,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.PESO_LIQUIDO, P.CODIGO_UNIDADE_MEDIDA UNIDADE,\n"
    "       EG.DESCRICAO ESPECIE_GADO_DESCRICAO, EG.SEXO ESPECIE_GADO_SEXO,\n"
    "       DECODE(EG.SEXO, 'F', 'FEMEA', 'MACHO') SEXO_DESCRICAO,\n"
    "       ID.CODIGO_IDADE, ID.DESCRICAO IDADE_DESCRICAO,\n"
    "       RA.CODIGO_RACA, RA.DESCRICAO DESCRICAO_RACA,\n"
    "       MD.DESCRICAO DESCLASSIFICACAO_DESCRICAO,\n"
    "       (SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO X\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO XP ON XP.SEQUENCIAL_PRODUTO = X.SEQUENCIAL_PRODUTO\n"
    "         WHERE X.ID_RECEPCAO_PRODUTO = :id_recepcao_produto AND X.ORIGEM = 'I') QTD_IMPORTADO,\n"
    "       (SELECT SUM(I.PESO) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "         WHERE I.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO\n"
    "           AND I.ID_RECEPCAO_ITEM_RASTREADO = IR.ID_RECEPCAO_ITEM_RASTREADO) PESO_RECEBIDO,\n"
    "       CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN\n"
    "              (SELECT SUM(I.QUANTIDADE) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "                WHERE I.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO\n"
    "                  AND I.ID_RECEPCAO_ITEM_RASTREADO = IR.ID_RECEPCAO_ITEM_RASTREADO)\n"
    "            ELSE (SELECT DECODE(COUNT(*), 0, 1, COUNT(*)) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "                   WHERE I.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO\n"
    "                     AND I.ID_RECEPCAO_ITEM_RASTREADO = IR.ID_RECEPCAO_ITEM_RASTREADO) END VOLUME_RECEBIDO\n"
    "  FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO IR\n"
    " INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IR.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KAVRO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = IR.ID_ESPECIE\n"
    "  LEFT JOIN KAVRO_PEC.IDADE ID ON ID.ID_IDADE = IR.ID_IDADE\n"
    "  LEFT JOIN KAVRO_PEC.RACA RA ON RA.ID_RACA = IR.ID_RACA\n"
    "  LEFT JOIN KAVRO_PEC.MOTIVO_DESCLASSIFICACAO MD ON MD.SIGLA = IR.MOTIVO_DESCLASSIFICACAO\n"
    " WHERE IR.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    " ORDER BY IR.SEQUENCIA_ABATE, IR.BANDA, P.CODIGO_PRODUTO";

// Expected boxes of the invoice against the boxes read on the order, per product.
const char* const kSqlConsistencia =
    "SELECT SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO,\n"
    "       SUM(PESO_CONS) PESO_CONS, SUM(QUANTIDADE_CONS) QUANTIDADE_CONS,\n"
    "       SUM(PESO_REC) PESO_REC, SUM(QUANTIDADE_REC) QUANTIDADE_REC\n"
    "  FROM (SELECT C.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "               NVL(C.PESO, 0) PESO_CONS, NVL(C.QUANTIDADE, 1) QUANTIDADE_CONS, 0 PESO_REC, 0 QUANTIDADE_REC\n"
    "          FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO\n"
    "         WHERE C.NUMERO_DOCUMENTO = :numero_documento\n"
    "           AND C.SERIE = :serie\n"
    "        UNION ALL\n"
    "        SELECT I.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "               0, 0, NVL(I.PESO, 0), NVL(I.QUANTIDADE, 1)\n"
    "          FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "         INNER JOIN KAVRO_VEN.RECEPCAO_PRODUTO R\n"
    "            ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO AND R.TIPO_RECEPCAO <> 'D'\n"
    "         INNER JOIN KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP\n"
    "            ON IP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "           AND IP.FORMA_ENTRADA = 'L'\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "         WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto) U\n"
    " GROUP BY SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO\n"
    " ORDER BY DESCRICAO_FATURAMENTO";

// Programmed against received per product, destination and address: the
// received boxes, the expected boxes of the programmed products, and the
// programmed items with the devolution lots' figures.
const char* const kSqlConferencia =
    "SELECT ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, DESCRICAO_FORMA_ENTRADA,\n"
    "       ID_DESTINO_RECEPCAO_PRODUTO, DESCRICAO_DESTINO, CODIGO_DESTINO, DESCRICAO_CAMARA_ENDERECO,\n"
    "       SUM(PESO_PROGRAMADO) PESO_PROGRAMADO, SUM(QUANTIDADE_PROGRAMADA) QUANTIDADE_PROGRAMADA,\n"
    "       SUM(PESO) PESO, SUM(QUANTIDADE) QUANTIDADE, SUM(PESO_ITEM) PESO_ITEM, UNIDADE\n"
    "  FROM (SELECT I.ID_RECEPCAO_PRODUTO, I.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,\n"
    "               P.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO,\n"
    "               DECODE(I.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', NULL) DESCRICAO_FORMA_ENTRADA,\n"
    "               D.ID_DESTINO_RECEPCAO_PRODUTO, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO,\n"
    "               CA.DESCRICAO DESCRICAO_CAMARA_ENDERECO,\n"
    "               NULL PESO_PROGRAMADO, NULL QUANTIDADE_PROGRAMADA,\n"
    "               SUM(I.PESO) PESO,\n"
    "               CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN SUM(I.QUANTIDADE)\n"
    "                    ELSE COUNT(I.QUANTIDADE) END QUANTIDADE,\n"
    "               SUM(I.PESO) / DECODE(NVL(SUM(I.QUANTIDADE), 0), 0, 1, SUM(I.QUANTIDADE)) PESO_ITEM,\n"
    "               P.CODIGO_UNIDADE_MEDIDA UNIDADE\n"
    "          FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "         INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "            ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "          LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "         WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    "         GROUP BY I.ID_ITEM_RECEPCAO_PRODUTO, I.ID_RECEPCAO_PRODUTO, I.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,\n"
    "                  P.DESCRICAO_FATURAMENTO, I.FORMA_ENTRADA, D.ID_DESTINO_RECEPCAO_PRODUTO, D.DESCRICAO,\n"
    "                  D.CODIGO_DESTINO, CA.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA, P.APURACAO_QUANTIDADE_EXPEDIDA\n"
    "        UNION ALL\n"
    "        SELECT IP.ID_RECEPCAO_PRODUTO, C.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "               DECODE(IP.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', NULL),\n"
    "               D.ID_DESTINO_RECEPCAO_PRODUTO, D.DESCRICAO, D.CODIGO_DESTINO, CA.DESCRICAO,\n"
    "               SUM(C.PESO),\n"
    "               CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN SUM(C.QUANTIDADE)\n"
    "                    ELSE COUNT(C.QUANTIDADE) END,\n"
    "               NULL, NULL, NULL, P.CODIGO_UNIDADE_MEDIDA\n"
    "          FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
    "         INNER JOIN KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP\n"
    "            ON IP.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO AND IP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    "         INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "            ON D.ID_DESTINO_RECEPCAO_PRODUTO = IP.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "          LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO\n"
    "         WHERE C.NUMERO_DOCUMENTO = :numero_documento\n"
    "           AND C.SERIE = :serie\n"
    "         GROUP BY IP.ID_RECEPCAO_PRODUTO, C.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "                  IP.FORMA_ENTRADA, D.ID_DESTINO_RECEPCAO_PRODUTO, D.DESCRICAO, D.CODIGO_DESTINO,\n"
    "                  CA.DESCRICAO, C.ID_TABELA_PCP, P.CODIGO_UNIDADE_MEDIDA, P.APURACAO_QUANTIDADE_EXPEDIDA\n"
    "        UNION ALL\n"
    "        SELECT IP.ID_RECEPCAO_PRODUTO, IP.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "               DECODE(IP.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'P', 'Peso Padrão', NULL),\n"
    "               D.ID_DESTINO_RECEPCAO_PRODUTO, D.DESCRICAO, D.CODIGO_DESTINO,\n"
    "               CASE WHEN IP.ID_TABELA_PCP IS NOT NULL THEN 'OP ' || IP.ID_TABELA_PCP ELSE CA.DESCRICAO END,\n"
    "               (SELECT SUM(BI.PESO) FROM KAVRO_VEN.LOTE_DEVOLUCAO LD\n"
    "                 INNER JOIN KAVRO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI\n"
    "                    ON BI.ID_BOLETIM_OCORRENCIA_DEV = LD.ID_BOLETIM_OCORRENCIA_DEV\n"
    "                   AND BI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "                 WHERE LD.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO),\n"
    "               CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN\n"
    "                      NVL((SELECT SUM(BI.QUANTIDADE) FROM KAVRO_VEN.LOTE_DEVOLUCAO LD\n"
    "                            INNER JOIN KAVRO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI\n"
    "                               ON BI.ID_BOLETIM_OCORRENCIA_DEV = LD.ID_BOLETIM_OCORRENCIA_DEV\n"
    "                              AND BI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "                            WHERE LD.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO), IP.QUANTIDADE_PROGRAMADA)\n"
    "                    ELSE (SELECT COUNT(BI.QUANTIDADE) FROM KAVRO_VEN.LOTE_DEVOLUCAO LD\n"
    "                           INNER JOIN KAVRO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI\n"
    "                              ON BI.ID_BOLETIM_OCORRENCIA_DEV = LD.ID_BOLETIM_OCORRENCIA_DEV\n"
    "                             AND BI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "                           WHERE LD.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO) END,\n"
    "               (SELECT SUM(LI.PESO) FROM KAVRO_VEN.LOTE_DEVOLUCAO LD\n"
    "                 INNER JOIN KAVRO_VEN.ITEM_LOTE_DEVOLUCAO LI\n"
    "                    ON LI.ID_LOTE_DEVOLUCAO = LD.ID_LOTE_DEVOLUCAO AND LI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "                 WHERE LD.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO),\n"
    "               CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN\n"
    "                      (SELECT SUM(LI.QUANTIDADE) FROM KAVRO_VEN.LOTE_DEVOLUCAO LD\n"
    "                        INNER JOIN KAVRO_VEN.ITEM_LOTE_DEVOLUCAO LI\n"
    "                           ON LI.ID_LOTE_DEVOLUCAO = LD.ID_LOTE_DEVOLUCAO\n"
    "                          AND LI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "                        WHERE LD.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO)\n"
    "                    ELSE (SELECT COUNT(LI.QUANTIDADE) FROM KAVRO_VEN.LOTE_DEVOLUCAO LD\n"
    "                           INNER JOIN KAVRO_VEN.ITEM_LOTE_DEVOLUCAO LI\n"
    "                              ON LI.ID_LOTE_DEVOLUCAO = LD.ID_LOTE_DEVOLUCAO\n"
    "                             AND LI.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "                           WHERE LD.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO) END,\n"
    "               NULL, P.CODIGO_UNIDADE_MEDIDA\n"
    "          FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP\n"
    "         INNER JOIN KAVRO_VEN.RECEPCAO_PRODUTO R\n"
    "            ON R.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO AND R.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    "         INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "            ON D.ID_DESTINO_RECEPCAO_PRODUTO = IP.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "          LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO) U\n"
    " GROUP BY ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, DESCRICAO_FORMA_ENTRADA,\n"
    "          ID_DESTINO_RECEPCAO_PRODUTO, DESCRICAO_DESTINO, CODIGO_DESTINO, DESCRICAO_CAMARA_ENDERECO, UNIDADE\n"
    " ORDER BY DESCRICAO_PRODUTO";

// Products of an NF-e (entry or outgoing) or of an occurrence report.
const char* const kSqlBuscaItens =
    "SELECT IE.QUANTIDADE_UND QUANTIDADE, IE.UNIDADE_ENTRADA CODIGO_UNIDADE_MEDIDA, IE.CODIGO_MATERIAL,\n"
    "       P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO\n"
    "  FROM KAVRO_MAT.NOTA_ENTRADA N\n"
    " INNER JOIN KAVRO_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
    " INNER JOIN KAVRO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
    " WHERE :tipo = 'N' AND N.CHAVE_ACESSO_NFE = :chave\n"
    "UNION ALL\n"
    "SELECT SUM(DECODE(BI.CODIGO_UNIDADE_MEDIDA, 'KG', BI.PESO, BI.QUANTIDADE)), BI.CODIGO_UNIDADE_MEDIDA,\n"
    "       P.CODIGO_MATERIAL, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO\n"
    "  FROM KAVRO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI\n"
    " INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO\n"
    " WHERE :tipo = 'D' AND BI.ID_BOLETIM_OCORRENCIA_DEV = :chave\n"
    " GROUP BY BI.CODIGO_UNIDADE_MEDIDA, P.CODIGO_MATERIAL, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO\n"
    "UNION ALL\n"
    "SELECT IS_.QUANTIDADE, P.CODIGO_UNIDADE_MEDIDA, P.CODIGO_MATERIAL, P.CODIGO_PRODUTO,\n"
    "       P.SEQUENCIAL_PRODUTO\n"
    "  FROM KAVRO_MAT.NOTA_SAIDA NS\n"
    " INNER JOIN KAVRO_VEN.ITEM_SAIDA_PRODUTO IS_ ON IS_.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    " INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IS_.SEQUENCIAL_PRODUTO\n"
    " WHERE :tipo = 'N' AND NS.CHAVE_ACESSO_NFE = :chave";

}  // namespace

// --- Construction --------------------------------------------------------------------------------

TF_OrdemRecebimentoDetalhe::TF_OrdemRecebimentoDetalhe(ui::Component* owner, const recebimento::ListaDeOrdens& lista)
    : TF_DetailGrid5(owner), lista_(lista) {
  // The calls below build on one another. CriaConsultas comes first because grids and lookup
  // combos take its data sources; CriaTopo makes the panels that CriaRecepcao fills; LigaTeclasF3
  // follows both the reception and the devolution panels because it dereferences edits and buttons
  // of both. Moving a call up would hand a control a pointer that has not been set yet.
  SetName("F_OrdemRecebimentoDetalhe");
  SetCaption("Detalhe Ordem de Recebimento");
  CriaConsultas();
  CriaBarra();
  CriaTopo();
  CriaRecepcao();
  CriaDevolucao();
  CriaConferencia();
  LigaTeclasF3();
  LigaItens();
  LigaRastreabilidade();
  LigaPallets();
  CriaRelatorio();
  CriaEncerramento();

  // The form's events are joined only after the components exist, so no handler of this group can
  // meet a half-built form. Each lambda captures the form itself and forwards to the method of the
  // same name.
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
}

TF_OrdemRecebimentoDetalhe::~TF_OrdemRecebimentoDetalhe() {
  // The global is cleared only when it points at this instance: a second form that has since taken
  // the global over must not lose it when the first one is destroyed.
  if (F_OrdemRecebimentoDetalhe == this) F_OrdemRecebimentoDetalhe = nullptr;
  // The body of a destructor runs before the members are destroyed, so the components go while the
  // query objects still exist. The data source components were given raw pointers to those queries
  // in CriaConsultas, and the opposite order would leave them pointing at destroyed objects for a
  // moment.
  DestroyComponents();
}

// The header is the form's own MainTable once that is set, and the list's header query until then.
// The methods ask here each time instead of keeping a pointer, so they follow a change from one to
// the other. The list's query must therefore outlive the form.
data::Query& TF_OrdemRecebimentoDetalhe::Cabecalho() const {
  return MainTable != nullptr ? *MainTable : *lista_.cabecalho;
}

// Finds the control that edits a header field, so that a check can point the person to it. "SIF"
// brings the traceability tab to the front and returns DBEdt_Sif; "CODIGO_ENTIDADE" returns its
// edit without touching the tabs, as it stands above them. Names are compared exactly, including
// case, and an unlisted field gives nullptr, which the caller must handle.
ui::Control* TF_OrdemRecebimentoDetalhe::MostraCampo(const std::string& campo) {
  struct Campo {
    const char* nome;
    ui::TabSheet* aba;
    ui::Control* edit;
  };
  // A null tab marks an edit that lies outside PageControl1 and is in view whichever tab is
  // active. The table is built on each call, after construction, so it takes the current pointers
  // of the controls.
  const Campo campos[] = {
      {.nome = "DATA_RECEPCAO", .aba = nullptr, .edit = DBEdt_DataRecepcao},
      {.nome = "CODIGO_ENTIDADE", .aba = nullptr, .edit = DBEdt_Entidade},
      {.nome = "CHAVE_ACESSO_NFE", .aba = nullptr, .edit = DBEdt_ChaveAcessoNFe},
      {.nome = "NUMERO_ORDEM_COMPRA", .aba = nullptr, .edit = DBEdt_OrdemCompra},
      {.nome = "CODIGO_ALMOXARIFADO", .aba = TbS_ItensReceber, .edit = DBEdt_AlmoxarifadoPadrao},
      {.nome = "SEQUENCIAL_TRANSPORTADORA", .aba = TbSOutrasInformacoes, .edit = DBEdt_Transportadora},
      {.nome = "PLACA_VEICULO", .aba = TbSOutrasInformacoes, .edit = DBEdt_PlacaVeiculo},
      {.nome = "SIF", .aba = TbSRastreabilidade, .edit = DBEdt_Sif},
      {.nome = "ID_DESTINO_ABATE", .aba = TbSRastreabilidade, .edit = DBEdt_Habilitacao},
  };
  for (const Campo& c : campos) {
    if (campo != c.nome) continue;
    if (c.aba != nullptr) PageControl1->SetActivePage(c.aba);
    return c.edit;
  }
  return nullptr;
}

bool TF_OrdemRecebimentoDetalhe::CabecalhoEditando() const {
  return Cabecalho().Editing();
}

// An order can be changed only while it is neither released nor closed: LIBERADA_RECEPCAO must
// read as 0 and DATA_ENCERRAMENTO must be null. Either one alone is enough to lock it.
// HabilitaEdicao takes this answer as its flag, and VerificaFormaRecepcaoFornecedor asks it before
// writing to the header.
bool TF_OrdemRecebimentoDetalhe::Editavel() const {
  const data::Query& c = Cabecalho();
  return c.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 0 && c.FieldByName("DATA_ENCERRAMENTO").IsNull();
}

void TF_OrdemRecebimentoDetalhe::CriaConsultas() {
  // The form owns this query through a smart pointer, while the data source below gets only the
  // raw pointer from get(). Replacing the query later would leave the source on the old object, so
  // the query is closed and reopened, not created anew.
  Q_Tipo_Ordem_Recebimento = cadastro::Consulta(
      "Q_Tipo_Ordem_Recebimento", "SELECT CODIGO, DESCRICAO FROM KAVRO_VEN.V_TIPO_ORDEM_RECEBIMENTO");
  DS_Tipo_Ordem_Recebimento =
      ui::New<ui::DataSourceComponent>(this, "DS_Tipo_Ordem_Recebimento", Q_Tipo_Ordem_Recebimento.get());

  // Binds the order's id at the moment a query opens, not when it is created, so closing and
  // reopening is enough to follow the current header. The cast assumes a data::Query, so this hook
  // must be attached only to query objects whose statement has the parameter id_recepcao_produto.
  auto idDoCabecalho = [this](data::DataSet& d) {
    static_cast<data::Query&>(d).ParamByName("id_recepcao_produto").SetValue(
        Cabecalho().FieldByName("ID_RECEPCAO_PRODUTO").Value());
  };

  // The statement reads many joined columns for display, such as the storage name and the product
  // description, but the list given as colunas holds only columns of the item table itself. A new
  // editable column must be added in both places: in the SELECT to be shown and in this list to be
  // written back.
  auto itens = cadastro::Filho(
      this, "Q_RecepcaoItemProgramado", "DS_RecepcaoItemProgramado", kSqlItensProgramados,
      {.nome = "KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO",
       .chave = {"ID_RECEPCAO_ITEM_PROGRAMADO"},
       .colunas = {"ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO",
                   "ID_DESTINO_RECEPCAO_PRODUTO", "FORMA_ENTRADA", "ID_CATEGORIA_RECEPCAO_PRODUTO",
                   "ID_TABELA_PCP", "PROGRAMA_QUANTIDADE", "QUANTIDADE_PROGRAMADA", "PALETIZAR",
                   "IMPRIMIR_ETIQUETA", "GANCHEIRA", "QUANTIDADE_GANCHEIRA", "DATA_RECEPCAO", "TIPO_PALLET",
                   "ID_MODELO_PALLET", "IGNORAR_PESO_PADRAO"}});
  // The query and the update object are moved into members of the form, so the local result is
  // left empty after these lines and must not be used for them again. The source is copied as a
  // plain pointer, which is why it has no move.
  Q_RecepcaoItemProgramado = std::move(itens.Query);
  Upd_RecepcaoItemProgramado = std::move(itens.Update);
  Upd_RecepcaoItemProgramado->Name = "Upd_RecepcaoItemProgramado";
  DS_RecepcaoItemProgramado = itens.Source;

  auto formas = cadastro::Filho(
      this, "Q_RecepcaoFormaEntrada", "DS_RecepcaoFormaEntrada", kSqlFormasEntrada,
      {.nome = "KAVRO_VEN.RECEPCAO_FORMA_ENTRADA",
       .chave = {"ID_RECEPCAO_FORMA_ENTRADA"},
       .colunas = {"ID_RECEPCAO_PRODUTO", "CODIGO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO",
                   "FORMA_ENTRADA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "ID_TABELA_PCP", "PROGRAMA_QUANTIDADE",
                   "QUANTIDADE_PROGRAMADA", "PALETIZAR", "IMPRIMIR_ETIQUETA", "GANCHEIRA",
                   "QUANTIDADE_GANCHEIRA"}});
  // The entry modes are kept in the same way as the programmed items, but over a table without a
  // product. The two lists of columns otherwise run close together, so a reception field added to
  // one usually needs the same step in the other.
  Q_RecepcaoFormaEntrada = std::move(formas.Query);
  Upd_RecepcaoFormaEntrada = std::move(formas.Update);
  Upd_RecepcaoFormaEntrada->Name = "Upd_RecepcaoFormaEntrada";
  DS_RecepcaoFormaEntrada = formas.Source;

  // The order and the origin of a traced row are written once, by its insert.
  auto rastreados =
      cadastro::Filho(this, "Q_RastreabilidadeAbate", "DS_RastreabilidadeAbate", kSqlRastreabilidade,
                      {.nome = "KAVRO_PCP.RECEPCAO_ITEM_RASTREADO",
                       .chave = {"ID_RECEPCAO_ITEM_RASTREADO"},
                       .colunas = {"ID_RECEPCAO_PRODUTO",
                                   "ORIGEM",
                                   "SIF",
                                   "DATA_ABATE",
                                   "SEQUENCIA_ABATE",
                                   "ID_ESPECIE",
                                   "SEXO",
                                   "ID_IDADE",
                                   "RESULTADO_CLASSIFICACAO",
                                   "MATURACAO_SANITARIA",
                                   "SEQUENCIAL_PRODUTO",
                                   "DIA",
                                   "BANDA",
                                   "ID_RACA",
                                   "MOTIVO_DESCLASSIFICACAO",
                                   "VALOR_PH",
                                   "LOTE",
                                   "DATA_PRODUCAO",
                                   "DATA_VALIDADE",
                                   "TIPO",
                                   "DOCUMENTO",
                                   "QUANTIDADE",
                                   "PESO"},
                       .valor = cadastro::SoNaInclusao({"ID_RECEPCAO_PRODUTO", "ORIGEM"})});
  // Both traceability grids show this one dataset, the one for slaughter and the one for finished
  // product, so a mark or an edit made in either is a change to the same row. The column SELECIONA
  // comes from the statement as a constant 0 and is not among the written columns: it lives only
  // while the query is open.
  Q_RastreabilidadeAbate = std::move(rastreados.Query);
  Upd_RastreabilidadeAbate = std::move(rastreados.Update);
  Upd_RastreabilidadeAbate->Name = "Upd_RastreabilidadeAbate";
  DS_RastreabilidadeAbate = rastreados.Source;
  Q_RastreabilidadeAbate->BeforeOpen = idDoCabecalho;

  // Two views compare the invoice with the order, so this hook sets both the document number with
  // its series and the order's id. If the header has no number yet, the comparison with null
  // matches no expected boxes, and only the part found by the order's id brings rows.
  auto documentoDoCabecalho = [this](data::DataSet& d) {
    auto& q = static_cast<data::Query&>(d);
    const data::Query& c = Cabecalho();
    q.ParamByName("numero_documento").SetValue(c.FieldByName("NUMERO_NOTA_ENTRADA").Value());
    q.ParamByName("serie").SetValue(c.FieldByName("SERIE").Value());
    q.ParamByName("id_recepcao_produto").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  };
  // Expected and read boxes come from two branches of a union, each putting zeros in the other's
  // columns, and the outer sum folds them into one row per product. Ten expected boxes without a
  // quantity and eight such boxes read give 10 against 8, because a missing quantity counts as 1.
  // Only products programmed with entry mode L take part on the read side.
  Q_ConsistenciaLeitura = cadastro::Consulta("Q_ConsistenciaLeitura", kSqlConsistencia);
  Q_ConsistenciaLeitura->BeforeOpen = documentoDoCabecalho;
  // The display formats are set after each open because they are put on the fields of the opened
  // dataset. Weights keep three decimals, so 1234.5 appears as 1234.500 with its thousands
  // grouped, while volumes appear without decimals.
  Q_ConsistenciaLeitura->AfterOpen = [](data::DataSet& d) {
    for (const char* c : {"PESO_CONS", "PESO_REC"}) d.FieldByName(c).SetDisplayFormat("###,###,##0.000");
    for (const char* c : {"QUANTIDADE_CONS", "QUANTIDADE_REC"}) d.FieldByName(c).SetDisplayFormat("###,###,##0");
  };
  DS_ConsistenciaLeitura = ui::New<ui::DataSourceComponent>(this, "DS_ConsistenciaLeitura", Q_ConsistenciaLeitura.get());
  // One row is read per received box and then summed. How volumes are counted depends on the
  // product's APURACAO_QUANTIDADE_EXPEDIDA: with 1 the quantities are added, otherwise the boxes
  // are counted. Three boxes of 10 units each thus give 30 for the first kind of product and 3 for
  // the second.
  Q_ConferenciaFechamento = cadastro::Consulta("Q_ConferenciaFechamento", kSqlConferencia);
  Q_ConferenciaFechamento->BeforeOpen = documentoDoCabecalho;
  Q_ConferenciaFechamento->AfterOpen = [](data::DataSet& d) {
    for (const char* c : {"PESO_PROGRAMADO", "PESO", "PESO_ITEM"}) d.FieldByName(c).SetDisplayFormat("###,###,##0.000");
    for (const char* c : {"QUANTIDADE_PROGRAMADA", "QUANTIDADE"}) d.FieldByName(c).SetDisplayFormat("###,###,##0");
  };
  DS_ConferenciaFechamento =
      ui::New<ui::DataSourceComponent>(this, "DS_ConferenciaFechamento", Q_ConferenciaFechamento.get());

  // The closing, the pre-receiving report and the occurrence-report check
  // give these their statements.
  Q_Item_Recepcao = cadastro::Consulta("Q_Item_Recepcao");
  Q_DestinoRecepcao = cadastro::Consulta("Q_DestinoRecepcao");
  Q_Transacao = cadastro::Consulta("Q_Transacao");
  Q_Relatorio = cadastro::Consulta("Q_Relatorio");
  Q_Boletim = cadastro::Consulta("Q_Boletim");
  // One statement serves two sources, and the parameter tipo switches its branches on and off.
  // With N the parameter chave is an NF-e access key, looked up among both entry and outgoing
  // invoices; with D it is the id of an occurrence report. In the report branch the quantity is
  // the weight for items in KG and the count for other units.
  Q_BuscaItens = cadastro::Consulta("Q_BuscaItens", kSqlBuscaItens);

  // The list is made of constants, so it needs no table. Its codes A and P are tested as literals
  // in ConfiguraRastreabilidade, where they decide which grid is shown: a code added here would
  // show neither grid until that method knows it.
  Q_TipoRastreabilidade = cadastro::Consulta(
      "Q_TipoRastreabilidade",
      "SELECT 'A' CODIGO, 'Abate' DESCRICAO FROM DUAL UNION ALL SELECT 'P', 'Produto Acabado' FROM DUAL");
  DS_TipoRastreabilidade = ui::New<ui::DataSourceComponent>(this, "DS_TipoRastreabilidade", Q_TipoRastreabilidade.get());
  // Another constant list, with the codes that the header's TIPO_PALLET stores.
  // DBCkBPaletizarClick uses its current row as the default for an order without a pallet type, so
  // the row the list stands on has an effect beyond display.
  Q_TipoPallet =
      cadastro::Consulta("Q_TipoPallet",
                         "SELECT 'M' CODIGO, 'Gerar Pallet conforme Modelo' DESCRICAO FROM DUAL UNION ALL "
                         "SELECT 'E', 'Exigir Leitura de Etiqueta Pallet' FROM DUAL");
  DS_TipoPallet = ui::New<ui::DataSourceComponent>(this, "DS_TipoPallet", Q_TipoPallet.get());
  Q_ModeloPallet = cadastro::Consulta(
      "Q_ModeloPallet", "SELECT ID_MODELO_PALLET, DESCRICAO FROM KAVRO_PCP.MODELO_PALLET ORDER BY DESCRICAO");
  DS_ModeloPallet = ui::New<ui::DataSourceComponent>(this, "DS_ModeloPallet", Q_ModeloPallet.get());

  // The inner join makes an order without an import batch give no row at all instead of a row of
  // nulls. A reader of this query must test for emptiness before it takes the status or the dates.
  Q_DadosImportacao = cadastro::Consulta(
      "Q_DadosImportacao",
      "SELECT IP.ID_IMPORTACAO_PRODUTO, IP.STATUS, IP.USUARIO_CRIACAO, IP.DATA_CRIACAO, IP.DATA_IMPORTACAO\n"
      "  FROM KAVRO_VEN.RECEPCAO_PRODUTO R\n"
      " INNER JOIN KAVRO_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO\n"
      " WHERE R.ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  Q_DadosImportacao->BeforeOpen = idDoCabecalho;
  DS_DadosImportacao = ui::New<ui::DataSourceComponent>(this, "DS_DadosImportacao", Q_DadosImportacao.get());

  // Inserts one traced row with its values bound by name. The id is a parameter too, so the caller
  // must supply it, and RESULTADO_CLASSIFICACAO is written as NULL by the statement itself, so
  // there is no parameter to bind for it.
  Q_ImportaItens = cadastro::Consulta(
      "Q_ImportaItens",
      "INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SIF,\n"
      "       DATA_ABATE, SEQUENCIA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, RESULTADO_CLASSIFICACAO, "
      "MATURACAO_SANITARIA,\n"
      "       SEQUENCIAL_PRODUTO, DIA, BANDA, ID_RACA, MOTIVO_DESCLASSIFICACAO, VALOR_PH, ORIGEM)\n"
      "VALUES (:ID_RECEPCAO_ITEM_RASTREADO, :ID_RECEPCAO_PRODUTO, :SIF, :DATA_ABATE, :SEQUENCIA_ABATE, "
      ":ID_ESPECIE,\n"
      "        :SEXO, :ID_IDADE, NULL, :MATURACAO_SANITARIA, :SEQUENCIAL_PRODUTO, :DIA, :BANDA, :ID_RACA,\n"
      "        :MOTIVO_DESCLASSIFICACAO, :VALOR_PH, :ORIGEM)");
}

void TF_OrdemRecebimentoDetalhe::CriaBarra() {
  B_PreRecebimento = Botao(this, "B_PreRecebimento", ToolBar1, "&Pré-Recebimento");
  B_PreRecebimento->SetHint("Imprimir Relatório de Pré-Recebimento");
  // The captions given here are only the starting ones. FormShow changes the first to "Desativar"
  // for a released order, and HabilitaEdicao and VerificaFormaRecepcaoFornecedor change the second
  // to "Desfazer" when the closing can be undone.
  B_LiberarRecepcao = Botao(this, "B_LiberarRecepcao", ToolBar1, "&Liberar Recepção");
  B_EncerrarRecepcao = Botao(this, "B_EncerrarRecepcao", ToolBar1, "&Encerrar Recepção");
}

void TF_OrdemRecebimentoDetalhe::CriaTopo() {
  data::DataSource* ds = lista_.fonteCabecalho;
  pnlTopo = Cria<ui::Panel>(this, "pnlTopo", this);
  pnlTopo->SetAlign(ui::Align::Top);
  DBText_OrdemRecebimento = CriaLigado<ui::DBText>(this, "DBText_OrdemRecebimento", pnlTopo, ds, "ID_RECEPCAO_PRODUTO");
  Rotulo(this, "Lbl_OrdemRecebimento", "Ordem Recebimento", DBText_OrdemRecebimento);
  DBLookupComboBox1 = CriaLigado<ui::DBLookupComboBox>(this, "DBLookupComboBox1", pnlTopo, ds, "TIPO_RECEPCAO");
  DBLookupComboBox1->ListSource = DS_Tipo_Ordem_Recebimento;
  DBLookupComboBox1->KeyField = "CODIGO";
  DBLookupComboBox1->ListField = "DESCRICAO";
  DBLookupComboBox1->OnCloseUp = [this](ui::Component* s) { DBLookupComboBox1CloseUp(s); };
  Rotulo(this, "Lbl_Tipo", "Tipo", DBLookupComboBox1);
  DBText_SituacaoRecebimento = CriaLigado<ui::DBText>(this, "DBText_SituacaoRecebimento", pnlTopo, ds, "SITUACAO");
  DBText_SituacaoRecebimento->FontRef().Style = ui::fsBold;

  pnlFormaEntrada = Cria<ui::Panel>(this, "pnlFormaEntrada", this);
  pnlFormaEntrada->SetAlign(ui::Align::Client);
  // The two tabs serve as places to keep the panels, not as pages the person chooses.
  // ExibeComponentesTipo moves the panel of the current type onto pnlFormaEntrada, parks the other
  // one on its tab and then hides the page control.
  pgFormaRecepcao = Cria<ui::PageControl>(this, "pgFormaRecepcao", pnlFormaEntrada);
  tbRecepcao = Aba(this, "tbRecepcao", pgFormaRecepcao, "Recepção");
  tbDevolucao = Aba(this, "tbDevolucao", pgFormaRecepcao, "Devolução");
  pnlRecepcao = Cria<ui::Panel>(this, "pnlRecepcao", tbRecepcao);
  pnlRecepcao->SetAlign(ui::Align::Client);
  pnlDevolucao = Cria<ui::Panel>(this, "pnlDevolucao", tbDevolucao);
  pnlDevolucao->SetAlign(ui::Align::Client);
}

void TF_OrdemRecebimentoDetalhe::CriaRecepcao() {
  data::DataSource* ds = lista_.fonteCabecalho;
  DBEdt_Entidade = CriaLigado<ui::DBEdit>(this, "DBEdt_Entidade", pnlRecepcao, ds, "CODIGO_ENTIDADE");
  Btn_Entidade = Botao(this, "Btn_Entidade", pnlRecepcao);
  DBText_NomeEntidade = CriaLigado<ui::DBText>(this, "DBText_NomeEntidade", pnlRecepcao, ds, "NOME_ENTIDADE");
  DBEdt_ChaveAcessoNFe = CriaLigado<ui::DBEdit>(this, "DBEdt_ChaveAcessoNFe", pnlRecepcao, ds, "CHAVE_ACESSO_NFE");
  DBEdt_Documento = CriaLigado<ui::DBEdit>(this, "DBEdt_Documento", pnlRecepcao, ds, "NUMERO_NOTA_ENTRADA");
  // The document number and the series are shown but cannot be typed: they are filled from the
  // NF-e access key when its edit is left, and cleared there when the key is blank.
  DBEdt_Documento->SetEnabled(false);
  DBEdt_Serie = CriaLigado<ui::DBEdit>(this, "DBEdt_Serie", pnlRecepcao, ds, "SERIE");
  DBEdt_Serie->SetEnabled(false);
  DBEdt_OrdemCompraAno = CriaLigado<ui::DBEdit>(this, "DBEdt_OrdemCompraAno", pnlRecepcao, ds, "ANO_ORDEM_COMPRA");
  DBEdt_OrdemCompra = CriaLigado<ui::DBEdit>(this, "DBEdt_OrdemCompra", pnlRecepcao, ds, "NUMERO_ORDEM_COMPRA");
  Btn_OrdemCompra = Botao(this, "Btn_OrdemCompra", pnlRecepcao);
  DBEdt_DataRecepcao = CriaLigado<ui::DBDateEdit>(this, "DBEdt_DataRecepcao", pnlRecepcao, ds, "DATA_RECEPCAO");
  Rotulo(this, "Lbl_Entidade", "Entidade", DBEdt_Entidade);
  Rotulo(this, "Lbl_ChaveAcessoNFe", "Chave de Acesso NFe", DBEdt_ChaveAcessoNFe);
  Rotulo(this, "Lbl_Documento", "Documento", DBEdt_Documento);
  Rotulo(this, "Lbl_Serie", "Série", DBEdt_Serie);
  Rotulo(this, "Lbl_OrdemCompra", "Ordem de Compra", DBEdt_OrdemCompraAno);
  Rotulo(this, "Lbl_DataRecepcao", "Data Recepção", DBEdt_DataRecepcao);

  // Leaving the entity or the key edit is what starts the checks and fills the dependent fields. A
  // value written into the header by code does not pass through these events, which is why the
  // lookup methods call the exit handler themselves.
  DBEdt_Entidade->OnExit = [this](ui::Component* s) { DBEdt_EntidadeExit(s); };
  DBEdt_ChaveAcessoNFe->OnExit = [this](ui::Component* s) { DBEdt_ChaveAcessoNFeExit(s); };
  Btn_Entidade->OnClick = [this](ui::Component* s) { Btn_EntidadeClick(s); };
  Btn_OrdemCompra->OnClick = [this](ui::Component* s) { Btn_OrdemCompraClick(s); };

  PageControl1 = Cria<ui::PageControl>(this, "PageControl1", pnlRecepcao);
  PageControl1->SetAlign(ui::Align::Client);
  TbS_ItensReceber = Aba(this, "TbS_ItensReceber", PageControl1, "Itens a Receber");
  TbSOutrasInformacoes = Aba(this, "TbSOutrasInformacoes", PageControl1, "Outras Informações");
  TbSConsistenciaLeitura = Aba(this, "TbSConsistenciaLeitura", PageControl1, "Consistência Leitura");
  TbSRastreabilidade = Aba(this, "TbSRastreabilidade", PageControl1, "Rastreabilidade");
  TbSConsultaFechamento = Aba(this, "TbSConsultaFechamento", PageControl1, "Fechamento");
  PageControl1->OnChange = [this](ui::Component* s) { PageControl1Change(s); };

  // The tabs have to exist before these four calls, since each one places its controls on them.
  // The binding source is the list's header source throughout, so the tabs edit the same record.
  CriaItensReceber();
  CriaOutrasInformacoes();
  CriaConsistenciaFechamento();
  CriaRastreabilidade();
}

void TF_OrdemRecebimentoDetalhe::CriaItensReceber() {
  data::DataSource* ds = lista_.fonteCabecalho;
  Pn_ItensReceberAlmoxarifado = Cria<ui::Panel>(this, "Pn_ItensReceberAlmoxarifado", TbS_ItensReceber);
  DBEdt_AlmoxarifadoPadrao =
      CriaLigado<ui::DBEdit>(this, "DBEdt_AlmoxarifadoPadrao", Pn_ItensReceberAlmoxarifado, ds, "CODIGO_ALMOXARIFADO");
  Rotulo(this, "Lbl_AlmoxarifadoPadrao", "Almoxarifado Padrão", DBEdt_AlmoxarifadoPadrao);
  Btn_AlmoxarifadoPadrao = Botao(this, "Btn_AlmoxarifadoPadrao", Pn_ItensReceberAlmoxarifado);
  DBText_NomeAlmoxarifado =
      CriaLigado<ui::DBText>(this, "DBText_NomeAlmoxarifado", Pn_ItensReceberAlmoxarifado, ds, "NOME_ALMOXARIFADO");
  // The edit's exit and the button end in the same check. The handlers receive the sender because
  // the default storage can also be edited through a second pair, DBEdit1 with SpeedButton1, and
  // the handlers tell the pairs apart by it.
  DBEdt_AlmoxarifadoPadrao->OnExit = [this](ui::Component* s) { DBEdt_AlmoxarifadoPadraoExit(s); };
  Btn_AlmoxarifadoPadrao->OnClick = [this](ui::Component* s) { Btn_AlmoxarifadoPadraoClick(s); };

  GB_ItensProgramados = Cria<ui::GroupBox>(this, "GB_ItensProgramados", TbS_ItensReceber);
  GB_ItensProgramados->SetCaption("Itens Programados");
  View_ItensProgramados = Cria<ui::GridView>(this, "View_ItensProgramados", GB_ItensProgramados);
  View_ItensProgramados->SetDataSource(DS_RecepcaoItemProgramado);
  // The grid itself only displays. Programmed items are changed through the three buttons below,
  // whose enabling is decided in HabilitaEdicao, so a grid opened for typing would go round the
  // rules kept there.
  View_ItensProgramados->Editing = false;
  cadastro::CriaColunas(*View_ItensProgramados,
                        {{"View_ItensProgramadosData", "Data Recepção", "DATA_RECEPCAO"},
                         {"View_ItensProgramadosProduto", "Produto", "CODIGO_PRODUTO"},
                         {"View_ItensProgramadosDescricao", "Descrição", "DESCRICAO_PRODUTO"},
                         {"View_ItensProgramadosForma", "Forma", "DESCRICAO_FORMA_ENTRADA"},
                         {"View_ItensProgramadosDestino", "Destino", "DESCRICAO_DESTINO"},
                         {"View_ItensProgramadosEndereco", "Endereço", "DESCRICAO_CAMARA_ENDERECO"},
                         {"View_ItensProgramadosCategoria", "Categoria Pesagem", "DESCRICAO_CATEGORIA"},
                         {"View_ItensProgramadosQtde", "Qtde Programada", "QUANTIDADE_PROGRAMADA"}});
  Btn_AdicionaItensProgramados = Botao(this, "Btn_AdicionaItensProgramados", GB_ItensProgramados);
  Btn_ModificaItensProgramados = Botao(this, "Btn_ModificaItensProgramados", GB_ItensProgramados);
  Btn_ExcluirItensProgramados = Botao(this, "Btn_ExcluirItensProgramados", GB_ItensProgramados);

  GB_ItensNaoProgramados = Cria<ui::GroupBox>(this, "GB_ItensNaoProgramados", TbS_ItensReceber);
  View_ItensNaoProgramados = Cria<ui::GridView>(this, "View_ItensNaoProgramados", GB_ItensNaoProgramados);
  View_ItensNaoProgramados->SetDataSource(DS_RecepcaoFormaEntrada);
  View_ItensNaoProgramados->Editing = false;
  // This box and its twin on the devolution side are bound to the same header field. The common
  // method keeps their values and their click the same.
  ChkRecepcaoFormaEntrada = CriaCaixaFormaEntrada("ChkRecepcaoFormaEntrada", GB_ItensNaoProgramados);
  Btn_AdicionaItensNaoProgramados = Botao(this, "Btn_AdicionaItensNaoProgramados", GB_ItensNaoProgramados);
  Btn_ModificaItensNaoProgramados = Botao(this, "Btn_ModificaItensNaoProgramados", GB_ItensNaoProgramados);
  Btn_ExcluirItensNaoProgramados = Botao(this, "Btn_ExcluirItensNaoProgramados", GB_ItensNaoProgramados);

  rgFormaEntrada = CriaLigado<ui::DBRadioGroup>(this, "rgFormaEntrada", TbS_ItensReceber, ds, "FORMA_ENTRADA");
  rgFormaEntrada->SetCaption("Forma Entrada");
  for (const char* item : {"Leitor", "Balança", "Manual"}) rgFormaEntrada->Items().Add(item);
  // The stored values run parallel to the captions added above, so choosing the second caption,
  // "Balança", stores B. The order matters in another place too: VerificaFormaRecepcaoFornecedor
  // takes the first value as the reader, so L must stay first in both lists.
  core::StringList valores;
  for (const char* v : {"L", "B", "M"}) valores.Add(v);
  rgFormaEntrada->SetValues(valores);

  DBCkBPaletizar = CriaLigado<ui::DBCheckBox>(this, "DBCkBPaletizar", TbS_ItensReceber, ds, "PALETIZAR");
  DBCkBPaletizar->SetCaption("Paletizar");
  // The field holds 1 or 0 as text for the box. The click handler shows or hides the pallet panel
  // and gives the pallet type a default, and FormShow calls that handler directly so the panel
  // matches the loaded order.
  DBCkBPaletizar->SetValueChecked("1");
  DBCkBPaletizar->SetValueUnchecked("0");
  DBCkBPaletizar->OnClick = [this](ui::Component* s) { DBCkBPaletizarClick(s); };
  pnlPalletizar = Cria<ui::Panel>(this, "pnlPalletizar", TbS_ItensReceber);
  cmbTipoPallet = CriaLigado<ui::DBLookupComboBox>(this, "cmbTipoPallet", pnlPalletizar, ds, "TIPO_PALLET");
  cmbTipoPallet->ListSource = DS_TipoPallet;
  cmbTipoPallet->KeyField = "CODIGO";
  cmbTipoPallet->ListField = "DESCRICAO";
  cmbModeloPallet = CriaLigado<ui::DBLookupComboBox>(this, "cmbModeloPallet", pnlPalletizar, ds, "ID_MODELO_PALLET");
  cmbModeloPallet->ListSource = DS_ModeloPallet;
  cmbModeloPallet->KeyField = "ID_MODELO_PALLET";
  cmbModeloPallet->ListField = "DESCRICAO";
  btnImportarItens = BotaoTexto(this, "btnImportarItens", TbS_ItensReceber, "&Importar Itens");
  btnImportarItens->SetHint("Gerar os itens programados conforme Nota Fiscal");
  btnGerarPallets = BotaoTexto(this, "btnGerarPallets", TbS_ItensReceber, "G&erar Pallets");
}

void TF_OrdemRecebimentoDetalhe::CriaOutrasInformacoes() {
  data::DataSource* ds = lista_.fonteCabecalho;
  DBEdt_Transportadora =
      CriaLigado<ui::DBEdit>(this, "DBEdt_Transportadora", TbSOutrasInformacoes, ds, "SEQUENCIAL_TRANSPORTADORA");
  Btn_Transportadora = Botao(this, "Btn_Transportadora", TbSOutrasInformacoes);
  DBText_NomeTransportadora = CriaLigado<ui::DBText>(this, "DBText_NomeTransportadora", TbSOutrasInformacoes, ds,
                                                     "RAZAO_SOCIAL_TRANSPORTADORA");
  DBEdt_PlacaVeiculo = CriaLigado<ui::DBEdit>(this, "DBEdt_PlacaVeiculo", TbSOutrasInformacoes, ds, "PLACA_VEICULO");
  DBEdt_Observacoes = CriaLigado<ui::DBMemo>(this, "DBEdt_Observacoes", TbSOutrasInformacoes, ds, "OBSERVACAO");
  Rotulo(this, "Lbl_Transportadora", "Transportadora", DBEdt_Transportadora);
  Rotulo(this, "Lbl_PlacaVeiculo", "Placa Veículo", DBEdt_PlacaVeiculo);
  Rotulo(this, "Lbl_Observacoes", "Observações", DBEdt_Observacoes);
  DBEdt_Transportadora->OnExit = [this](ui::Component* s) { DBEdt_TransportadoraExit(s); };
  Btn_Transportadora->OnClick = [this](ui::Component* s) { Btn_TransportadoraClick(s); };
}

void TF_OrdemRecebimentoDetalhe::CriaConsistenciaFechamento() {
  View_ConsistenciaLeitura = Cria<ui::GridBandedView>(this, "View_ConsistenciaLeitura", TbSConsistenciaLeitura);
  View_ConsistenciaLeitura->SetDataSource(DS_ConsistenciaLeitura);
  View_ConsistenciaLeitura->Editing = false;
  // The fourth value of a column below is the index of its band here: 0 is the untitled band of
  // the product, 1 the expected labels and 2 the readings. The repeated captions "Peso" and
  // "Volumes" can be told apart only by their band, so inserting a band means renumbering the
  // columns.
  for (const char* b : {"", "Etiquetas Esperadas", "Leituras"}) View_ConsistenciaLeitura->Bands.emplace_back(b);
  cadastro::CriaColunas(*View_ConsistenciaLeitura,
                        {{"View_ConsistenciaLeituraProduto", "Produto", "CODIGO_PRODUTO", 0},
                         {"View_ConsistenciaLeituraDescricao", "Descriçao", "DESCRICAO_FATURAMENTO", 0},
                         {"View_ConsistenciaLeituraPesoCons", "Peso", "PESO_CONS", 1},
                         {"View_ConsistenciaLeituraVolumesCons", "Volumes", "QUANTIDADE_CONS", 1},
                         {"View_ConsistenciaLeituraPesoRec", "Peso", "PESO_REC", 2},
                         {"View_ConsistenciaLeituraVolumesRec", "Volumes", "QUANTIDADE_REC", 2}});
  btn_importar = BotaoTexto(this, "btn_importar", TbSConsistenciaLeitura, "Importar");
  btn_importar->SetHint("Importar dados do arquivo");
  btn_importar->OnClick = [this](ui::Component* s) { btn_importarClick(s); };
  btn_layoutExp = BotaoTexto(this, "btn_layoutExp", TbSConsistenciaLeitura, "Layout");
  btn_layoutExp->SetHint("Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor");
  btn_layoutExp->OnClick = [this](ui::Component* s) { btn_layoutExpClick(s); };

  // The identifying columns come from CriaVisaoFechamento, and only the figures are added here, in
  // band 1 for programmed and band 2 for received. The unit column appears twice over the same
  // field, because each band shows its own quantity with its unit beside it.
  ViewFechamento = CriaVisaoFechamento("ViewFechamento", TbSConsultaFechamento);
  cadastro::CriaColunas(*ViewFechamento,
                        {{"ViewFechamentoPesoProgramado", "Quantidade", "PESO_PROGRAMADO", 1},
                         {"ViewFechamentoUndProgramado", "Und.", "UNIDADE", 1},
                         {"ViewFechamentoVolumesProgramado", "Volumes", "QUANTIDADE_PROGRAMADA", 1},
                         {"ViewFechamentoPeso", "Quantidade", "PESO", 2},
                         {"ViewFechamentoUnd", "Und.", "UNIDADE", 2},
                         {"ViewFechamentoVolumes", "Volumes", "QUANTIDADE", 2}});
}

// Makes the box that allows products outside the programme to be received. It is bound to the
// header, so two boxes made here for the two panels show the same value. The click handler reads
// the state of the box that was clicked, which is why the lambda keeps the pointer to it.
ui::DBCheckBox* TF_OrdemRecebimentoDetalhe::CriaCaixaFormaEntrada(const char* nome, ui::Control* pai) {
  auto* caixa = CriaLigado<ui::DBCheckBox>(this, nome, pai, lista_.fonteCabecalho, "UTILIZA_RECEPCAO_FORMA_ENTRADA");
  caixa->SetCaption("Permitir receber produtos não programados");
  caixa->SetValueChecked("1");
  caixa->SetValueUnchecked("0");
  caixa->OnClick = [this, caixa](ui::Component*) { HabilitaItensNaoProgramados(caixa->Checked()); };
  return caixa;
}

// Builds a closing view with the five columns that identify a row and returns it for the caller to
// add the figures. The given name is also the prefix of the column names: "ViewFechamento" yields
// "ViewFechamentoProduto". A view needs a prefix of its own, or two columns of the form would bear
// the same name.
ui::GridBandedView* TF_OrdemRecebimentoDetalhe::CriaVisaoFechamento(const std::string& nome, ui::Control* aba) {
  auto* visao = Cria<ui::GridBandedView>(this, nome.c_str(), aba);
  visao->SetDataSource(DS_ConferenciaFechamento);
  visao->Editing = false;
  for (const char* b : {"", "Programado", "Recebido"}) visao->Bands.emplace_back(b);
  cadastro::CriaColunas(
      *visao, {{.nome = nome + "Produto", .legenda = "Produto", .campo = "CODIGO_PRODUTO"},
               {.nome = nome + "Descricao", .legenda = "Descrição", .campo = "DESCRICAO_PRODUTO"},
               {.nome = nome + "Forma", .legenda = "Forma", .campo = "DESCRICAO_FORMA_ENTRADA"},
               {.nome = nome + "Destino", .legenda = "Destino", .campo = "DESCRICAO_DESTINO"},
               {.nome = nome + "Endereco", .legenda = "Endereço", .campo = "DESCRICAO_CAMARA_ENDERECO"}});
  return visao;
}

void TF_OrdemRecebimentoDetalhe::CriaRastreabilidade() {
  data::DataSource* ds = lista_.fonteCabecalho;
  ui::Control* aba = TbSRastreabilidade;
  // The box and the type combo sit on the tab itself, while the slaughter fields go on
  // Pnl_UtilizaRastreabilidade. ConfiguraRastreabilidade can therefore disable or hide that group
  // in one step and still leave the person the controls that turn it on again.
  ChkUtilizaRastreabilidade =
      CriaLigado<ui::DBCheckBox>(this, "ChkUtilizaRastreabilidade", aba, ds, "UTILIZA_RASTREABILIDADE_ABATE");
  ChkUtilizaRastreabilidade->SetCaption("Utilizar Rastreabilidade");
  ChkUtilizaRastreabilidade->SetValueChecked("1");
  ChkUtilizaRastreabilidade->SetValueUnchecked("0");
  cmbTipoRastreabilidade = CriaLigado<ui::DBLookupComboBox>(this, "cmbTipoRastreabilidade", aba, ds,
                                                            "TIPO_RASTREABILIDADE");
  cmbTipoRastreabilidade->ListSource = DS_TipoRastreabilidade;
  cmbTipoRastreabilidade->KeyField = "CODIGO";
  cmbTipoRastreabilidade->ListField = "DESCRICAO";
  btnRefresh = BotaoTexto(this, "btnRefresh", aba, "Atualizar");
  btnRefresh->OnClick = [this](ui::Component* s) { btnRefreshClick(s); };
  Pnl_UtilizaRastreabilidade = Cria<ui::Panel>(this, "Pnl_UtilizaRastreabilidade", aba);
  DBEdt_Habilitacao =
      CriaLigado<ui::DBEdit>(this, "DBEdt_Habilitacao", Pnl_UtilizaRastreabilidade, ds, "ID_DESTINO_ABATE");
  Rotulo(this, "Lbl_Habilitacao", "Habilitação", DBEdt_Habilitacao);
  Btn_Habilitacao = Botao(this, "Btn_Habilitacao", Pnl_UtilizaRastreabilidade);
  DBText4 = CriaLigado<ui::DBText>(this, "DBText4", Pnl_UtilizaRastreabilidade, ds, "PROCEDENCIA");
  DBEdt_Habilitacao->OnExit = [this](ui::Component* s) { DBEdt_HabilitacaoExit(s); };
  Btn_Habilitacao->OnClick = [this](ui::Component* s) { Btn_HabilitacaoClick(s); };
  DBCkBIdentificaSeqBanda = CriaLigado<ui::DBCheckBox>(this, "DBCkBIdentificaSeqBanda", Pnl_UtilizaRastreabilidade, ds,
                                                       "UTILIZA_SEQUENCIA_PECA_BANDA");
  DBCkBIdentificaSeqBanda->SetCaption("Identificar peça por Seq/Banda");
  DBCkBIdentificaSeqBanda->SetValueChecked("1");
  DBCkBIdentificaSeqBanda->SetValueUnchecked("0");
  // The sequence, band and day columns make sense only when a piece is identified by them, so the
  // click shows or hides them at once, without waiting for the order to be saved.
  DBCkBIdentificaSeqBanda->OnClick = [this](ui::Component*) {
    ExibeColunasSequenciaBanda(DBCkBIdentificaSeqBanda->Checked());
  };
  DBEdt_OrgaoSanitario = CriaLigado<ui::DBEdit>(this, "DBEdt_OrgaoSanitario", aba, ds, "ORGAO_SANITARIO");
  // The sanitary body and the SIF are not typed here: AtualizaDadosSanitariosEntidade copies them
  // from the entity's supplier record when the entity changes.
  DBEdt_OrgaoSanitario->SetReadOnly(true);
  DBEdt_Sif = CriaLigado<ui::DBEdit>(this, "DBEdt_Sif", aba, ds, "SIF");
  DBEdt_Sif->SetReadOnly(true);
  cmbTipoCertificado = CriaLigado<ui::DBComboBox>(this, "cmbTipoCertificado", aba, ds, "TIPO_CERTIFICADO");
  for (const char* t : {"NF", "CSN", "GT", "DCPOA"}) cmbTipoCertificado->Items().Add(t);
  DBEdt_NumeroCertificado =
      CriaLigado<ui::DBEdit>(this, "DBEdt_NumeroCertificado", aba, ds, "CERTIFICADO_SANITARIO");

  ViewRastreabilidade = Cria<ui::GridView>(this, "ViewRastreabilidade", aba);
  ViewRastreabilidade->SetDataSource(DS_RastreabilidadeAbate);
  // The names of the first columns are more than labels. ExibeColunasSequenciaBanda finds the
  // sequence, band, day, product and description columns by these exact strings and uses the
  // result without a test, so a renamed column must be renamed there as well.
  cadastro::CriaColunas(
      *ViewRastreabilidade,
      {{"ViewRastreabilidadeSeleciona", "", "SELECIONA"},
       {"ViewRastreabilidadeSeq", "Seq", "SEQUENCIA_ABATE"},
       {"ViewRastreabilidadeBanda", "Banda", "BANDA"},
       {"ViewRastreabilidadeDia", "DIA", "DIA"},
       {"ViewRastreabilidadeProduto", "Produto", "CODIGO_PRODUTO"},
       {"ViewRastreabilidadeDescricao", "Decrição", "DESCRICAO_PRODUTO"},
       {"ViewRastreabilidadeSif", "SIF", "SIF"},
       {"ViewRastreabilidadeDataAbate", "Data Abate", "DATA_ABATE"},
       {"ViewRastreabilidadeEspecie", "Espécie", "ESPECIE_GADO_DESCRICAO"},
       {"ViewRastreabilidadeSexo", "Sexo", "SEXO"},
       {"ViewRastreabilidadeIdade", "Idade", "IDADE_DESCRICAO"},
       {"ViewRastreabilidadePh", "pH", "VALOR_PH"},
       {"ViewRastreabilidadeRaca", "Raça", "DESCRICAO_RACA"},
       {"ViewRastreabilidadeMaturacao", "Maturação", "MATURACAO_SANITARIA"},
       {"ViewRastreabilidadeDesclassificacao", "Desclassificação Manual", "DESCLASSIFICACAO_DESCRICAO"},
       {"ViewRastreabilidadeOrigem", "Origem", "ORIGEM"}});
  grdRastreabProdutoAcabado = Cria<ui::GridBandedView>(this, "grdRastreabProdutoAcabado", aba);
  grdRastreabProdutoAcabado->SetDataSource(DS_RastreabilidadeAbate);
  // Six bands, three of them untitled, set the product data apart from the document, the dates and
  // lot, the programmed and received figures, and the origin. The last value of each column below
  // is its band index from 0 to 5; the lot, for instance, is in the third band, index 2.
  for (const char* b : {"", "Documento", "", "Programado", "Recebido", ""})
    grdRastreabProdutoAcabado->Bands.emplace_back(b);
  cadastro::CriaColunas(*grdRastreabProdutoAcabado,
                        {{"grdRastreabProdutoAcabadoSeleciona", "..", "SELECIONA", 0},
                         {"grdRastreabProdutoAcabadoProduto", "Produto", "CODIGO_PRODUTO", 0},
                         {"grdRastreabProdutoAcabadoDescricao", "Descrição", "DESCRICAO_PRODUTO", 0},
                         {"grdRastreabProdutoAcabadoId", "ID Rastr.", "ID_RECEPCAO_ITEM_RASTREADO", 0},
                         {"grdRastreabProdutoAcabadoSif", "SIF", "SIF", 0},
                         {"grdRastreabProdutoAcabadoTipo", "Tipo", "TIPO", 1},
                         {"grdRastreabProdutoAcabadoNumero", "Número", "DOCUMENTO", 1},
                         {"grdRastreabProdutoAcabadoProducao", "Data Produção", "DATA_PRODUCAO", 2},
                         {"grdRastreabProdutoAcabadoValidade", "Data Validade", "DATA_VALIDADE", 2},
                         {"grdRastreabProdutoAcabadoLote", "Lote", "LOTE", 2},
                         {"grdRastreabProdutoAcabadoPeso", "Quantidade", "PESO", 3},
                         {"grdRastreabProdutoAcabadoUnd", "Und.", "UNIDADE", 3},
                         {"grdRastreabProdutoAcabadoVolumes", "Volumes", "QUANTIDADE", 3},
                         {"grdRastreabProdutoAcabadoPesoRec", "Quantidade", "PESO_RECEBIDO", 4},
                         {"grdRastreabProdutoAcabadoUndRec", "Und.", "UNIDADE", 4},
                         {"grdRastreabProdutoAcabadoVolumesRec", "Volumes", "VOLUME_RECEBIDO", 4},
                         {"grdRastreabProdutoAcabadoOrigem", "Origem", "ORIGEM", 5}});
  Btn_AdicionaRastreabilidade = Botao(this, "Btn_AdicionaRastreabilidade", aba);
  Btn_ModificaRasteabilidade = Botao(this, "Btn_ModificaRasteabilidade", aba);
  Btn_ExcluirRastreabilidade = Botao(this, "Btn_ExcluirRastreabilidade", aba);
  Btn_Layout = Botao(this, "Btn_Layout", aba);
  Btn_Layout->SetHint("Visualizar Layout de Importação dos Itens Rastreados");
  Btn_ImportaExcel = Botao(this, "Btn_ImportaExcel", aba);
  Btn_ImportaExcel->SetHint("Importação dos Itens Rastreados");
  b_SelecionarTodos = BotaoTexto(this, "b_SelecionarTodos", aba, "Selecionar Todos");
  b_DesmarcarTodos = BotaoTexto(this, "b_DesmarcarTodos", aba, "Desmarcar Todos");
  b_InverterSelecao = BotaoTexto(this, "b_InverterSelecao", aba, "Inverter Seleção");
  // The three buttons share MarcaRastreados and differ only in the mode they pass. They act on the
  // dataset and not on the visible grid, so they mark rows for whichever of the two grids is
  // shown.
  b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };
}

void TF_OrdemRecebimentoDetalhe::LigaTeclasF3() {
  struct Par {
    ui::Control* edit;
    ui::SpeedButton* botao;
  };
  // Pairs each edit with the lookup button that F3 presses for it. Some buttons appear twice: the
  // year and the number of the purchase order open the same search, and both storage edits press
  // the same button. An edit gets one key handler here, so listing it twice would leave only the
  // later pair in force.
  const Par pares[] = {
      {DBEdt_Entidade, Btn_Entidade},       {DBEdt_AlmoxarifadoPadrao, Btn_AlmoxarifadoPadrao},
      {DBEdit1, Btn_AlmoxarifadoPadrao},    {DBEdt_Habilitacao, Btn_Habilitacao},
      {DBEdt_OrdemCompraAno, Btn_OrdemCompra}, {DBEdt_OrdemCompra, Btn_OrdemCompra},
      {DBEdt_Transportadora, Btn_Transportadora},
      {edtDevolucaoBO, btnDevolucaoBO},     {edtDevolucaoMotorista, btnDevolucaoMotorista},
      {edtDevolucaoTranspontadora, btnDevolucaoTransportadora}, {edtDevolucaoVeiculo, btnDevolucaoVeiculo},
  };
  for (const Par& par : pares) {
    // The button's pointer is copied into the lambda. The loop's pair and the local table are gone
    // when a key is pressed, so capturing them by reference would leave the handler with nothing
    // valid to read.
    ui::SpeedButton* botao = par.botao;
    par.edit->OnKeyDown = [botao](ui::Component*, ui::Word& key, ui::ShiftState) {
      // The key goes through the button instead of calling the search directly, so the enabled
      // test also applies to the keyboard: on a locked order F3 opens no lookup that the mouse
      // could not open.
      if (key == ui::VK_F3 && botao->Enabled()) botao->Click();
    };
  }
}

// --- Create, show, close, save ------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::FormCreate(ui::Component* sender) {
  TF_DetailGrid5::FormCreate(sender);
  // A form starts on the items tab, whatever tab was active when it was designed or built. The
  // base class has finished its own creation work by then.
  PageControl1->SetActivePage(TbS_ItensReceber);
  // With the company parameter at 1 the default storage is imposed, so the panel and its button
  // are disabled from the start. FormShow reads the parameter again, so a change made between
  // creating and showing the form still takes effect.
  const bool padrao = recebimento::ParametroDaEmpresa(*lista_.parametros, "UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1;
  Pn_ItensReceberAlmoxarifado->SetEnabled(!padrao);
  Btn_AlmoxarifadoPadrao->SetEnabled(!padrao);
  GB_ItensNaoProgramados->SetVisible(false);
}

void TF_OrdemRecebimentoDetalhe::FormShow(ui::Component* sender) {
  data::Query& c = Cabecalho();
  TF_DetailGrid5::FormShow(sender);
  // The situation label and the order types.
  DBText_SituacaoRecebimento->FontRef().Color = ui::clWhite;
  // Closing before opening makes the lookup read its table again each time the form is shown, so a
  // type added in the meantime appears. The same pairing is used for the queries below.
  Q_Tipo_Ordem_Recebimento->Close();
  Q_Tipo_Ordem_Recebimento->Open();
  AtualizaCorSituacao();
  // The items, entry modes and, but for type N, the consistency view and the traced rows.
  Q_RecepcaoItemProgramado->Close();
  Q_RecepcaoItemProgramado->Open();
  Q_RecepcaoFormaEntrada->Close();
  Q_RecepcaoFormaEntrada->Open();
  const std::string tipo = c.FieldByName("TIPO_RECEPCAO").AsString();
  // The type is read once from the header and used for the rest of the method. For type N the two
  // queries are left as they are, so code that reads them must first test Active, as
  // HabilitaEdicao and ConfiguraRastreabilidade do.
  if (tipo != "N") {
    Q_ConsistenciaLeitura->Close();
    Q_ConsistenciaLeitura->Open();
    Q_RastreabilidadeAbate->Close();
    Q_RastreabilidadeAbate->Open();
  }
  // The default storage is the company's when the parameters impose it.
  const bool padrao = recebimento::ParametroDaEmpresa(*lista_.parametros, "UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1;
  DBEdt_AlmoxarifadoPadrao->SetEnabled(!padrao);
  Btn_AlmoxarifadoPadrao->SetEnabled(!padrao);
  DBEdt_AlmoxarifadoPadrao->SetColor(CorEdicao(!padrao));
  // These steps follow the opening of the traced rows because ConfiguraRastreabilidade tests
  // whether there are any. They also come before HabilitaEdicao, so that where both set the same
  // control the state of the order has the last word.
  ConfiguraAbasTipo(tipo);
  ConfiguraRastreabilidade(c.FieldByName("UTILIZA_RASTREABILIDADE_ABATE").AsInteger() == 1);
  ExibeColunasSequenciaBanda(c.FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").AsInteger() == 1);
  // Gives all the buttons of unprogrammed items the state of the header's flag. HabilitaEdicao
  // later narrows adding and deleting to an editable order, but does not touch the modify buttons,
  // which keep the state given here.
  HabilitaItensNaoProgramados(c.FieldByName("UTILIZA_RECEPCAO_FORMA_ENTRADA").AsInteger() == 1);
  // Any value other than 0 counts as released, the same reading Editavel uses. The button then
  // offers the opposite step, so its caption tells the person which way a click goes.
  const bool liberada = c.FieldByName("LIBERADA_RECEPCAO").AsInteger() != 0;
  B_LiberarRecepcao->SetCaption(liberada ? "&Desativar Recepção" : "&Liberar Recepção");
  DBCkBPaletizar->SetEnabled(!liberada);
  // The supplier's receiving rule and the order's import batch.
  if (!c.FieldByName("CODIGO_ENTIDADE").IsNull()) {
    VerificaFormaRecepcaoFornecedor();
    Q_DadosImportacao->Close();
    Q_DadosImportacao->Open();
  }
  HabilitaEdicao(Editavel());
  // The two buttons exclude each other: items can be imported only while the order has none, so an
  // import cannot add to an existing list, and pallets can be generated only when there are items
  // to put on them.
  btnImportarItens->SetEnabled(Q_RecepcaoItemProgramado->IsEmpty());
  btnGerarPallets->SetEnabled(!Q_RecepcaoItemProgramado->IsEmpty());
  // The type's component set and the pallet lists.
  Q_TipoRastreabilidade->Open();
  ExibeComponentesTipo(tipo);
  Q_ModeloPallet->Close();
  Q_ModeloPallet->Open();
  Q_TipoPallet->Close();
  Q_TipoPallet->Open();
  // Called by hand at the end because the handler gives up while Q_TipoPallet is closed. Placed
  // before the opening above, it would show the panel but leave the combo without its type.
  DBCkBPaletizarClick(DBCkBPaletizar);
}

void TF_OrdemRecebimentoDetalhe::FormClose(ui::Component* sender, ui::CloseAction& action) {
  // A traced row still in edit is saved with the order; when that fails the
  // failure is shown and the form stays open with the row in edit, so the
  // person's change is not lost silently.
  if (Q_RastreabilidadeAbate->State() == data::dsEdit) {
    try {
      // The three calls are separate stages: Post moves the edit into the dataset's cache,
      // ApplyUpdates writes the cache to the database, and CommitUpdates empties the cache of what
      // was written. Clearing it before the write had succeeded would lose the change.
      Q_RastreabilidadeAbate->Post();
      Q_RastreabilidadeAbate->ApplyUpdates();
      Q_RastreabilidadeAbate->CommitUpdates();
    } catch (const core::EAbort&) {
      // A silent abort means that the person has already been told, or that nothing is to be said,
      // so the form only stays open. Other exceptions go to the branch below, which shows them.
      action = ui::CloseAction::caNone;
      return;
    } catch (const std::exception& e) {
      // Returning to edit also keeps the next attempt alive, since the save above runs only for a
      // row in the edit state. If the row stayed posted but unwritten, a second close would skip
      // the save and leave with the change still in the cache.
      if (Q_RastreabilidadeAbate->State() == data::dsBrowse && Q_RastreabilidadeAbate->UpdatesPending()) {
        // Posted but not written: back into edit, as the person left it.
        Q_RastreabilidadeAbate->Edit();
      }
      ui::App().ShowException(e);
      // The base close is not called on this path, so whatever it does on closing has not happened
      // and the form can go on being used.
      action = ui::CloseAction::caNone;
      return;
    }
  }
  TF_DetailGrid5::FormClose(sender, action);
}

void TF_OrdemRecebimentoDetalhe::B_GravaClick(ui::Component* sender) {
  data::Query& c = Cabecalho();
  // Puts the header into edit when it is not there already, so the base save starts from an
  // editing header even when the person typed nothing in it, for instance after changing only the
  // items.
  if (!c.Editing()) c.Edit();
  TF_DetailGrid5::B_GravaClick(sender);
}

// --- Type and state ------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::DBLookupComboBox1CloseUp(ui::Component*) {
  // The type comes from the combo's key, checked against the list when the list is open and has
  // rows. The lookup asks for the same column it searches, so it returns the code unchanged when
  // the list knows it. With no list to ask, the key is used as it is.
  const std::string tipo = Q_Tipo_Ordem_Recebimento->Active() && !Q_Tipo_Ordem_Recebimento->IsEmpty()
                               ? Q_Tipo_Ordem_Recebimento->Lookup("CODIGO", DBLookupComboBox1->KeyValue(), "CODIGO")
                                     .AsString()
                               : DBLookupComboBox1->KeyValue().AsString();
  ExibeComponentesTipo(tipo);
  ConfiguraAbasTipo(tipo);
  HabilitaEdicao(Editavel());
}

void TF_OrdemRecebimentoDetalhe::ExibeComponentesTipo(const std::string& tipo) {
  // Chooses between two complete sets of controls. Type D puts the devolution panel on the visible
  // parent and parks the reception panel; any other type, including an empty one, does the
  // reverse. Both panels always have a parent, so their controls stay alive and bound while they
  // are out of sight.
  data::Query& lote = *lista_.loteDevolucao;
  if (tipo != "D") {
    pnlRecepcao->SetParent(pnlFormaEntrada);
    pnlDevolucao->SetParent(tbDevolucao);
    lote.Close();
  } else {
    pnlDevolucao->SetParent(pnlFormaEntrada);
    pnlRecepcao->SetParent(tbRecepcao);
    // The lot query is closed before its parameter is set and opened afterwards, so it shows the
    // lots of the current order. For the other types it stays closed, and readers must test for
    // that. The closing comparison is refreshed too, since its devolution view belongs to this
    // set.
    lote.Close();
    lote.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(Cabecalho().FieldByName("ID_RECEPCAO_PRODUTO").Value());
    lote.Open();
    Q_ConferenciaFechamento->Close();
    Q_ConferenciaFechamento->Open();
  }
  // The panel moved over the page control covers it: one component set, no tabs.
  pgFormaRecepcao->SetVisible(false);
}

void TF_OrdemRecebimentoDetalhe::ConfiguraAbasTipo(const std::string& tipo) {
  const bool visiveis = tipo != "N" && tipo != "I";
  TbSConsistenciaLeitura->SetTabVisible(visiveis);
  TbSRastreabilidade->SetTabVisible(visiveis);
}

void TF_OrdemRecebimentoDetalhe::HabilitaEdicao(bool editavel) {
  // The central rule for what may be touched. The flag covers most controls, but some follow rows,
  // the supplier's rule or the invoice's closing instead, so they must not be gathered under it.
  // It reads the type from the header and needs the supplier's rule already loaded. After a change
  // of state the whole method is run again.
  const data::Query& c = Cabecalho();
  const std::string tipo = c.FieldByName("TIPO_RECEPCAO").AsString();
  DBLookupComboBox1->SetEnabled(editavel);
  DBEdt_DataRecepcao->SetEnabled(editavel);

  const bool ordemCompra = (editavel && tipo != "N") || tipo == "I";
  // The casts give the entries of the braced list one common type, which a range-for over such a
  // list requires. The same form is used below wherever a list mixes kinds of control.
  for (ui::Control* e : {static_cast<ui::Control*>(DBEdt_OrdemCompraAno), static_cast<ui::Control*>(DBEdt_OrdemCompra)}) {
    e->SetEnabled(ordemCompra);
    e->SetColor(CorEdicao(ordemCompra));
  }
  Btn_OrdemCompra->SetEnabled(ordemCompra);

  // Has to follow the enabling of the type combo above: for the access key that method reads the
  // combo's Enabled state, so an earlier call would work with the state of the previous order.
  HabilitaChaveEntidade();

  // Deleting needs rows and an editable order, while modifying needs only rows. On a released
  // order the modify button therefore still opens an item. A closed query counts as having no
  // rows, which also avoids testing a dataset that is not open.
  const bool temItens = Q_RecepcaoItemProgramado->Active() && !Q_RecepcaoItemProgramado->IsEmpty();
  rgFormaEntrada->SetEnabled(editavel);
  rgFormaEntradaDev->SetEnabled(editavel);
  Btn_AdicionaItensProgramados->SetEnabled(editavel);
  Btn_AdicionaItensProgramadosDev->SetEnabled(editavel);
  Btn_ExcluirItensProgramados->SetEnabled(editavel && temItens);
  Btn_ExcluirItensProgramadosDev->SetEnabled(editavel && temItens);
  Btn_ModificaItensProgramados->SetEnabled(temItens);
  Btn_ModificaItensProgramadosDev->SetEnabled(temItens);

  // Whether the closing can be undone is read from the database on every call and not from the
  // header, so the caption is right even when entry lots were created after the header was loaded.
  B_EncerrarRecepcao->SetCaption(RetornaSituacaoEncerramento(c.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat()) == "D"
                                     ? "&Desfazer Encerramento"
                                     : "&Encerrar Recepção");

  ChkRecepcaoFormaEntrada->SetEnabled(editavel);
  ChkRecepcaoFormaEntradaDev->SetEnabled(editavel);
  // Adding and deleting entry modes needs both an editable order and the header's flag for
  // receiving products outside the programme. The boxes that set the flag need only the first
  // condition, otherwise the flag could not be turned on.
  const bool naoProgramados = editavel && c.FieldByName("UTILIZA_RECEPCAO_FORMA_ENTRADA").AsInteger() == 1;
  for (ui::SpeedButton* b : {Btn_AdicionaItensNaoProgramados, Btn_ExcluirItensNaoProgramados,
                             Btn_AdicionaItensNaoProgramadosDev, Btn_ExcluirItensNaoProgramadosDev})
    b->SetEnabled(naoProgramados);

  for (ui::Control* e : {static_cast<ui::Control*>(DBEdt_Transportadora), static_cast<ui::Control*>(DBEdt_PlacaVeiculo),
                         static_cast<ui::Control*>(DBEdt_Observacoes),
                         static_cast<ui::Control*>(DBEdt_NumeroCertificado),
                         static_cast<ui::Control*>(DBEdt_Habilitacao)}) {
    e->SetEnabled(editavel);
    e->SetColor(CorEdicao(editavel));
  }
  Btn_Transportadora->SetEnabled(editavel);

  for (ui::Control* e : {static_cast<ui::Control*>(ChkUtilizaRastreabilidade),
                         static_cast<ui::Control*>(cmbTipoRastreabilidade), static_cast<ui::Control*>(Btn_Habilitacao),
                         static_cast<ui::Control*>(Btn_AdicionaRastreabilidade),
                         static_cast<ui::Control*>(Btn_ModificaRasteabilidade),
                         static_cast<ui::Control*>(Btn_ExcluirRastreabilidade),
                         static_cast<ui::Control*>(Btn_ImportaExcel)})
    e->SetEnabled(editavel);
  ViewRastreabilidade->Editing = editavel;
  grdRastreabProdutoAcabado->Editing = editavel;
  // The way a piece is identified can be changed only while there are no traced rows, since the
  // existing rows were entered under the current way. One row is enough to lock the box, even on
  // an editable order.
  HabilitaSequenciaBanda(editavel && (!Q_RastreabilidadeAbate->Active() || Q_RastreabilidadeAbate->IsEmpty()));

  B_Grava->SetEnabled(editavel);
  // The release and closing buttons depend on the invoice's closing date and the supplier's rule,
  // not on the editable flag: a released order must still be able to go back. Under rule 4 the
  // closing button takes the place of the release. VerificaFormaRecepcaoFornecedor repeats these
  // lines, so the two must be changed together.
  const bool nfeFechada = !c.FieldByName("DATA_FECHAMENTO_NFE").IsNull();
  B_LiberarRecepcao->SetEnabled(!nfeFechada && formaRecepcaoFornecedor() != 4);
  B_EncerrarRecepcao->SetVisible(formaRecepcaoFornecedor() == 4);
  B_EncerrarRecepcao->SetEnabled(!nfeFechada);

  for (ui::Control* e :
       {static_cast<ui::Control*>(edtDevolucaoData), static_cast<ui::Control*>(edtDevolucaoBO),
        static_cast<ui::Control*>(edtDevolucaoMotorista), static_cast<ui::Control*>(edtDevolucaoTranspontadora),
        static_cast<ui::Control*>(edtDevolucaoVeiculo), static_cast<ui::Control*>(edtDevolucaoPlaca),
        static_cast<ui::Control*>(btnDevolucaoBO), static_cast<ui::Control*>(btnDevolucaoMotorista),
        static_cast<ui::Control*>(btnDevolucaoTransportadora), static_cast<ui::Control*>(btnDevolucaoVeiculo),
        static_cast<ui::Control*>(DBCkBPaletizar), static_cast<ui::Control*>(cmbTipoPallet),
        static_cast<ui::Control*>(cmbModeloPallet), static_cast<ui::Control*>(btn_importar),
        static_cast<ui::Control*>(btn_layoutExp)})
    e->SetEnabled(editavel);
}

void TF_OrdemRecebimentoDetalhe::HabilitaChaveEntidade() {
  const data::Query& c = Cabecalho();
  // Some companies may release an order before the invoice key is known. For them the key and the
  // entity stay open while the order is "Aberta" or "Liberada" and the key is blank, so the key
  // can be filled in later. With the parameter at 1, a released order without a key gives an open
  // edit, although the rest of the form is locked.
  const int semChave = recebimento::ParametroDaEmpresa(*lista_.parametros, "PERMIT_LIBERAR_OR_SEM_CHAVE_NF");
  const std::string situacao = c.FieldByName("SITUACAO").AsString();
  if (semChave != 0 && (situacao == "Aberta" || situacao == "Liberada") &&
      core::Trim(c.FieldByName("CHAVE_ACESSO_NFE").AsString()).empty()) {
    DBEdt_ChaveAcessoNFe->SetEnabled(true);
    DBEdt_Entidade->SetEnabled(true);
    DBEdt_Entidade->SetColor(ui::clWindow);
    Btn_Entidade->SetEnabled(true);
  } else {
    // In every other case the key follows the type combo, which HabilitaEdicao enables only for an
    // editable order, and the entity is locked, because it is taken from the key. The entity opens
    // again once the key is cleared, if the company allows orders without one.
    DBEdt_ChaveAcessoNFe->SetEnabled(DBLookupComboBox1->Enabled());
    DBEdt_Entidade->SetEnabled(false);
    DBEdt_Entidade->SetColor(ui::clBtnFace);
    Btn_Entidade->SetEnabled(false);
  }
}

void TF_OrdemRecebimentoDetalhe::HabilitaItensNaoProgramados(bool flag) {
  // One flag drives the buttons of both panels, reception and devolution, because only one panel
  // is in view and both edit the same entry modes. Neither the state of the order nor the presence
  // of rows is tested here.
  for (ui::SpeedButton* b : {Btn_AdicionaItensNaoProgramados, Btn_ModificaItensNaoProgramados,
                             Btn_ExcluirItensNaoProgramados, Btn_AdicionaItensNaoProgramadosDev,
                             Btn_ModificaItensNaoProgramadosDev, Btn_ExcluirItensNaoProgramadosDev})
    b->SetEnabled(flag);
}

void TF_OrdemRecebimentoDetalhe::AtualizaCorSituacao() {
  // The colour is the list grid's band header colour at this moment.
  const std::string situacao = Cabecalho().FieldByName("SITUACAO").AsString();
  // Translates the situation into the caption of a band in the list's grid: "Encerrada" looks for
  // "Encerramento", "Finalizada" for "Finalização", and any other text for "Ordem de Recebimento".
  // The words must equal the band captions of the list, so renaming a band there means changing
  // them here.
  const std::string banda =
      situacao == "Encerrada" ? "Encerramento" : situacao == "Finalizada" ? "Finalização" : "Ordem de Recebimento";
  const ui::GridBandedView& grade = *lista_.grade;
  for (const ui::GridBand& b : grade.Bands) {
    if (b.Caption == banda) {
      // A band with a header style of its own gives its colour, otherwise the grid's general
      // header colour is used. The first matching band ends the search, and if none matches the
      // label keeps the colour it had.
      DBText_SituacaoRecebimento->SetColor(b.HasHeaderStyle ? b.HeaderStyle.Color : grade.HeaderStyle.Color);
      return;
    }
  }
}

void TF_OrdemRecebimentoDetalhe::PageControl1Change(ui::Component*) {
  const data::Query& c = Cabecalho();
  // Entering the traceability tab sets its buttons anew, but only on an editable order. On a
  // locked one the states given by HabilitaEdicao must stand, and ConfiguraRastreabilidade would
  // enable several of them again.
  if (PageControl1->ActivePage() == TbSRastreabilidade && Editavel()) {
    const bool utiliza = c.FieldByName("UTILIZA_RASTREABILIDADE_ABATE").AsInteger() == 1;
    ConfiguraRastreabilidade(utiliza);
    const std::string origem = Q_RastreabilidadeAbate->Active() && !Q_RastreabilidadeAbate->IsEmpty()
                                   ? Q_RastreabilidadeAbate->FieldByName("ORIGEM").AsString()
                                   : std::string();
    // Must come after ConfiguraRastreabilidade, which enables both buttons from the flag alone.
    // These two lines then take one of them back when the rows already have an origin.
    Btn_AdicionaRastreabilidade->SetEnabled(origem != "I" && utiliza);
    Btn_ImportaExcel->SetEnabled(origem != "M" && utiliza);
  } else if (PageControl1->ActivePage() == TbSConsultaFechamento) {
    // The closing figures are calculated by the database when the query opens, so the query is run
    // again each time the tab is entered. Boxes received while the form was open then appear
    // without closing it.
    Q_ConferenciaFechamento->Close();
    Q_ConferenciaFechamento->Open();
  }
}

void TF_OrdemRecebimentoDetalhe::pgDevolucaoChange(ui::Component*) {
  // The devolution panel's counterpart of the closing refresh. Both panels show the same query, so
  // either tab renews the figures for both.
  if (pgDevolucao->ActivePage() != tbFechamentoDevolucao) return;
  Q_ConferenciaFechamento->Close();
  Q_ConferenciaFechamento->Open();
}

void TF_OrdemRecebimentoDetalhe::DBCkBPaletizarClick(ui::Component*) {
  // The panel follows the box at once. The handler is also called by FormShow and takes nothing
  // from its sender, so it works in the same way without a real click.
  pnlPalletizar->SetVisible(DBCkBPaletizar->Checked());
  if (!pnlPalletizar->Visible() || !Q_TipoPallet->Active()) return;
  // The type list stands on the order's own pallet type, as the combo shows it: an
  // order that has one keeps it (opening the form must not change it); a new one
  // takes the list's current type.
  const core::Variant atual = Cabecalho().FieldByName("TIPO_PALLET").Value();
  // If the stored code is no longer in the list, the locate fails, the list stays on its current
  // row and that row's code is used below. An order stored with E moves the list to E, so the next
  // lines write back the value it already had.
  if (!atual.IsClear() && !atual.AsString().empty()) Q_TipoPallet->Locate("CODIGO", atual);
  const core::Variant codigo = Q_TipoPallet->FieldByName("CODIGO").Value();
  cmbTipoPallet->SetKeyValue(codigo);
  // The combo is set in any case, but the header is written only while it is being edited. An
  // order opened just for viewing shows a type without being changed.
  if (CabecalhoEditando()) Cabecalho().FieldByName("TIPO_PALLET").SetValue(codigo);
}

// --- Traceability hooks ------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::ExibeColunasSequenciaBanda(bool flag) {
  for (const char* nome : {"ViewRastreabilidadeSeq", "ViewRastreabilidadeBanda", "ViewRastreabilidadeDia"})
    Find<ui::GridColumn>(nome)->Visible = flag;
  // The two remaining columns take the room the three hidden ones leave. Together they are 83 + 88
  // = 171 wide when the sequence is shown and 131 + 236 = 367 when it is hidden, so a change to
  // one width should keep both sums in mind.
  Find<ui::GridColumn>("ViewRastreabilidadeProduto")->Width = flag ? 83 : 131;
  Find<ui::GridColumn>("ViewRastreabilidadeDescricao")->Width = flag ? 88 : 236;
}

void TF_OrdemRecebimentoDetalhe::HabilitaSequenciaBanda(bool flag) { DBCkBIdentificaSeqBanda->SetEnabled(flag); }

void TF_OrdemRecebimentoDetalhe::MarcaRastreados(int modo, data::DataSet& dataSet) {
  // Walks all the rows and sets the mark: mode 1 marks, mode 0 unmarks and mode 2 inverts. The
  // person's position is kept as a bookmark and restored at the end, and the controls are cut off
  // meanwhile so that the grids do not follow the cursor through every row.
  const data::Bookmark marca = dataSet.GetBookmark();
  dataSet.DisableControls();
  try {
    dataSet.First();
    while (!dataSet.Eof()) {
      // The row the person is on may already be in edit, and then it is used as it stands. Its
      // other pending changes are posted together with the mark.
      if (dataSet.State() != data::dsEdit) dataSet.Edit();
      data::Field& seleciona = dataSet.FieldByName("SELECIONA");
      // In mode 2 a mark of 1 becomes 0 and anything else becomes 1, so an unexpected value ends
      // up as a valid mark. In the other modes the mode itself is the value to store, which is why
      // only 0 and 1 may be added without changing this line.
      const int valor = modo == 2 ? (seleciona.AsInteger() == 1 ? 0 : 1) : modo;
      seleciona.SetAsInteger(valor);
      // Each row is posted before moving on, so the loop does not rely on the move to do it. A
      // refused post leaves through the handler below, with the rows before it already marked and
      // the cursor on the refused one.
      dataSet.Post();
      dataSet.Next();
    }
    // No row, no position to return to.
    if (dataSet.BookmarkValid(marca)) dataSet.GotoBookmark(marca);
  } catch (...) {
    // The controls must be enabled again on this path as well, or the grids would stay frozen
    // after the error. The exception is passed on unchanged for the caller to deal with.
    dataSet.EnableControls();
    throw;
  }
  dataSet.EnableControls();
}

void TF_OrdemRecebimentoDetalhe::b_SelecionarTodosClick(ui::Component*) {
  // The grid's Editing property is the test for all three buttons, even when the finished-product
  // grid is the visible one. It is set by HabilitaEdicao and ConfiguraRastreabilidade, so on a
  // locked order the buttons do nothing and give no message.
  if (ViewRastreabilidade->Editing) MarcaRastreados(1, *Q_RastreabilidadeAbate);
}

void TF_OrdemRecebimentoDetalhe::b_DesmarcarTodosClick(ui::Component*) {
  if (ViewRastreabilidade->Editing) MarcaRastreados(0, *Q_RastreabilidadeAbate);
}

void TF_OrdemRecebimentoDetalhe::b_InverterSelecaoClick(ui::Component*) {
  if (ViewRastreabilidade->Editing) MarcaRastreados(2, *Q_RastreabilidadeAbate);
}

void TF_OrdemRecebimentoDetalhe::btnRefreshClick(ui::Component*) {
  // Reading the rows again also clears the marks, since SELECIONA comes back from the statement as
  // 0. The cursor returns to the start of the list.
  Q_RastreabilidadeAbate->Close();
  Q_RastreabilidadeAbate->Open();
}

void TF_OrdemRecebimentoDetalhe::ConfiguraRastreabilidade(bool Utiliza) {
  // Sets the traceability tab from the header's flag, its rows and its type. It does not look at
  // whether the order is editable, so a caller has to test that first or run HabilitaEdicao
  // afterwards.
  Pnl_UtilizaRastreabilidade->SetEnabled(Utiliza);
  btnRefresh->SetEnabled(Utiliza);
  Btn_AdicionaRastreabilidade->SetEnabled(Utiliza);
  ViewRastreabilidade->Editing = Utiliza;
  const bool e = Pnl_UtilizaRastreabilidade->Enabled();
  // Rows open some controls and close others. Modifying and deleting need a row, while the type
  // and the identification by sequence and band can be changed only before the first row exists,
  // because the existing rows depend on both.
  const bool temLinhas = Q_RastreabilidadeAbate->Active() && !Q_RastreabilidadeAbate->IsEmpty();
  Btn_ModificaRasteabilidade->SetEnabled(e && temLinhas);
  Btn_ExcluirRastreabilidade->SetEnabled(e && temLinhas);
  Btn_ImportaExcel->SetEnabled(e);
  DBEdt_Habilitacao->SetEnabled(e);
  Btn_Habilitacao->SetEnabled(e);
  DBEdt_Habilitacao->SetColor(CorEdicao(Utiliza));
  cmbTipoRastreabilidade->SetEnabled(e && !temLinhas);
  DBCkBIdentificaSeqBanda->SetEnabled(e && !temLinhas);

  data::Query& c = Cabecalho();
  const std::string tipo = c.FieldByName("TIPO_RASTREABILIDADE").AsString();
  // Type A shows the slaughter fields, the import and its layout, and the plain grid; type P shows
  // only the banded grid. An order without a type shows neither grid, so the person has to choose
  // the type first.
  Pnl_UtilizaRastreabilidade->SetVisible(tipo == "A");
  Btn_ImportaExcel->SetVisible(tipo == "A");
  Btn_Layout->SetVisible(tipo == "A");
  ViewRastreabilidade->SetVisible(tipo == "A");
  grdRastreabProdutoAcabado->SetVisible(tipo == "P");
  // Finished products have no slaughter destination and no sequence or band, so values left over
  // from type A are removed from the header. The fields can be written only in edit, so for type P
  // the header is in edit after this call, even when it came from showing the form.
  if (tipo == "P") {
    if (!c.Editing()) c.Edit();
    c.FieldByName("ID_DESTINO_ABATE").Clear();
    c.FieldByName("PROCEDENCIA").Clear();
    c.FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").SetAsInteger(0);
    ExibeColunasSequenciaBanda(false);
  }
}

std::string TF_OrdemRecebimentoDetalhe::RetornaSituacaoEncerramento(double idRecepcaoProduto) {
  // Tells which closing step the order is ready for: "D" when at least one received item already
  // has an entry lot, so that there is a closing to undo, and "E" when none has. The callers
  // compare only with "D". Each call runs a query of its own, so it should stay out of loops.
  auto q = cadastro::Consulta(
      "Q_SituacaoEncerramento",
      "SELECT 1 FROM KAVRO_PCP.LOTE_ENTRADA L\n"
      " INNER JOIN KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO\n"
      " WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  q->ParamByName("id_recepcao_produto").SetAsFloat(idRecepcaoProduto);
  q->Open();
  return q->IsEmpty() ? "E" : "D";
}

// --- Lookups ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::Btn_EntidadeClick(ui::Component*) {
  // The focus goes to the edit before the search opens, so the person is on the field that the
  // result fills when the search closes. The other lookups begin in the same way.
  FocaSePossivel(DBEdt_Entidade);
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '/', ''), '-', '') \"CPF/CNPJ\",\n"
      "       E.CODIGO_ENTIDADE \"Código\", E.NOME \"Razão Social\", E.FANTASIA \"Fantasia\"\n"
      "  FROM KAVRO_VEN.V_ENTIDADE E\n"
      " WHERE EXISTS (SELECT 1 FROM KAVRO_VEN.RELACIONAMENTO_ENTIDADE RE\n"
      "                INNER JOIN KAVRO_VEN.TIPO_ENTIDADE TE ON TE.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE\n"
      "                WHERE RE.ID_ENTIDADE = E.ID_ENTIDADE AND TE.CODIGO_TIPO_ENTIDADE IN (1, 3))",
      2, 1, 3, pgWordSearch, "");
  // An empty result means that nothing was chosen, and the header keeps its entity. Only a real
  // choice reaches the exit check, which fetches the name, tests that the entity is active and
  // loads the supplier's rule.
  if (valor.IsClear()) return;
  Cabecalho().FieldByName("CODIGO_ENTIDADE").SetAsFloat(valor.AsFloat());
  DBEdt_EntidadeExit(DBEdt_Entidade);
}

void TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick(ui::Component* sender) {
  // Two buttons share this handler, and the sender tells which edit belongs to the click. That
  // edit is passed on to the exit check, which reads the text of the edit it is given.
  ui::Control* edit = sender == SpeedButton1 ? static_cast<ui::Control*>(DBEdit1) : DBEdt_AlmoxarifadoPadrao;
  FocaSePossivel(edit);
  // The list is limited to storages of the selected company, the same limit the exit check
  // applies. If the two conditions differed, the person could pick a storage that is refused at
  // once.
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT NOME \"Nome\", CODIGO_ALMOXARIFADO \"Código\" FROM KAVRO_MAT.V_ALMOXARIFADO WHERE CODIGO_EMPRESA = " +
          Inteiro(recebimento::EmpresaSelecionada(*lista_.empresas)),
      2, 1, 1, pgWordSearch, "");
  if (valor.IsClear()) return;
  Cabecalho().FieldByName("CODIGO_ALMOXARIFADO").SetValue(valor);
  DBEdt_AlmoxarifadoPadraoExit(edit);
}

void TF_OrdemRecebimentoDetalhe::Btn_HabilitacaoClick(ui::Component*) {
  FocaSePossivel(DBEdt_Habilitacao);
  // Only active destinations of type P are offered, and a null ATIVO counts as active. The exit
  // check tests the active state in the same way, so what is chosen here is found again there.
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT DESCRICAO \"Descrição\", ID_DESTINO_ABATE \"Código\" FROM KAVRO_PEC.DESTINO_ABATE\n"
      " WHERE TIPO_DESTINO = 'P' AND NVL(ATIVO, 1) = 1",
      2, 1, 1, pgWordSearch, "");
  if (valor.IsClear()) return;
  // The field name is taken from the edit's own binding, so this write follows the edit if it is
  // ever bound to another field. The exit check below names ID_DESTINO_ABATE directly and would
  // need its own change.
  Cabecalho().FieldByName(DBEdt_Habilitacao->DataField()).SetValue(valor);
  DBEdt_HabilitacaoExit(DBEdt_Habilitacao);
}

void TF_OrdemRecebimentoDetalhe::Btn_TransportadoraClick(ui::Component*) {
  FocaSePossivel(DBEdt_Transportadora);
  // The join with the entity view leaves out carriers without an entity. The exit check needs that
  // entity's id to test whether the carrier is active and treats a missing one as inactive.
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT T.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\"\n"
      "  FROM KAVRO_VEN.TRANSPORTADORA T\n"
      " INNER JOIN KAVRO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE",
      2, 1, 1, pgWordSearch, "");
  if (valor.IsClear()) return;
  Cabecalho().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(valor);
  DBEdt_TransportadoraExit(DBEdt_Transportadora);
}

void TF_OrdemRecebimentoDetalhe::Btn_OrdemCompraClick(ui::Component*) {
  FocaSePossivel(DBEdt_OrdemCompraAno);
  data::Query& c = Cabecalho();
  // The entity's code goes into the statement as text because the search takes a finished
  // statement without parameters. Inteiro turns the field's value into the digits that are joined
  // in twice below.
  const std::string entidade = Inteiro(c.FieldByName("CODIGO_ENTIDADE").Value());
  // Offers purchase orders that are approved and not yet written off. They may belong to the
  // entity itself or to a supplier whose head-office CGC is the entity's CGC, so an order placed
  // with a branch is found from the head office.
  const core::Variant rowid = F_PesquisaGlobal5->Open(
      "SELECT OC.NUMERO_ORDEM \"Ordem Compra\", OC.ANO_ORDEM_COMPRA \"Ano\", OC.NUMERO_ORDEM_COMPRA \"Número\",\n"
      "       OC.DATA_EMISSAO \"Data Emissão\", OC.ROWID \"ROWID\"\n"
      "  FROM KAVRO_MAT.ORDEM_COMPRA OC\n"
      " WHERE OC.APROVADO = 'S'\n"
      "   AND OC.DATA_BAIXA IS NULL\n"
      "   AND (OC.CODIGO_FORNECEDOR = " +
          entidade +
          "\n"
          "        OR OC.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KAVRO_MAT.FORNECEDOR F\n"
          "                                     WHERE F.CGC_MATRIZ = (SELECT M.CGC FROM KAVRO_MAT.FORNECEDOR M\n"
          "                                                            WHERE M.CODIGO_FORNECEDOR = " +
          entidade + ")))",
      5, 1, 1, pgWordSearch, "");
  // The search returns one value, but an order is identified by two, year and number. It therefore
  // returns the ROWID, and the second query reads both from that row. A blank result means no
  // choice was made and leaves the header as it was.
  if (core::Trim(rowid.AsString()).empty()) return;
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KAVRO_MAT.ORDEM_COMPRA WHERE ROWID = :rid");
  q.ParamByName("rid").SetAsString(core::Trim(rowid.AsString()));
  q.Open();
  // The row may have gone between the search and this query. The header then keeps the year and
  // number it had, with no message.
  if (q.IsEmpty()) return;
  c.FieldByName("ANO_ORDEM_COMPRA").SetValue(q.FieldByName("ANO_ORDEM_COMPRA").Value());
  c.FieldByName("NUMERO_ORDEM_COMPRA").SetValue(q.FieldByName("NUMERO_ORDEM_COMPRA").Value());
}

// --- Exit checks -------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeExit(ui::Component*) {
  data::Query& c = Cabecalho();
  // The name is fetched only while the header is in edit, because a field cannot be written
  // otherwise. When the order is just being viewed, the name already loaded is used for the test
  // below.
  if (CabecalhoEditando())
    c.FieldByName("NOME_ENTIDADE").SetValue(
        BuscaValor("KAVRO_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", c.FieldByName("CODIGO_ENTIDADE").Value()));
  // An unknown code gives a blank name and skips the test for an inactive entity. For a known one,
  // a missing id is passed as 0 and refused unless the test returns 1 for it.
  if (!core::Trim(c.FieldByName("NOME_ENTIDADE").AsString()).empty()) {
    const core::Variant id =
        BuscaValor("KAVRO_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", c.FieldByName("CODIGO_ENTIDADE").Value());
    if (EntidadeAtiva(id.IsClear() ? 0 : id.AsFloat()) != 1) {
      cadastro::Recusa(
          "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
    }
  }
  // Runs after the entity has been accepted: first the sanitary data of the new entity, then its
  // receiving rule, which may also set the entry mode. A refusal above leaves both as they were
  // for the previous entity.
  AtualizaDadosSanitariosEntidade(c.FieldByName("CODIGO_ENTIDADE").AsFloat());
  VerificaFormaRecepcaoFornecedor();
}

void TF_OrdemRecebimentoDetalhe::AtualizaDadosSanitariosEntidade(double codigoEntidade) {
  data::Query q("Data_Base");
  // The supplier record gives the SIF, the sanitary body and the CNPJ, with the customer's CNPJ as
  // the fallback. A supplier with a SIF but no body named gets "SIF" as the body. Dots, slash and
  // dash are removed from the CNPJ, so 11.222.333/0001-81 is stored as 11222333000181.
  q.SQL().SetText(
      "SELECT F.SIF,\n"
      "       CASE WHEN F.SIF IS NOT NULL AND F.ORGAO_SANITARIO IS NULL THEN 'SIF' ELSE F.ORGAO_SANITARIO END ORGAO_SANITARIO,\n"
      "       TRIM(REPLACE(REPLACE(REPLACE(NVL(F.CGC, C.CGC), '.', ''), '/', ''), '-', '')) CNPJ\n"
      "  FROM KAVRO_VEN.ENTIDADE E\n"
      "  LEFT JOIN KAVRO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "  LEFT JOIN KAVRO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
      " WHERE E.CODIGO_ENTIDADE = :codigo_entidade");
  q.ParamByName("codigo_entidade").SetAsFloat(codigoEntidade);
  q.Open();
  if (q.IsEmpty() || !CabecalhoEditando()) return;
  data::Query& c = Cabecalho();
  const core::Variant sif = q.FieldByName("SIF").Value();
  // The SIF is compared first by being null or not and then as a whole number, because the header
  // holds it as text: a stored "0123" and a 123 from the supplier count as equal. Writing only on
  // a difference keeps the header free of changes nobody made.
  const bool sifDifere = sif.IsClear() != c.FieldByName("SIF").IsNull() ||
                         (!sif.IsClear() && sif.AsInt64() != static_cast<int64_t>(c.FieldByName("SIF").AsFloat()));
  if (sifDifere) {
    if (sif.IsClear())
      c.FieldByName("SIF").Clear();
    else
      c.FieldByName("SIF").SetAsString(std::to_string(sif.AsInt64()));
  }
  // The same care for the two text fields: an equal value is not written again. A null from the
  // supplier does replace an old value, so data of the previous entity does not remain.
  for (const char* nome : {"ORGAO_SANITARIO", "CNPJ"}) {
    if (c.FieldByName(nome).Value() != q.FieldByName(nome).Value()) c.FieldByName(nome).SetValue(q.FieldByName(nome).Value());
  }
}

void TF_OrdemRecebimentoDetalhe::DBEdt_ChaveAcessoNFeExit(ui::Component*) {
  data::Query& c = Cabecalho();
  const std::string chave = core::Trim(DBEdt_ChaveAcessoNFe->Text());
  const std::string digitos = core::Trim(c.FieldByName("CHAVE_ACESSO_NFE").AsString());
  // The edit shows the key through its mask; the field holds the digits.
  const std::string valor = digitos.empty() ? chave : digitos;
  // A refused key ends here with its message: the fields keep the state
  // they had.
  if (!valor.empty() && !chave.empty()) {
    recebimento::ValidaChaveAcessoNFe(valor, DBEdt_ChaveAcessoNFe);
    // Type N takes the path for the company's own cancelled or returned invoice, which searches
    // the outgoing invoices. The other types treat the key as a supplier's invoice and search the
    // entry notes.
    if (core::Trim(c.FieldByName("TIPO_RECEPCAO").AsString()) != "N")
      PreencheDadosChaveAcesso(valor);
    else
      PreencheDadosChaveAcessoCancelamento(valor);
  } else if (CabecalhoEditando()) {
    c.FieldByName("NUMERO_NOTA_ENTRADA").Clear();
    c.FieldByName("SERIE").Clear();
  }
  // Entering or clearing the key changes whether the entity may be typed, so that lock is decided
  // again here. A refused key leaves by an exception before this line, and the lock stays as it
  // was.
  HabilitaChaveEntidade();
}

void TF_OrdemRecebimentoDetalhe::BuscaEntidadePorDocumento(const std::string& documento,
                                                           core::Variant& codigoEntidade) {
  // Finds an entity by CNPJ or CPF, comparing digits only on both sides, so a formatted document
  // matches a plain one. If several entities have the same document, the one with the lowest id is
  // taken. The result is Null when there is none, and callers test it with IsClear.
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT CODIGO_ENTIDADE FROM KAVRO_VEN.ENTIDADE\n"
      " WHERE KAVRO.SO_NUMERO(CPF_CNPJ) = KAVRO.SO_NUMERO(:documento)\n"
      " ORDER BY ID_ENTIDADE");
  q.ParamByName("documento").SetAsString(documento);
  q.Open();
  codigoEntidade = q.IsEmpty() ? core::Variant::Null() : q.FieldByName("CODIGO_ENTIDADE").Value();
}

namespace {

//! Refuses a key whose issuer is no entity: message, document, series and
//! entity cleared, silent abort. Returns the entity found otherwise.
core::Variant EntidadeDaChave(TF_OrdemRecebimentoDetalhe& f, const std::string& chave) {
  // An NF-e access key has 44 digits, and the issuer's CNPJ fills positions 7 to 20, counted from
  // 1. That is 14 digits from position 7.
  std::string cnpj = core::Copy(chave, 7, 14);
  core::Variant entidade;
  f.BuscaEntidadePorDocumento(cnpj, entidade);
  if (!entidade.IsClear()) return entidade;
  std::string formatado = cnpj;
  // Formatting is only for the message. If it fails, the raw digits are shown, since an error here
  // would hide the real reason for the refusal.
  try {
    FormataCNPJ(formatado);
  } catch (const core::Exception&) {
    formatado = cnpj;
  }
  Erro("Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (" + formatado +
       "). Por favor, verifique!");
  data::Query& c = f.Cabecalho();
  // The fields derived from the key are emptied after the message, so the order does not keep the
  // number and entity of an earlier key beside the refused one. The abort then stops the caller
  // without a second message, and the key itself stays for correction.
  c.FieldByName("NUMERO_NOTA_ENTRADA").Clear();
  c.FieldByName("SERIE").Clear();
  c.FieldByName("CODIGO_ENTIDADE").Clear();
  throw core::EAbort();
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::PreencheDadosChaveAcesso(const std::string& chave) {
  if (!CabecalhoEditando()) return;
  data::Query& c = Cabecalho();
  // The entity is resolved before anything is written. A key from an unknown issuer therefore ends
  // here, and the steps below can count on an entity being there.
  const core::Variant entidade = EntidadeDaChave(*this, chave);
  // The invoice number is in positions 26 to 34 of the key and is kept as its nine digits, leading
  // zeros included, when it is handed to the field.
  c.FieldByName("NUMERO_NOTA_ENTRADA").SetAsString(core::Copy(chave, 26, 9));
  const std::string serie = core::Copy(chave, 23, 3);
  int numero = 0;
  // The series fills positions 23 to 25. Turning it into a number drops the zeros, so "001" is
  // stored as "1" and "000" as "0". Should it not read as a number, the three characters are kept
  // as they are.
  c.FieldByName("SERIE").SetAsString(core::TryStrToInt(serie, numero) ? std::to_string(numero) : serie);
  c.FieldByName("CODIGO_ENTIDADE").SetValue(entidade);
  // Writing the code does not trigger the edit's exit event, so the check is called here. It fills
  // the name and the sanitary data and refuses an inactive entity, in which case the entry notes
  // are not searched.
  DBEdt_EntidadeExit(DBEdt_Entidade);

  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT N.SERIE, N.SITUACAO, CN.POSSUI_RECEPCAO_FISICA, T.RECEPCAO_FISICA\n"
      "  FROM KAVRO_MAT.NOTA_ENTRADA N\n"
      "  LEFT JOIN KAVRO_MAT.CATEGORIA_NOTA_ENTRADA CN\n"
      "    ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
      "  LEFT JOIN KAVRO_MAT.NOTA_ENTRADA_PARAMETROS T ON T.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
      " WHERE N.NOTA_ENTRADA = :nota_entrada\n"
      "   AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) IN\n"
      "       (SELECT TO_NUMBER(TO_CHAR(NVL(F.CODIGO_FORNECEDOR, CL.CODIGO_CLIENTE)))\n"
      "          FROM KAVRO_VEN.ENTIDADE E\n"
      "          LEFT JOIN KAVRO_FIN.CLIENTE CL ON CL.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "          LEFT JOIN KAVRO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "         WHERE E.CODIGO_ENTIDADE = :codigo_entidade)\n"
      " ORDER BY N.SITUACAO");
  q.ParamByName("nota_entrada").SetValue(c.FieldByName("NUMERO_NOTA_ENTRADA").Value());
  q.ParamByName("codigo_entidade").SetValue(entidade);
  q.Open();
  // An invoice that has not been entered yet is accepted, with the number and series from the key.
  // When several notes match, only the first is examined, and the statement sorts them by
  // situation, so the choice does not change from one run to the next.
  if (q.IsEmpty() || !CabecalhoEditando()) return;
  // All three conditions are needed for a refusal: the note is closed, the company's parameter for
  // physical reception is O, and the note's category has physical reception. A closed note of a
  // category without it passes.
  if (q.FieldByName("SITUACAO").AsString() == "F" && q.FieldByName("RECEPCAO_FISICA").AsString() == "O" &&
      q.FieldByName("POSSUI_RECEPCAO_FISICA").AsInteger() == 1) {
    Aviso("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!");
    c.FieldByName("NUMERO_NOTA_ENTRADA").Clear();
    c.FieldByName("SERIE").Clear();
    c.FieldByName("CODIGO_ENTIDADE").Clear();
    // Runs the entity check again on the emptied code, so that the name and the supplier's rule do
    // not stay with the refused entity. It must come before the abort, which leaves the method.
    DBEdt_EntidadeExit(DBEdt_Entidade);
    throw core::EAbort();
  }
  // The series recorded on the entry note replaces the one read from the key. The expected boxes
  // are searched by document and series, so the header has to carry the form the note uses.
  c.FieldByName("SERIE").SetValue(q.FieldByName("SERIE").Value());
}

void TF_OrdemRecebimentoDetalhe::PreencheDadosChaveAcessoCancelamento(const std::string& chave) {
  if (!CabecalhoEditando()) return;
  data::Query& c = Cabecalho();
  const core::Variant entidade = EntidadeDaChave(*this, chave);
  // Number and series come from the same positions as on the supplier path, but the number goes to
  // NOTA_SAIDA first. The document fields are filled only after the outgoing invoice has been
  // found.
  c.FieldByName("NOTA_SAIDA").SetAsString(core::Copy(chave, 26, 9));
  c.FieldByName("SERIE").SetAsString(core::Copy(chave, 23, 3));
  c.FieldByName("CODIGO_ENTIDADE").SetValue(entidade);
  DBEdt_EntidadeExit(DBEdt_Entidade);

  const std::string notaSaida = c.FieldByName("NOTA_SAIDA").AsString();
  if (notaSaida.empty()) return;
  const bool exigeAutorizada =
      recebimento::ParametroDaEmpresa(*lista_.parametros, "EXIGE_RECEPCAO_CANCELAMENTO") == 1;
  data::Query q("Data_Base");
  // Only one of two fixed lists is joined into the statement; the values from the order are bound
  // as parameters. Both series are padded to three digits for the comparison, so "1" on the
  // invoice matches "001" from the key. The invoice must also belong to a company whose CGC is the
  // entity's document.
  q.SQL().SetText(std::string(
                      "SELECT NS.NOTA_SAIDA, NS.SERIE, NS.SEQUENCIAL_NOTA_SAIDA\n"
                      "  FROM KAVRO_MAT.NOTA_SAIDA NS\n"
                      " WHERE NS.SITUACAO IN ") +
                  (exigeAutorizada ? "('I', 'R')" : "('C')") +
                  "\n"
                  "   AND LPAD(NS.SERIE, 3, '0') = LPAD(:serie, 3, '0')\n"
                  "   AND NS.NOTA_SAIDA = :nota_saida\n"
                  "   AND NS.CODIGO_EMPRESA IN (SELECT EM.CODIGO_EMPRESA FROM KAVRO_FIS.EMPRESA EM\n"
                  "                              INNER JOIN KAVRO_VEN.ENTIDADE E ON E.CPF_CNPJ = EM.CGC\n"
                  "                              WHERE E.CODIGO_ENTIDADE = :codigo_entidade)");
  q.ParamByName("serie").SetValue(c.FieldByName("SERIE").Value());
  q.ParamByName("nota_saida").SetAsString(notaSaida);
  q.ParamByName("codigo_entidade").SetValue(entidade);
  q.Open();
  // The lines after this block read the found row, so they rely on the refusal leaving the method.
  // The entity and the outgoing number written above stay in the header when that happens.
  if (q.IsEmpty()) {
    cadastro::Recusa("Documento Fiscal " + notaSaida +
                     (exigeAutorizada ? ", não localizado. O Documento deverá estar Autorizado ou Denegado."
                                      : ", não localizado. O Documento deverá estar Cancelado."));
  }
  if (!CabecalhoEditando()) return;
  // The invoice's own series and sequence now replace what the key gave. The number is copied to
  // the entry number and to DOCUMENTO as well, so views that search by document find this order
  // just like one from a supplier.
  c.FieldByName("SERIE_NOTA_SAIDA").SetValue(q.FieldByName("SERIE").Value());
  c.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetValue(q.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
  c.FieldByName("NUMERO_NOTA_ENTRADA").SetAsString(notaSaida);
  c.FieldByName("DOCUMENTO").SetAsString(notaSaida);
  c.FieldByName("SERIE").SetValue(q.FieldByName("SERIE").Value());
}

void TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraExit(ui::Component*) {
  // Works like the entity check: refresh the name while in edit, then test whether the carrier is
  // active. A blank name, from an empty or unknown code, ends the check without a message, so a
  // carrier is not required here.
  data::Query& c = Cabecalho();
  if (CabecalhoEditando())
    c.FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")
        .SetValue(BuscaValor("KAVRO_VEN.TRANSPORTADORA", "Razao_Social", "Sequencial_Transportadora", "",
                             c.FieldByName("SEQUENCIAL_TRANSPORTADORA").Value()));
  if (core::Trim(c.FieldByName("RAZAO_SOCIAL_TRANSPORTADORA").AsString()).empty()) return;
  const core::Variant id = BuscaValor("KAVRO_VEN.TRANSPORTADORA", "id_entidade", "Sequencial_Transportadora", "",
                                      c.FieldByName("SEQUENCIAL_TRANSPORTADORA").Value());
  // The active state belongs to the carrier's entity, so its id is fetched first. A carrier
  // without an entity is passed as 0 and accepted only if the test returns 1 for that.
  if (EntidadeAtiva(id.IsClear() ? 0 : id.AsFloat()) != 1) {
    cadastro::Recusa(
        "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
  }
}

void TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit(ui::Component* sender) {
  if (!CabecalhoEditando()) return;
  data::Query& c = Cabecalho();
  // The sender is normally the edit being left, and its text shows what the person sees. For any
  // other sender, or none, the cast gives null and the header's value is used instead.
  auto* edit = dynamic_cast<ui::DBEdit*>(sender);
  const std::string texto = core::Trim(edit != nullptr ? edit->Text() : c.FieldByName("CODIGO_ALMOXARIFADO").AsString());
  // An emptied edit is accepted and only removes the name, so the order may go on without a
  // default storage. ValidaImportacao is where a missing storage is refused.
  if (texto.empty() || c.FieldByName("CODIGO_ALMOXARIFADO").IsNull()) {
    c.FieldByName("NOME_ALMOXARIFADO").Clear();
    return;
  }
  // The search is limited to the selected company, so a storage that exists only in another
  // company is treated as unknown. Otherwise an order could be given a storage that its company
  // does not have.
  const core::Variant nome =
      BuscaValor("KAVRO_MAT.V_ALMOXARIFADO", "Nome", "Codigo_Almoxarifado",
                 "CODIGO_EMPRESA = " + Inteiro(recebimento::EmpresaSelecionada(*lista_.empresas)),
                 c.FieldByName("CODIGO_ALMOXARIFADO").Value());
  if (nome.IsClear()) {
    Erro("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
    // Code and name are both emptied before the abort. The order then does not keep a code that
    // was refused, nor the name of the storage that was there before.
    c.FieldByName("CODIGO_ALMOXARIFADO").Clear();
    c.FieldByName("NOME_ALMOXARIFADO").Clear();
    throw core::EAbort();
  }
  c.FieldByName("NOME_ALMOXARIFADO").SetValue(nome);
}

void TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoExit(ui::Component*) {
  data::Query& c = Cabecalho();
  data::Field& id = c.FieldByName("ID_DESTINO_ABATE");
  // Both null and 0 mean that no destination was chosen. That is accepted without a message, and
  // in edit the 0 is turned into null and the description is removed.
  if (id.IsNull() || id.AsFloat() == 0) {
    if (CabecalhoEditando()) {
      c.FieldByName("PROCEDENCIA").Clear();
      id.Clear();
    }
    return;
  }
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT DESCRICAO FROM KAVRO_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = :id_destino_abate AND NVL(ATIVO, 1) = 1");
  q.ParamByName("id_destino_abate").SetValue(id.Value());
  q.Open();
  // An unknown or inactive code is refused by message and abort whether or not the header is in
  // edit, but its fields are emptied only in edit. The focus returns to the edit so the person can
  // type another code.
  if (q.IsEmpty()) {
    Erro("Habilitação não cadastrada ou inativa. Por favor, verifique!");
    if (CabecalhoEditando()) {
      c.FieldByName("PROCEDENCIA").Clear();
      id.Clear();
    }
    FocaSePossivel(DBEdt_Habilitacao);
    throw core::EAbort();
  }
  if (CabecalhoEditando()) c.FieldByName("PROCEDENCIA").SetValue(q.FieldByName("DESCRICAO").Value());
}

// --- Supplier receiving rules ----------------------------------------------------------------------------------

bool TF_OrdemRecebimentoDetalhe::VerificaFormaRecepcaoFornecedor() {
  data::Query& c = Cabecalho();
  // The results of the last supplier are wiped before the new one is read: no rule is -1 and no
  // layout is 0. A supplier without a record would otherwise go on with the layouts and the rule
  // of the one before.
  SetformaRecepcaoFornecedor(-1);
  idLayoutArquivo = 0;
  idLayoutEtiqueta = 0;
  B_EncerrarRecepcao->SetVisible(false);
  bool resultado = false;

  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT F.FORMA_RECEPCAO_PROD_MAT, F.ID_LAYOUT_ARQUIVO_EXP_REC, F.ID_LAYOUT_ETIQUETA_TERCEIROS\n"
      "  FROM KAVRO_MAT.FORNECEDOR F\n"
      " INNER JOIN KAVRO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
      " WHERE E.CODIGO_ENTIDADE = :codigo_entidade");
  q.ParamByName("codigo_entidade").SetValue(c.FieldByName("CODIGO_ENTIDADE").Value());
  q.Open();
  core::Variant regra;
  if (!q.IsEmpty()) {
    regra = q.FieldByName("FORMA_RECEPCAO_PROD_MAT").Value();
    idLayoutArquivo = q.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsFloat();
    idLayoutEtiqueta = q.FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS").AsFloat();
  }
  // A missing supplier and a null rule both become -1. Only rules 0, 1 and 4 are kept and fix the
  // entry mode. Any other value leaves the rule at -1, the group open to the person and the result
  // false.
  const double valor = regra.IsClear() ? -1 : regra.AsFloat();
  if (valor == 0 || valor == 1 || valor == 4) {
    SetformaRecepcaoFornecedor(valor);
    // The order takes the reader: the group shows the header's value, so the
    // value is written into the header (setting the group alone would show
    // "Leitor" and save the old mode). A released or closed order is only
    // viewed and keeps what it has.
    if (CabecalhoEditando() && Editavel()) {
      data::Field& forma = c.FieldByName("FORMA_ENTRADA");
      const std::string leitor = rgFormaEntrada->Values()[0];
      if (forma.AsString() != leitor) forma.SetAsString(leitor);
    }
    rgFormaEntrada->SetEnabled(false);
    resultado = true;
  } else {
    rgFormaEntrada->SetEnabled(true);
  }

  // An import batch may bring its own file layout. It replaces the supplier's layout only when the
  // batch has exactly one file; with two or more there is no single layout for the batch, and the
  // supplier's stays.
  if (!c.FieldByName("ID_IMPORTACAO_PRODUTO").IsNull()) {
    data::Query arquivos("Data_Base");
    arquivos.SQL().SetText(
        "SELECT COUNT(*) QTDE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = :id_importacao_produto");
    arquivos.ParamByName("id_importacao_produto").SetValue(c.FieldByName("ID_IMPORTACAO_PRODUTO").Value());
    arquivos.Open();
    if (arquivos.FieldByName("QTDE").AsInteger() == 1)
      idLayoutArquivo = c.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsFloat();
  }

  // Repeats the button rules of HabilitaEdicao because the entity can change while the form is
  // open, and with it the rule. For rule 4 the release is disabled and the closing button appears;
  // for the others the closing button is hidden again.
  const bool nfeFechada = !c.FieldByName("DATA_FECHAMENTO_NFE").IsNull();
  B_LiberarRecepcao->SetEnabled(!nfeFechada && formaRecepcaoFornecedor() != 4);
  B_EncerrarRecepcao->SetVisible(formaRecepcaoFornecedor() == 4);
  B_EncerrarRecepcao->SetEnabled(!nfeFechada);
  B_EncerrarRecepcao->SetCaption(RetornaSituacaoEncerramento(c.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat()) == "D"
                                     ? "&Desfazer Encerramento"
                                     : "&Encerrar Recepção");
  return resultado;
}

bool TF_OrdemRecebimentoDetalhe::ValidaProdutoPesoPadraoAutomatico(const std::string& codigoProduto) {
  // True when the product both allows a standard weight and has the standard weight type A. A code
  // that is not found gives false, the same answer as a product without the permission.
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :codigo_produto");
  q.ParamByName("codigo_produto").SetAsString(codigoProduto);
  q.Open();
  if (q.IsEmpty()) return false;
  return q.FieldByName("PERMITE_PESO_PADRAO").AsInteger() == 1 && q.FieldByName("TIPO_PESO_PADRAO").AsString() == "A";
}

bool TF_OrdemRecebimentoDetalhe::VerificaFormaEntradaPesoPadrao(const std::string& codigoProduto) {
  // Answers the reverse question: true when the product is not one with an automatic standard
  // weight, and so also true for an unknown code. For the same product it gives the opposite of
  // ValidaProdutoPesoPadraoAutomatico, so swapping one for the other turns the caller's test
  // round.
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT 1 FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :codigo_produto\n"
      "   AND PERMITE_PESO_PADRAO = 1 AND TIPO_PESO_PADRAO = 'A'");
  q.ParamByName("codigo_produto").SetAsString(codigoProduto);
  q.Open();
  return q.IsEmpty();
}

void TF_OrdemRecebimentoDetalhe::ValidarConsistenciaEntradaCompra() {
  data::Query& c = Cabecalho();
  if (c.FieldByName("TIPO_RECEPCAO").AsString() != "C") return;
  // The check matters only for type C orders with at least one item or entry mode read by the
  // reader. A successful Locate moves the dataset to the row found, so the current item may be
  // another one afterwards. The entry modes are searched only if no item matched.
  const bool leitor = (Q_RecepcaoItemProgramado->Active() && Q_RecepcaoItemProgramado->Locate("FORMA_ENTRADA", "L")) ||
                      (Q_RecepcaoFormaEntrada->Active() && Q_RecepcaoFormaEntrada->Locate("FORMA_ENTRADA", "L"));
  if (!leitor) return;
  // Except for rule 1, the supplier's file must have been imported. At least one expected box of
  // the document, series and supplier must still have no received item; boxes that have all been
  // received already do not count.
  if (formaRecepcaoFornecedor() != 1) {
    data::Query q("Data_Base");
    q.SQL().SetText(
        "SELECT C.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
        "  FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
        " INNER JOIN KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM II ON II.ID_CONSISTENCIA_ITEM_RECEPCAO = C.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
        " INNER JOIN KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IA ON IA.ID_IMPORTACAO_PRODUTO_ARQUIVO = II.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
        " INNER JOIN KAVRO_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = IA.ID_IMPORTACAO_PRODUTO\n"
        " WHERE C.NUMERO_DOCUMENTO = :numero_documento\n"
        "   AND C.SERIE = :serie\n"
        "   AND IP.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
        "   AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL");
    q.ParamByName("numero_documento").SetValue(c.FieldByName("NUMERO_NOTA_ENTRADA").Value());
    q.ParamByName("serie").SetValue(c.FieldByName("SERIE").Value());
    q.ParamByName("codigo_fornecedor").SetValue(c.FieldByName("CODIGO_ENTIDADE").Value());
    q.Open();
    if (q.IsEmpty()) {
      cadastro::Recusa(
          "OPERAÇÃO NÃO PERMITIDA! Para Ordem de Recebimento de Compra de Produtos e que possuem itens com "
          "forma de "
          "entrada leitor, é obrigatório a importação do arquivo de etiquetas. Por favor, verifique!",
          ui::MsgType::Warning);
    }
    return;
  }
  // Under rule 1 the data comes from the label itself, so the label layout must contain the box
  // number. A supplier without a layout has the id 0, for which no row is expected, and is refused
  // with the same message. The id is the one loaded by VerificaFormaRecepcaoFornecedor, so that
  // must have run for this supplier.
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT 1\n"
      "  FROM KAVRO_VEN.LAYOUT_ETIQUETA_TERC_CAMPOS LC\n"
      " INNER JOIN KAVRO_VEN.V_ETIQUETA_TERCEIROS_CAMPOS VC ON VC.CAMPO = LC.CAMPO\n"
      " INNER JOIN KAVRO_VEN.LAYOUT_ETIQUETA_TERCEIROS L ON L.ID_LAYOUT_ETIQUETA_TERCEIROS = LC.ID_LAYOUT_ETIQUETA_TERCEIROS\n"
      " WHERE L.ID_LAYOUT_ETIQUETA_TERCEIROS = :id_layout\n"
      "   AND LC.CAMPO = 'NUMERO_CAIXA'");
  q.ParamByName("id_layout").SetAsFloat(idLayoutEtiqueta);
  q.Open();
  if (q.IsEmpty()) {
    cadastro::Recusa("O Fornecedor " + c.FieldByName("CODIGO_ENTIDADE").AsString() +
                         " está configurado para \"Recepcionar pela etiqueta do fornecedor usando dados do "
                         "codbar\", e o Layout da "
                         "etiqueta não possui o campo Número Caixa parametrizado. Por favor, verifique o "
                         "Cadastro de Layout de "
                         "Etiqueta de Terceiro!",
                     ui::MsgType::Warning);
  }
}

void TF_OrdemRecebimentoDetalhe::ValidaArquivoImportado(double codigoFornecedor, double idRecepcaoProduto) {
  // Demands that the order's import batch has status I. An order without a batch is read as P by
  // the statement and is refused, as is an order that is not found. The state is read from the
  // database, so an import finished after the form was opened counts.
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT R.ID_IMPORTACAO_PRODUTO, NVL(IP.STATUS, 'P') STATUS\n"
      "  FROM KAVRO_VEN.RECEPCAO_PRODUTO R\n"
      "  LEFT JOIN KAVRO_VEN.IMPORTACAO_PRODUTO IP ON IP.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO\n"
      " WHERE R.ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  q.ParamByName("id_recepcao_produto").SetAsFloat(idRecepcaoProduto);
  q.Open();
  if (!q.IsEmpty() && q.FieldByName("STATUS").AsString() == "I") return;
  cadastro::Recusa("O fornecedor " + core::FloatToStr(codigoFornecedor) +
                   " está configurado para Recepcionar Materiais/Produtos pela Etiqueta " +
                   " do Fornecedor usando dados do arquivo, e o arquivo não foi importado! Para prosseguir, "
                   "realize a importação "
                   "do arquivo");
}

// --- Supplier file buttons ------------------------------------------------------------------------------

namespace {

//! The import's checks before anything is created: the NF-e access key, the
//! default storage, and a series that reads as a number (the import stamps
//! the expected boxes with the series as a number, and the order finds them
//! by it: a series such as "A1" would give boxes no view of the order finds).
void ValidaImportacao(TF_OrdemRecebimentoDetalhe& f) {
  const data::Query& c = f.Cabecalho();
  // The conditions are tested one by one and the first one missing ends the check with its own
  // message. The key's refusal also passes the edit to go back to; the storage one names the tab
  // instead, since its edit may be out of sight.
  if (core::Trim(c.FieldByName("CHAVE_ACESSO_NFE").AsString()).empty()) {
    cadastro::Recusa("Para Prosseguir a importação é necessário informar a Chave de Acesso NFe",
                     f.DBEdt_ChaveAcessoNFe);
  }
  if (core::Trim(c.FieldByName("CODIGO_ALMOXARIFADO").AsString()).empty()) {
    cadastro::Recusa(
        "Não é permitido acessar a importação porque o Almoxarifado Padrão não foi informado! Por favor, verifique "
        "a aba \"Itens a Receber\".");
  }
  const std::string serie = core::Trim(c.FieldByName("SERIE").AsString());
  double numero = 0;
  // A blank series passes this test, as does "1" or "001"; only text that does not read as a
  // number is refused. The parsed value is not used, because the test is only whether it can be
  // read.
  if (!serie.empty() && !core::TryStrToFloat(serie, numero)) {
    cadastro::Recusa("A Série \"" + serie +
                     "\" da Nota Fiscal não é numérica: o arquivo do fornecedor não pode ser importado para esta "
                     "Ordem de Recebimento. Por favor, verifique!");
  }
}

//! The routine the file import registered, or the refusal when none is.
template <class Rotina>
const Rotina& Registrada(const Rotina& rotina) {
  // The file import is a separate part that registers its routines at run time, so the form works
  // without it until a button needs it. The returned reference is the argument itself: call it in
  // the same expression, as the two buttons do, and do not store it.
  if (!rotina) throw core::Exception(recebimento::kTextoArquivoIndisponivel);
  return rotina;
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::btn_importarClick(ui::Component*) {
  // Cheap checks on the header come first, so nothing is started for an order that lacks its key
  // or storage. The supplier's rule is then read again, so that the import finds the current file
  // layout in the form it receives.
  ValidaImportacao(*this);
  VerificaFormaRecepcaoFornecedor();
  Registrada(recebimento::ArquivoDaOrdemRegistrado().importa)(*this);
}

void TF_OrdemRecebimentoDetalhe::btn_layoutExpClick(ui::Component*) {
  // Reading the rule again sets idLayoutArquivo for the current entity, and the next line demands
  // a layout before the routine is called, since 0 stands for none. The key and the storage are
  // not asked for here, so the layout can be viewed before the order is ready for an import.
  VerificaFormaRecepcaoFornecedor();
  recebimento::ExigeLayoutArquivo(idLayoutArquivo);
  Registrada(recebimento::ArquivoDaOrdemRegistrado().visualizaLayout)(this, idLayoutArquivo);
}
