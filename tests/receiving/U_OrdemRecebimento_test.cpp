// The receiving-order register on the stand-in database, driven through the
// list and its detail form as a person would (scripted Interaction).
#include "receiving/U_OrdemRecebimento.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/Rotinas_Recebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "support/OrdemRecebimentoFixture.h"

namespace {

using Detalhe = TF_OrdemRecebimentoDetalhe;

const char* const kSemeaduraOrdem[] = {
    "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
    "'11.111.111/0001-11')",
    "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Filial Teste', '33.333.333/0001-33')",
    "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
    "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
    "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF) VALUES (1, 1)",
    "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Câmara Fria')",
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (20, 1, 'Materiais')",
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (30, 2, 'Filial')",
    recebimentoteste::kEntidadeUm,
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (3, 300, 'Transportes Ativos', '44.444.444/0001-44', 1)",
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (4, 400, 'Transportes Inativos', '55.555.555/0001-55', 0)",
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (5, 500, 'Frigorífico Teste (cliente)', '11.111.111/0001-11', 1)",
    recebimentoteste::kFornecedorUmComSif,
    "INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) "
    "VALUES (1, 3, 'Transportes Ativos')",
    "INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) "
    "VALUES (2, 4, 'Transportes Inativos')",
    "INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
    "OPERACAO) VALUES (1, 1, 900, 'I')",
};

using recebimentoteste::Chave;

class OrdemRecebimento : public recebimentoteste::OrdemTeste {
 protected:
  void SetUp() override {
    for (const char* sql : kSemeaduraOrdem) fx.Exec(sql);
    // Unexpected errors show as message boxes, where the tests see them.
    ui::App().OnException = nullptr;
  }

  //! Queues what the person does in the next detail form shown.
  void NoDetalhe(std::function<void(Detalhe&)> passo) {
    ui_.OnModal("F_OrdemRecebimentoDetalhe", [passo](ui::Form& f) { passo(static_cast<Detalhe&>(f)); });
  }
  //! Alters the order id of the list.
  void Altera(TF_OrdemRecebimento& lista, int id, std::function<void(Detalhe&)> passo) {
    ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(id)));
    NoDetalhe(std::move(passo));
    ui::user::Click(*lista.B_Altera);
  }
};

// --- New order and its storage ----------------------------------------------------------------

struct CasoAlmoxarifado {
  int brc;
  int recepMaterial;
  int usaPadrao;
  int padrao;
  core::Variant codigo;
  core::Variant nome;
};

TEST_F(OrdemRecebimento, NovaOrdemTemOsPadroesEOAlmoxarifadoDosParametrosComONomeDaEmpresaDaLista) {
  const CasoAlmoxarifado casos[] = {
      {0, 0, 1, 10, core::Variant(10), core::Variant("Câmara Fria")},
      {0, 20, 0, 10, core::Variant::Null(), core::Variant::Null()},
      {1, 20, 1, 10, core::Variant(20), core::Variant("Materiais")},
      {1, 0, 1, 10, core::Variant(10), core::Variant("Câmara Fria")},
      {0, 0, 1, 30, core::Variant(30), core::Variant::Null()},  // another company's storage: no name
  };
  for (const CasoAlmoxarifado& c : casos) {
    SCOPED_TRACE(testing::Message() << "brc " << c.brc << " recep " << c.recepMaterial << " padrao " << c.padrao);
    fx.Exec("UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = :1, ALMOXARIFADO_RECEP_MATERIAL = :2",
            {{"1", core::Variant(c.brc)}, {"2", core::Variant(c.recepMaterial)}});
    fx.Exec("UPDATE KAVRO_VEN.PARAMETROS SET UTILIZA_ALMOX_PADRAO_RECEPCAO = :1, ALMOXARIFADO_PADRAO_RECEPCAO = :2",
            {{"1", core::Variant(c.usaPadrao)}, {"2", core::Variant(c.padrao)}});
    TF_OrdemRecebimento& lista = Lista();
    bool visto = false;
    NoDetalhe([&](Detalhe& d) {
      visto = true;
      data::Query& h = d.Cabecalho();
      EXPECT_EQ(h.FieldByName("TIPO_RECEPCAO").AsString(), "C");
      EXPECT_EQ(h.FieldByName("FORMA_ENTRADA").AsString(), "L");
      EXPECT_EQ(h.FieldByName("ORIGEM").AsString(), "M");
      EXPECT_EQ(h.FieldByName("TIPO_RASTREABILIDADE").AsString(), "P");
      EXPECT_EQ(h.FieldByName("PALETIZAR").AsInteger(), 0);
      EXPECT_EQ(h.FieldByName("SITUACAO").AsString(), "Aberta");
      EXPECT_EQ(h.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
      EXPECT_EQ(h.FieldByName("CODIGO_ALMOXARIFADO").AsString(), c.codigo.AsString());
      EXPECT_EQ(h.FieldByName("NOME_ALMOXARIFADO").AsString(), c.nome.AsString());
      Descarta(d);
    });
    ui::user::Click(*lista.B_Novo);
    EXPECT_TRUE(visto);
    EXPECT_EQ(F_OrdemRecebimentoDetalhe, nullptr);
    lista.Free();
  }
}

// --- Rules before post -------------------------------------------------------------------------------

TEST_F(OrdemRecebimento, SemDataNemEntidadeSoAMensagemDaDataEONadaGravado) {
  TF_OrdemRecebimento& lista = Lista();
  NoDetalhe([&](Detalhe& d) {
    d.Cabecalho().FieldByName("DATA_RECEPCAO").Clear();
    ui::user::Click(*d.B_Grava);
    EXPECT_EQ(d.ActiveControl(), d.DBEdt_DataRecepcao);
    Descarta(d);
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(Textos(), std::vector<std::string>{"O campo Data Recepção é obrigatório. Por favor, verifique!"});
  EXPECT_EQ(ui_.Messages().at(0).type, ui::MsgType::Error);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsInteger(), 0);
}

TEST_F(OrdemRecebimento, TipoIFicaManualEPedeFornecedorHomologadoSemRevogacao) {
  fx.Exec("UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = 1");
  struct Caso {
    const char* revogacao;
    bool grava;
  };
  for (const Caso& c : {Caso{"TRUNC(SYSDATE) - 1", false}, Caso{"NULL", true}}) {
    SCOPED_TRACE(c.revogacao);
    fx.Exec("DELETE FROM KAVRO_MAT.BRC_HOMOLOG_FORNECEDOR");
    fx.Exec(std::string("INSERT INTO KAVRO_MAT.BRC_HOMOLOG_FORNECEDOR VALUES (1, 100, TRUNC(SYSDATE) - 10, "
                        "TRUNC(SYSDATE) + 10, ") +
            c.revogacao + ")");
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    std::string forma;
    NoDetalhe([&](Detalhe& d) {
      data::Query& h = d.Cabecalho();
      h.FieldByName("TIPO_RECEPCAO").SetAsString("I");
      h.FieldByName("CODIGO_ENTIDADE").SetAsInteger(100);
      h.FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(20);
      h.FieldByName("NUMERO_ORDEM_COMPRA").SetAsInteger(5);
      ui::user::Click(*d.B_Grava);
      if (d.Cabecalho().State() != data::dsBrowse) forma = d.Cabecalho().FieldByName("FORMA_ENTRADA").AsString();
      Descarta(d);
    });
    ui::user::Click(*lista.B_Novo);
    if (c.grava) {
      EXPECT_EQ(Valor("SELECT FORMA_ENTRADA FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), "M");
      EXPECT_EQ(Textos(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(forma, "M");
      EXPECT_EQ(Textos(), std::vector<std::string>{"Fornecedor não Homologado nas Normativas BRC!"});
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsInteger(), 0);
    }
    lista.Free();
  }
}

TEST_F(OrdemRecebimento, EntradaConfereAConsistenciaSoQuandoEntidadeDocumentoSerieOuTipoMudam) {
  fx.Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
          "VALUES (6, 600, 'Cliente Dois', '66.666.666/0001-66', 1)");
  const std::string mensagem =
      "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade Informada. Por "
      "favor, verifique!";
  struct Caso {
    const char* tipo;  // the order's type before the change
    const char* campo;
    const char* antes;
    const char* valor;
    bool confere;
  };
  // Each of the four columns that repeat the check, and one that does not.
  const Caso casos[] = {
      {"E", "OBSERVACAO", "", "só a observação", false},
      {"E", "SERIE", "1", "2", true},
      {"E", "NUMERO_NOTA_ENTRADA", "123", "124", true},
      {"E", "CODIGO_ENTIDADE", "100", "600", true},
      {"C", "TIPO_RECEPCAO", "C", "E", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    Ordem(1, c.tipo);
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    Altera(lista, 1, [&](Detalhe& d) {
      d.Cabecalho().FieldByName(c.campo).SetAsString(c.valor);
      ui::user::Click(*d.B_Grava);
      Descarta(d);
    });
    EXPECT_EQ(Textos(), c.confere ? std::vector<std::string>{mensagem} : std::vector<std::string>{});
    const std::string coluna = std::string(c.campo) == "CODIGO_ENTIDADE" ? "(SELECT CODIGO_ENTIDADE FROM "
                                                                           "KAVRO_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = "
                                                                           "R.ID_ENTIDADE)"
                                                                         : std::string(c.campo);
    EXPECT_EQ(Valor("SELECT " + coluna + " FROM KAVRO_VEN.RECEPCAO_PRODUTO R").AsString(),
              c.confere ? c.antes : c.valor);
    lista.Free();
  }
}

// The list's texts of each order type (movement type of the company's
// production parameters and its kind), of each origin and of each entry mode.
TEST_F(OrdemRecebimento, ListaDizMovimentoEspecieOrigemEFormaDeEntradaDeCadaOrdem) {
  fx.Exec("UPDATE KAVRO_PCP.PARAMETROS SET RECEPCAO_ENTRADA = 11, RECEPCAO_TRANSFERENCIA_EXP = 12, "
          "RECEPCAO_DEVOLUCAO = 13, RECEPCAO_COMPRA_PRODUTOS = 14, RECEPCAO_CANCELAMENTO_NFE = 15");
  fx.Exec("INSERT INTO KAVRO_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, CODIGO_ESPECIE) "
          "VALUES (15, 'Cancelamento', 'CAN')");
  const struct {
    const char* tipo;
    const char* forma;
    const char* origem;  // "" for none
    int movimento;
    const char* especie;
    const char* descricaoForma;
    const char* descricaoOrigem;
  } casos[] = {
      {"E", "L", "A", 11, "REC", "Leitor", "Automático"},
      {"X", "B", "M", 12, "REC", "Balança", "Manual"},
      {"D", "P", "", 13, "DEV", "Peso Padrão", ""},
      {"C", "M", "A", 14, "REC", "Manual", "Automático"},
      {"N", "L", "M", 15, "CAN", "Leitor", "Manual"},
      {"I", "L", "A", 11, "REC", "Leitor", "Automático"},  // any other type: the entry's
  };
  int id = 0;
  for (const auto& c : casos)
    Ordem(++id, c.tipo,
          std::string("FORMA_ENTRADA = '") + c.forma + "', ORIGEM = " + (*c.origem ? std::string("'") + c.origem + "'" : "NULL"));
  TF_OrdemRecebimento& lista = Lista();
  id = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(++id)));
    EXPECT_EQ(lista.MainTable->FieldByName("TIPO_MOVIMENTO").AsInteger(), c.movimento);
    EXPECT_EQ(lista.MainTable->FieldByName("ESPECIE_MOVIMENTO").AsString(), c.especie);
    EXPECT_EQ(lista.MainTable->FieldByName("DESCRICAO_FORMA_ENTRADA").AsString(), c.descricaoForma);
    EXPECT_EQ(lista.MainTable->FieldByName("DESC_ORIGEM").AsString(), c.descricaoOrigem);
  }
  lista.Free();
}

// The entry's document must be among the consistency rows not yet received,
// of its number and series, whose origin company has the CNPJ of the client
// that is the order's entity.
TEST_F(OrdemRecebimento, EntradaPedeALinhaDeConsistenciaLivreDoDocumentoDaEntidade) {
  const std::string mensagem =
      "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade Informada. Por "
      "favor, verifique!";
  // Client 100 has the CNPJ of company 2, the origin of the row; client 500 that of company 1.
  fx.Exec("INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CGC) "
          "VALUES (100, 'Filial Teste', 1, '33.333.333/0001-33')");
  fx.Exec("INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, CGC) "
          "VALUES (500, 'Frigorífico Teste', 5, '11.111.111/0001-11')");
  struct Caso {
    const char* nome;
    const char* linha;  // nullptr: no consistency row; else what sets the row apart ("" for none)
    bool grava;
  };
  const Caso casos[] = {
      {"sem linha", nullptr, false},
      {"linha livre", "", true},
      {"já recebida", "ID_ITEM_RECEPCAO_PRODUTO = 77", false},
      {"outro documento", "NUMERO_DOCUMENTO = 124", false},
      {"outra série", "SERIE = '3'", false},
      {"origem de outro cliente", "CODIGO_EMPRESA_ORIGEM = 1", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO");
    Ordem(1, "E");
    if (c.linha != nullptr) {
      fx.Exec("INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
              "SERIE, CODIGO_EMPRESA_ORIGEM) VALUES (1, 123, '2', 2)");
      if (*c.linha != 0) fx.Exec(std::string("UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ") + c.linha);
    }
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    Altera(lista, 1, [&](Detalhe& d) {
      d.Cabecalho().FieldByName("SERIE").SetAsString("2");
      ui::user::Click(*d.B_Grava);
      Descarta(d);
    });
    EXPECT_EQ(Textos(), c.grava ? std::vector<std::string>{} : std::vector<std::string>{mensagem});
    EXPECT_EQ(Valor("SELECT SERIE FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), c.grava ? "2" : "1");
    lista.Free();
  }
}

// The checks before post, each on its own: the message with its icon (and
// caption), the tab shown and the field focused; nothing is written.
TEST_F(OrdemRecebimento, CadaRegraAntesDeGravarMostraSuaMensagemAbaEFoco) {
  for (const char* sql : {
           "INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Fornecedor Um', 1)",
           "INSERT INTO KAVRO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, RECEPCAO_FISICA) VALUES (1, 'O')",
           "INSERT INTO KAVRO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, POSSUI_RECEPCAO_FISICA) "
           "VALUES (1, 1)",
           "INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
           "CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, ESPECIE, SERIE, DATA_ENTRADA, SITUACAO) "
           "VALUES (1, 123, 1, 100, 1, 'NFE', '1', TO_DATE('10/12/2026', 'DD/MM/YYYY'), 'A')",
           "INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE, "
           "SEQUENCIAL_PEDIDO) VALUES (1, 1, 123, '1', 100, 900)",
           "INSERT INTO KAVRO_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) "
           "VALUES (1, 1, 900)",
           "INSERT INTO KAVRO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 1)",
           "INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, "
           "NUMERO_NOTA_ENTRADA) VALUES (50, 1, 1, 555)",
           "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (50, 50)",
           "INSERT INTO KAVRO_MAT.BRC_HOMOLOG_FORNECEDOR VALUES (1, 100, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 10, NULL)",
       })
    fx.Exec(sql);
  Ordem(1, "C", "SEQUENCIAL_TRANSPORTADORA = 1, PLACA_VEICULO = 'ABC1234'");
  const std::string dataNota = "10/12/2026";
  struct Caso {
    const char* nome;
    const char* parametros;  // SET list of KAVRO_VEN.PARAMETROS, or ""
    std::vector<std::pair<const char*, const char*>> campos;  // header fields; "" clears
    std::string mensagem;
    ui::MsgType icone;
    const char* aba;   // the tab shown, "" when any
    const char* foco;  // the control focused, "" when any
    const char* legenda = "";
  };
  const Caso casos[] = {
      {"sem nota", "PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 0", {{"NUMERO_NOTA_ENTRADA", ""}},
       "É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!", ui::MsgType::Error, "", ""},
      {"nota fechada", "PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 0", {{"TIPO_RECEPCAO", "C"}},
       "Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!", ui::MsgType::Warning, "",
       ""},
      {"data da nota", "PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 0", {{"DATA_RECEPCAO", "11/12/2026"}},
       "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota Entrada no. "
       "123 com data de entrada: " + dataNota +
           "! A data de entrada da nota e a data da recepção física precisam ser as mesmas. Por favor, verifique!",
       ui::MsgType::Error, "", "DBEdt_DataRecepcao"},
      {"ordem de compra", "OBRIGATORIO_ORDEM_COMPRA = 1", {},
       "A ordem de compra é campo obrigatório. Por favor, verifique!", ui::MsgType::Error, "", ""},
      {"nota de saída sem OP", "", {{"TIPO_RECEPCAO", "N"}},
       "Operação não permitida! É necessário primeiro encerrar a Nota de Entrada 555. Por favor, verifique!",
       ui::MsgType::Warning, "", "", ".:: Advertência ::."},
      {"nota de saída com OP", "", {{"TIPO_RECEPCAO", "N"}, {"OBSERVACAO", "OP"}},
       "Operação não permitida! É necessário primeiro encerrar a OP 77. Por favor, verifique!", ui::MsgType::Warning,
       "", "", ".:: Advertência ::."},
      {"sem transportadora", "OBRIG_INF_TRANSP_RECEPCAO = 1", {{"SEQUENCIAL_TRANSPORTADORA", ""}},
       "ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!", ui::MsgType::Warning,
       "TbSOutrasInformacoes", ""},
      {"transportadora inexistente", "OBRIG_INF_TRANSP_RECEPCAO = 1", {{"SEQUENCIAL_TRANSPORTADORA", "9"}},
       "ATENÇÃO! Transportadora inválida. Por favor, verifique!", ui::MsgType::Warning, "TbSOutrasInformacoes", ""},
      {"sem placa", "SOLICITA_PLACA_RECEPCAO = 1", {{"PLACA_VEICULO", "  "}},
       "É necessário informar a Placa Veículo. Por favor, verifique!", ui::MsgType::Error, "TbSOutrasInformacoes",
       ""},
      {"transportadora inativa", "", {{"SEQUENCIAL_TRANSPORTADORA", "2"}},
       "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
       ui::MsgType::Error, "", ""},
      {"sem SIF", "", {{"UTILIZA_RASTREABILIDADE_ABATE", "1"}, {"SIF", ""}},
       "Atenção: É necessário que seja informado no cadastro do fornecedor o órgão sanitário e seu respectivo número "
       "(Ex. SIF)!",
       ui::MsgType::Error, "TbSRastreabilidade", ""},
      {"sem habilitação", "", {{"UTILIZA_RASTREABILIDADE_ABATE", "1"}, {"ID_DESTINO_ABATE", ""}},
       "O campo Habilitação é obrigatório. Por favor, verifique!", ui::MsgType::Error, "TbSRastreabilidade", ""},
      {"BRC desligado", "", {{"TIPO_RECEPCAO", "I"}},
       "Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa BRC campo Utiliza Normativa BRC!",
       ui::MsgType::Error, "", ""},
      {"BRC sem ordem de compra", "", {{"TIPO_RECEPCAO", "I"}, {"OBSERVACAO", "BRC"}},
       "É Necessário informar a Ordem de Compra!", ui::MsgType::Warning, "", ""},
      {"pallet sem modelo", "", {{"PALETIZAR", "1"}, {"TIPO_PALLET", "M"}, {"ID_MODELO_PALLET", ""}},
       "É necessário informar o Modelo do Pallet!", ui::MsgType::Error, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fx.Exec("UPDATE KAVRO_VEN.PARAMETROS SET PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 1, OBRIGATORIO_ORDEM_COMPRA = 0, "
            "OBRIG_INF_TRANSP_RECEPCAO = 0, SOLICITA_PLACA_RECEPCAO = 0");
    if (*c.parametros) fx.Exec(std::string("UPDATE KAVRO_VEN.PARAMETROS SET ") + c.parametros);
    fx.Exec(std::string("UPDATE KAVRO_MAT.NOTA_ENTRADA SET SITUACAO = '") +
            (std::string(c.nome) == "nota fechada" ? "F" : "A") + "'");
    fx.Exec(std::string("UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = ") +
            (std::string(c.nome) == "BRC desligado" ? "0" : "1"));
    fx.Exec("DELETE FROM KAVRO_PCP.LOTE_ENTRADA");
    fx.Exec(std::string("INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_RECEPCAO_PRODUTO, LIBERADO, "
                        "ID_TABELA_PCP, ID_ITEM_PEDIDO_LOTE) VALUES (1, 50, 0, ") +
            (std::string(c.nome) == "nota de saída com OP" ? "77" : "NULL") + ", 1)");
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    std::string aba, foco;
    Altera(lista, 1, [&](Detalhe& d) {
      data::Query& h = d.Cabecalho();
      h.Edit();
      h.FieldByName("DATA_RECEPCAO").SetAsDateTime(core::EncodeDate(2026, 12, 10));
      for (const auto& [campo, valor] : c.campos) {
        if (*valor == 0)
          h.FieldByName(campo).Clear();
        else if (std::string(campo) == "DATA_RECEPCAO")
          h.FieldByName(campo).SetAsDateTime(core::EncodeDate(2026, 12, 11));
        else
          h.FieldByName(campo).SetAsString(valor);
      }
      ui::user::Click(*d.B_Grava);
      EXPECT_NE(h.State(), data::dsBrowse);
      aba = d.PageControl1->ActivePage() != nullptr ? d.PageControl1->ActivePage()->Name() : "";
      foco = d.ActiveControl() != nullptr ? d.ActiveControl()->Name() : "";
      Descarta(d);
    });
    ASSERT_EQ(Textos(), std::vector<std::string>{c.mensagem});
    EXPECT_EQ(ui_.Messages()[0].type, c.icone);
    if (*c.legenda) { EXPECT_EQ(ui_.Messages()[0].caption, c.legenda); }
    if (*c.aba) { EXPECT_EQ(aba, c.aba); }
    if (*c.foco) { EXPECT_EQ(foco, c.foco); }
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY') FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE "
                    "ID_RECEPCAO_PRODUTO = 1")
                  .AsString(),
              core::FormatDateTime("dd/mm/yyyy", std::floor(core::CurrentEnv().Now())));
    lista.Free();
  }
}

// --- Devolution lot --------------------------------------------------------------------------------------

TEST_F(OrdemRecebimento, DevolucaoNovaGanhaSeuLoteComAChaveDaOrdem) {
  TF_OrdemRecebimento& lista = Lista();
  int id = 0;
  NoDetalhe([&](Detalhe& d) {
    id = d.Cabecalho().FieldByName("ID_RECEPCAO_PRODUTO").AsInteger();
    d.Cabecalho().FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
    ASSERT_TRUE(d.DBLookupComboBox1->SelectKeyByUser(core::Variant("D")));
    EXPECT_EQ(d.pnlDevolucao->Parent(), d.pnlFormaEntrada);
    data::Query& lote = *F_OrdemRecebimento->Q_DevolucaoFisica;
    ASSERT_EQ(lote.State(), data::dsInsert);
    lote.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsInteger(1);
    lote.FieldByName("CODIGO_CLIENTE").SetAsInteger(100);
    ui::user::Click(*d.B_Grava);
    Descarta(d);
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(Textos(), std::vector<std::string>{});
  EXPECT_EQ(Valor("SELECT TIPO_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), "D");
  EXPECT_EQ(Valor("SELECT ID_LOTE_DEVOLUCAO FROM KAVRO_VEN.LOTE_DEVOLUCAO").AsInteger(), id);
  EXPECT_EQ(Valor("SELECT ID_RECEPCAO_PRODUTO FROM KAVRO_VEN.LOTE_DEVOLUCAO").AsInteger(), id);
}

TEST_F(OrdemRecebimento, DevolucaoGravadaComoCompraPerdeOLoteSalvoSeEncerrado) {
  struct Caso {
    const char* encerramento;
    bool grava;
  };
  for (const Caso& c : {Caso{"NULL", true}, Caso{"TRUNC(SYSDATE)", false}}) {
    SCOPED_TRACE(c.encerramento);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_VEN.LOTE_DEVOLUCAO");
    Ordem(7, "D", "ID_ENTIDADE = 1");
    fx.Exec(std::string("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, DATA, ID_BOLETIM_OCORRENCIA_DEV, "
                        "CODIGO_CLIENTE, ID_RECEPCAO_PRODUTO, DATA_ENCERRAMENTO) VALUES (7, TRUNC(SYSDATE), 1, 100, "
                        "7, ") +
            c.encerramento + ")");
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    Altera(lista, 7, [&](Detalhe& d) {
      EXPECT_EQ(d.pnlDevolucao->Parent(), d.pnlFormaEntrada);
      d.Cabecalho().FieldByName("TIPO_RECEPCAO").SetAsString("C");
      ui::user::Click(*d.B_Grava);
      Descarta(d);
    });
    EXPECT_EQ(Valor("SELECT TIPO_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), c.grava ? "C" : "D");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.LOTE_DEVOLUCAO").AsInteger(), c.grava ? 0 : 1);
    EXPECT_EQ(Textos(), c.grava ? std::vector<std::string>{}
                                : std::vector<std::string>{
                                      "Não é permitido excluir uma Entrada Física de Devolução já encerrada!"});
    lista.Free();
  }
}

// A devolution takes date, entity, carrier and plate from its lot before any
// check: a lot without a date, or no lot row at all (the header posted
// without the detail form), is refused with the date message.
TEST_F(OrdemRecebimento, DevolucaoSemDataNoLoteOuSemLoteERecusadaPelaDataDaRecepcao) {
  const std::vector<std::string> mensagem{"O campo Data Recepção é obrigatório. Por favor, verifique!"};
  {
    TF_OrdemRecebimento& lista = Lista();
    NoDetalhe([&](Detalhe& d) {
      d.Cabecalho().FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
      ASSERT_TRUE(d.DBLookupComboBox1->SelectKeyByUser(core::Variant("D")));
      data::Query& lote = *F_OrdemRecebimento->Q_DevolucaoFisica;
      lote.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsInteger(1);
      lote.FieldByName("CODIGO_CLIENTE").SetAsInteger(100);
      lote.FieldByName("DATA").Clear();
      ui::user::Click(*d.B_Grava);
      Descarta(d);
    });
    ui::user::Click(*lista.B_Novo);
    EXPECT_EQ(Textos(), mensagem);
    lista.Free();
  }
  ui_.ClearRecords();
  Ordem(8, "C");
  TF_OrdemRecebimento& lista = Lista();
  ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(8)));
  lista.MainTable->Edit();
  lista.MainTable->FieldByName("TIPO_RECEPCAO").SetAsString("D");
  EXPECT_THROW(lista.MainTable->Post(), core::EAbort);
  EXPECT_EQ(Textos(), mensagem);
  lista.MainTable->Cancel();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsInteger(), 1);
  EXPECT_EQ(Valor("SELECT TIPO_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), "C");
}

// Deleting an order deletes its devolution lot with it; a closed lot keeps
// both, and a delete declined at its question still reopens the list.
TEST_F(OrdemRecebimento, ExcluirOrdemLevaOLoteSalvoSeEncerradoEReabreAListaMesmoRecusada) {
  struct Caso {
    const char* encerramento;
    int resposta;
    int ordensDepois;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {"NULL", ui::mrYes, 1, {}},
      {"TRUNC(SYSDATE)", ui::mrYes, 2, {"Não é permitido excluir uma Entrada Física de Devolução já encerrada!"}},
      {"NULL", ui::mrNo, 2, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.encerramento << " " << c.resposta);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_VEN.LOTE_DEVOLUCAO");
    Ordem(7, "D");
    fx.Exec(std::string("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, DATA, ID_BOLETIM_OCORRENCIA_DEV, "
                        "CODIGO_CLIENTE, ID_RECEPCAO_PRODUTO, DATA_ENCERRAMENTO) VALUES (7, TRUNC(SYSDATE), 1, 100, "
                        "7, ") +
            c.encerramento + ")");
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(7)));
    Ordem(8, "C");  // only a reopened list shows it
    ui_.Answer(c.resposta);
    ui::user::Click(*lista.B_Exclui);
    std::vector<std::string> mensagens = Textos();
    ASSERT_FALSE(mensagens.empty());
    mensagens.erase(mensagens.begin());  // the question
    EXPECT_EQ(mensagens, c.mensagens);
    EXPECT_EQ(lista.MainTable->RecordCount(), c.ordensDepois);
    const int lotes = c.resposta == ui::mrYes && c.mensagens.empty() ? 0 : 1;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.LOTE_DEVOLUCAO").AsInteger(), lotes);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 7").AsInteger(),
              lotes);
    EXPECT_EQ(F_OrdemRecebimentoDetalhe, nullptr);
    lista.Free();
  }
}

// --- Access key ------------------------------------------------------------------------------------------

TEST_F(OrdemRecebimento, CancelamentoTomaASerieDaChaveEDepoisADaNotaDeSaidaExigida) {
  fx.Exec("INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SITUACAO) "
          "VALUES (55, 1, 4567, '1', 'C')");
  const std::string chave = Chave("11111111000111", "001", "000004567");
  struct Caso {
    int exige;
    const char* serie;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {0, "1", {}},
      {1, "001", {"Documento Fiscal 4567, não localizado. O Documento deverá estar Autorizado ou Denegado."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exige);
    fx.Exec("UPDATE KAVRO_VEN.PARAMETROS SET EXIGE_RECEPCAO_CANCELAMENTO = :1", {{"1", core::Variant(c.exige)}});
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    NoDetalhe([&](Detalhe& d) {
      data::Query& h = d.Cabecalho();
      h.FieldByName("TIPO_RECEPCAO").SetAsString("N");
      h.FieldByName("CHAVE_ACESSO_NFE").SetAsString(chave);
      ui::user::Focus(*d.DBEdt_ChaveAcessoNFe);
      ui::user::Focus(*d.DBEdt_DataRecepcao);
      EXPECT_EQ(h.FieldByName("SERIE").AsString(), c.serie);
      EXPECT_EQ(h.FieldByName("CODIGO_ENTIDADE").AsInteger(), 500);
      if (c.mensagens.empty()) {
        EXPECT_EQ(h.FieldByName("NUMERO_NOTA_ENTRADA").AsString(), "4567");
        EXPECT_EQ(h.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsInteger(), 55);
      }
      Descarta(d);
    });
    ui::user::Click(*lista.B_Novo);
    EXPECT_EQ(Textos(), c.mensagens);
    lista.Free();
  }
}

TEST_F(OrdemRecebimento, ChaveSemEntidadeLimpaDocumentoSerieEEntidade) {
  const std::string chave = Chave("99999999000199", "001", "000000321");
  TF_OrdemRecebimento& lista = Lista();
  NoDetalhe([&](Detalhe& d) {
    data::Query& h = d.Cabecalho();
    h.FieldByName("CODIGO_ENTIDADE").SetAsInteger(100);
    h.FieldByName("CHAVE_ACESSO_NFE").SetAsString(chave);
    ui::user::Focus(*d.DBEdt_ChaveAcessoNFe);
    ui::user::Focus(*d.DBEdt_DataRecepcao);
    EXPECT_TRUE(h.FieldByName("CODIGO_ENTIDADE").IsNull());
    EXPECT_TRUE(h.FieldByName("SERIE").IsNull());
    EXPECT_EQ(h.FieldByName("CHAVE_ACESSO_NFE").AsString(), chave);
    Descarta(d);
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(Textos(), std::vector<std::string>{"Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de "
                                               "Acesso NFe (99.999.999/0001-99). Por favor, verifique!"});
}

TEST_F(OrdemRecebimento, ChaveDe43DigitosERecusadaPeloTamanho) {
  const std::string chave = Chave("22222222000122", "001", "000000321").substr(0, 43);
  TF_OrdemRecebimento& lista = Lista();
  NoDetalhe([&](Detalhe& d) {
    d.Cabecalho().FieldByName("CHAVE_ACESSO_NFE").SetAsString(chave);
    ui::user::Focus(*d.DBEdt_ChaveAcessoNFe);
    ui::user::Focus(*d.DBEdt_DataRecepcao);
    EXPECT_EQ(d.ActiveControl(), d.DBEdt_ChaveAcessoNFe);
    EXPECT_TRUE(d.Cabecalho().FieldByName("CODIGO_ENTIDADE").IsNull());
    Descarta(d);
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(Textos(), std::vector<std::string>{
                          "Atenção! Chave de Acesso deve possuir 44 dígitos\r\n. Por favor, verifique!"});
}

TEST_F(OrdemRecebimento, OrdemDeCompraDoFornecedorOuDeSuasFiliaisLidaPeloRowid) {
  fx.Exec("INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC_MATRIZ) "
          "VALUES (999, 'Filial do Fornecedor Um', '22.222.222/0001-22')");
  fx.Exec("INSERT INTO KAVRO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_FORNECEDOR, "
          "APROVADO) VALUES (2026, 10, 'OC-10', 100, 'S')");
  fx.Exec("INSERT INTO KAVRO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_FORNECEDOR, "
          "APROVADO) VALUES (2026, 11, 'OC-11', 999, 'S')");
  fx.Exec("INSERT INTO KAVRO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_FORNECEDOR, "
          "APROVADO, DATA_BAIXA) VALUES (2026, 12, 'OC-12', 100, 'S', TRUNC(SYSDATE))");
  struct Caso {
    const char* entidade;
    int linhas;
    const char* numero;
  };
  for (const Caso& c : {Caso{"100", 2, "11"}, Caso{"", 0, ""}}) {
    SCOPED_TRACE(c.entidade);
    TF_OrdemRecebimento& lista = Lista();
    int linhas = -1;
    ui_.OnModal("F_PesquisaGlobal5", [&](ui::Form& f) {
      auto& p = static_cast<TF_PesquisaGlobal5&>(f);
      linhas = p.Query->RecordCount();
      if (linhas > 0 && p.Query->Locate("Número", core::Variant(11))) ui::user::Click(*p.B_OK);
    });
    std::string ano, numero;
    NoDetalhe([&](Detalhe& d) {
      if (*c.entidade != 0) d.Cabecalho().FieldByName("CODIGO_ENTIDADE").SetAsString(c.entidade);
      ui::user::Click(*d.Btn_OrdemCompra);
      ano = d.Cabecalho().FieldByName("ANO_ORDEM_COMPRA").AsString();
      numero = d.Cabecalho().FieldByName("NUMERO_ORDEM_COMPRA").AsString();
      Descarta(d);
    });
    ui::user::Click(*lista.B_Novo);
    EXPECT_EQ(linhas, c.linhas);
    EXPECT_EQ(numero, c.numero);
    EXPECT_EQ(ano, *c.numero != 0 ? "2026" : "");
    EXPECT_EQ(Textos(), std::vector<std::string>{});
    lista.Free();
  }
}

// --- Supplier rule, lookups and exits ---------------------------------------------------------------------

TEST_F(OrdemRecebimento, RegraDoFornecedorDecideFormaDeEntradaEBotoesDeEstado) {
  struct Caso {
    const char* regra;
    double forma;
    bool encerrarVisivel;
    bool liberarHabilitado;
    bool formaLivre;
  };
  const Caso casos[] = {
      {"4", 4, true, false, false},
      {"0", 0, false, true, false},
      {"2", -1, false, true, true},
      {"NULL", -1, false, true, true},
  };
  Ordem(1, "C", "ID_ENTIDADE = 1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.regra);
    fx.Exec(std::string("UPDATE KAVRO_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = ") + c.regra);
    TF_OrdemRecebimento& lista = Lista();
    Altera(lista, 1, [&](Detalhe& d) {
      EXPECT_EQ(d.formaRecepcaoFornecedor(), c.forma);
      EXPECT_EQ(d.B_EncerrarRecepcao->Visible(), c.encerrarVisivel);
      EXPECT_EQ(d.B_LiberarRecepcao->Enabled(), c.liberarHabilitado);
      // The show enables the entry mode with the rest of an open order; leaving
      // the entity applies the supplier's rule to it.
      EXPECT_TRUE(d.rgFormaEntrada->Enabled());
      ui::user::Focus(*d.DBEdt_Entidade);
      ui::user::Focus(*d.DBEdt_DataRecepcao);
      EXPECT_EQ(d.rgFormaEntrada->Enabled(), c.formaLivre);
      if (!c.formaLivre) { EXPECT_EQ(d.Cabecalho().FieldByName("FORMA_ENTRADA").AsString(), "L"); }
      Descarta(d);
    });
    lista.Free();
  }
}

TEST_F(OrdemRecebimento, AlmoxarifadoDeOutraEmpresaQueADaListaERecusado) {
  struct Caso {
    const char* codigo;
    const char* nome;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {"10", "Câmara Fria", {}},
      {"30", "", {"Atenção! Almoxarifado não cadastrado ou inativo no sistema! "}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    ui_.ClearRecords();
    TF_OrdemRecebimento& lista = Lista();
    NoDetalhe([&](Detalhe& d) {
      ui::user::Enter(*d.DBEdt_AlmoxarifadoPadrao, c.codigo);
      ui::user::Focus(*d.DBEdt_DataRecepcao);
      EXPECT_EQ(d.Cabecalho().FieldByName("NOME_ALMOXARIFADO").AsString(), c.nome);
      if (!c.mensagens.empty()) { EXPECT_TRUE(d.Cabecalho().FieldByName("CODIGO_ALMOXARIFADO").IsNull()); }
      Descarta(d);
    });
    ui::user::Click(*lista.B_Novo);
    EXPECT_EQ(Textos(), c.mensagens);
    lista.Free();
  }
}

TEST_F(OrdemRecebimento, F3SoComBotaoHabilitadoETransportadoraInativaDaPesquisaRecusadaNaSaida) {
  TF_OrdemRecebimento& lista = Lista();
  ui_.OnModal("F_PesquisaGlobal5", [](ui::Form& f) {
    auto& p = static_cast<TF_PesquisaGlobal5&>(f);
    ASSERT_TRUE(p.Query->Locate("Código", core::Variant(2)));
    ui::user::Click(*p.B_OK);
  });
  NoDetalhe([&](Detalhe& d) {
    // Without PERMIT_LIBERAR_OR_SEM_CHAVE_NF the entity comes from the key: its button is off.
    fx.Exec("UPDATE KAVRO_VEN.PARAMETROS SET PERMIT_LIBERAR_OR_SEM_CHAVE_NF = 0");
    F_OrdemRecebimento->Q_Parametros->Close();
    F_OrdemRecebimento->Q_Parametros->Open();
    d.HabilitaChaveEntidade();
    ASSERT_FALSE(d.Btn_Entidade->Enabled());
    ui::Word f3 = ui::VK_F3;
    d.DBEdt_Entidade->OnKeyDown(d.DBEdt_Entidade, f3, ui::ssNone);
    d.PageControl1->SetActivePage(d.TbSOutrasInformacoes);
    ui::user::Key(*d.DBEdt_Transportadora, ui::VK_F3);
    EXPECT_EQ(d.Cabecalho().FieldByName("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 2);
    Descarta(d);
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(ui_.ModalForms(), (std::vector<std::string>{"F_OrdemRecebimentoDetalhe", "F_PesquisaGlobal5"}));
  EXPECT_EQ(Textos(), std::vector<std::string>{"Atenção! Essa Transportadora encontra-se inativada no Sistema. "
                                               "Verificar o Cadastro de Entidades! "});
}

// --- The list -----------------------------------------------------------------------------------------------

TEST_F(OrdemRecebimento, ListaPorSituacaoEEmpresaComParametrosDeProducao) {
  Ordem(1, "C");
  Ordem(2, "C", "CODIGO_EMPRESA = 2, CODIGO_ALMOXARIFADO = 30");
  TF_OrdemRecebimento& lista = Lista();
  EXPECT_EQ(lista.MainTable->RecordCount(), 1);
  for (ui::CheckBox* c : {lista.CbAbertos, lista.cbLiberadas, lista.CbEncerrada, lista.CbFinalizada})
    ui::user::Click(*c);
  EXPECT_EQ(lista.MainTable->RecordCount(), 0);
  ui::user::Click(*lista.CbAbertos);
  EXPECT_EQ(lista.MainTable->RecordCount(), 1);

  // Company 2 has no production parameters: its order is never listed.
  ASSERT_TRUE(lista.cbEmpresas->SelectKeyByUser(core::Variant(2)));
  EXPECT_EQ(lista.MainTable->RecordCount(), 0);
  fx.Exec("INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (2)");
  ui::user::Click(*lista.B_Localiza);
  EXPECT_EQ(lista.MainTable->RecordCount(), 1);
  EXPECT_EQ(lista.MainTable->FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 2);
}

TEST_F(OrdemRecebimento, InicioVazioListaDeHojeMenos30SoSemConferirOPeriodo) {
  Ordem(1, "C", "DATA_RECEPCAO = TRUNC(SYSDATE) - 20");
  Ordem(2, "C", "DATA_RECEPCAO = TRUNC(SYSDATE) - 40");
  TF_OrdemRecebimento& lista = Lista();
  lista.EdtDataInicio->SetDate(std::floor(core::CurrentEnv().Now()) - 60);
  ui::user::Click(*lista.CbAbertos);
  ui::user::Click(*lista.CbAbertos);
  EXPECT_EQ(lista.MainTable->RecordCount(), 2);

  lista.EdtDataInicio->Clear();
  ui::user::Click(*lista.CbAbertos);
  ui::user::Click(*lista.CbAbertos);
  EXPECT_EQ(lista.MainTable->RecordCount(), 1);
  EXPECT_EQ(Textos(), std::vector<std::string>{});

  ui::user::Click(*lista.B_Localiza);
  EXPECT_EQ(Textos(), std::vector<std::string>{"Data Início do Período deve ser informada. Por favor, verifique!"});
  EXPECT_EQ(lista.ActiveControl(), lista.EdtDataInicio);
}

TEST_F(OrdemRecebimento, NoPais5860APrimeiraAberturaAindaUsaAMascaraDaChaveEAsSeguintesADoDocumento) {
  fx.Exec("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG, CODIGO_PAIS_EMPRESA) VALUES (1, 5860)");
  fx.Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, MASCARA_NUMERO_DOCUMENTO) "
          "VALUES (1, '0000000000')");
  Ordem(1, "C");
  TF_OrdemRecebimento& lista = Lista();
  EXPECT_EQ(lista.MainTable->FieldByName("CHAVE_ACESSO_NFE").EditMask(), kMascaraChaveAcesso);
  EXPECT_EQ(lista.MainTable->FieldByName("DOCUMENTO").DisplayFormat(), "");
  ui::user::Click(*lista.B_Localiza);
  EXPECT_EQ(lista.MainTable->FieldByName("CHAVE_ACESSO_NFE").EditMask(), "");
  EXPECT_EQ(lista.MainTable->FieldByName("NUMERO_NOTA_ENTRADA").EditMask(), "0000000000");
  EXPECT_EQ(lista.MainTable->FieldByName("DOCUMENTO").DisplayText(), "0000000123");
}

TEST_F(OrdemRecebimento, AlteracaoVoltaAOrdemEDetalheQueFalhouELiberadoComAListaReaberta) {
  Ordem(1, "C");
  Ordem(2, "C");
  Ordem(3, "C");
  TF_OrdemRecebimento& lista = Lista();
  Altera(lista, 2, [](Detalhe& d) { Descarta(d); });
  EXPECT_EQ(lista.MainTable->FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 2);

  NoDetalhe([&](Detalhe&) {
    Ordem(4, "C");
    throw core::Exception("falha no detalhe");
  });
  ui_.ExpectError("falha no detalhe");
  ui::user::Click(*lista.B_Altera);
  EXPECT_EQ(F_OrdemRecebimentoDetalhe, nullptr);
  EXPECT_EQ(lista.MainTable->RecordCount(), 4);
  EXPECT_EQ(lista.MainTable->FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 2);
}

// An order saved by one session keeps what another stored meanwhile (an
// import's batch, a release): the save writes only the columns it changed,
// and a batch link another session set is not replaced by a different one.
TEST_F(OrdemRecebimento, GravarNaoDesfazOQueOutraSessaoGravouNaOrdem) {
  Ordem(1, "C");
  TF_OrdemRecebimento& lista = Lista();
  Altera(lista, 1, [&](Detalhe& d) {
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = 77, LIBERADA_RECEPCAO = 1 "
            "WHERE ID_RECEPCAO_PRODUTO = 1");
    d.Cabecalho().FieldByName("OBSERVACAO").SetAsString("conferida");
    ui::user::Click(*d.B_Grava);
    EXPECT_EQ(Textos(), std::vector<std::string>{});
  });
  auto linha = [&] {
    const auto r = fx.Exec("SELECT OBSERVACAO, ID_IMPORTACAO_PRODUTO, LIBERADA_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    return r.rows[0][0].AsString() + " " + r.rows[0][1].AsString() + " " + r.rows[0][2].AsString();
  };
  EXPECT_EQ(linha(), "conferida 77 1");

  fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = NULL");
  Altera(lista, 1, [&](Detalhe& d) {
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = 78");
    d.Cabecalho().FieldByName("ID_IMPORTACAO_PRODUTO").SetAsInteger(79);
    d.Cabecalho().FieldByName("OBSERVACAO").SetAsString("outra");
    try {
      d.Grava();
      ADD_FAILURE() << "the save went through";
    } catch (const core::EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("Record changed by another user"), std::string::npos) << e.what();
    }
    Descarta(d);
  });
  EXPECT_EQ(linha(), "conferida 78 1") << "nothing of the refused save is written";
}

// The export called twice, not modal, leaves two lists open: the detail
// form of each action works on the list that runs it, also after the other
// list was freed.
TEST_F(OrdemRecebimento, ComDuasListasODetalheTrabalhaNaListaQueOAbriu) {
  Ordem(1, "C");
  ExibeOrdemRecebimento(false);
  TF_OrdemRecebimento& primeira = *F_OrdemRecebimento;
  ExibeOrdemRecebimento(false);
  ASSERT_NE(F_OrdemRecebimento, &primeira);
  EXPECT_TRUE(primeira.Visible());
  EXPECT_TRUE(F_OrdemRecebimento->Visible());
  F_OrdemRecebimento->Free();
  bool novo = false;
  NoDetalhe([&](Detalhe& d) {
    novo = true;
    EXPECT_EQ(d.Cabecalho().FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    Descarta(d);
  });
  ui::user::Click(*primeira.B_Novo);
  EXPECT_TRUE(novo);

  ExibeOrdemRecebimento(false);
  TF_OrdemRecebimento& segunda = *F_OrdemRecebimento;
  ASSERT_TRUE(segunda.cbEmpresas->SelectKeyByUser(core::Variant(2)));
  std::string entidade;
  Altera(primeira, 1, [&](Detalhe& d) {
    entidade = d.DBEdt_Entidade->Text();
    d.Cabecalho().FieldByName("OBSERVACAO").SetAsString("pela primeira lista");
    ui::user::Click(*d.B_Grava);
    Descarta(d);
  });
  EXPECT_EQ(entidade, "100");
  EXPECT_EQ(Valor("SELECT OBSERVACAO FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), "pela primeira lista");
  EXPECT_EQ(Textos(), std::vector<std::string>{});
  segunda.Free();
  F_OrdemRecebimento = &primeira;
}

// --- Views of the detail form --------------------------------------------------------------------------

TEST_F(OrdemRecebimento, ConsistenciaEFechamentoComparamEsperadoERecebidoPorProduto) {
  for (const char* sql : {
           "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
           "CODIGO_UNIDADE_MEDIDA) VALUES (1, 11, 'Costela', 'Costela bovina', 'KG')",
           "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO) "
           "VALUES (1, 1, 'Estoque')",
           "INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
           "SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 1, 1, 'L')",
           "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, SERIE, "
           "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE) VALUES (1, 123, '1', 1, 10, 1)",
           "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, SERIE, "
           "SEQUENCIAL_PRODUTO, PESO, QUANTIDADE) VALUES (2, 123, '1', 1, 12, 1)",
           "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
           "SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, PESO, QUANTIDADE) "
           "VALUES (1, 1, 1, 1, 'L', 9, 1)",
           // Boxes of fractional weight: the totals keep their decimals.
           "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
           "SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, PESO, QUANTIDADE) "
           "VALUES (2, 1, 1, 1, 'L', 7.25, 1)",
           "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
           "SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, PESO, QUANTIDADE) "
           "VALUES (3, 1, 1, 1, 'L', 8, 1)",
       })
    fx.Exec(sql);
  Ordem(1, "C");
  TF_OrdemRecebimento& lista = Lista();
  Altera(lista, 1, [](Detalhe& d) {
    data::Query& c = *d.Q_ConsistenciaLeitura;
    ASSERT_EQ(c.RecordCount(), 1);
    EXPECT_EQ(c.FieldByName("DESCRICAO_FATURAMENTO").AsString(), "Costela bovina");
    EXPECT_EQ(c.FieldByName("PESO_CONS").AsFloat(), 22);
    EXPECT_EQ(c.FieldByName("QUANTIDADE_CONS").AsFloat(), 2);
    EXPECT_EQ(c.FieldByName("PESO_REC").AsFloat(), 24.25);
    EXPECT_EQ(c.FieldByName("QUANTIDADE_REC").AsFloat(), 3);
    EXPECT_EQ(c.FieldByName("PESO_CONS").DisplayText(), "22,000");
    EXPECT_EQ(c.FieldByName("PESO_REC").DisplayText(), "24,250");

    d.PageControl1->SelectByUser(d.TbSConsultaFechamento);
    data::Query& f = *d.Q_ConferenciaFechamento;
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.FieldByName("DESCRICAO_FORMA_ENTRADA").AsString(), "Leitor");
    EXPECT_EQ(f.FieldByName("PESO_PROGRAMADO").AsFloat(), 22);
    EXPECT_EQ(f.FieldByName("QUANTIDADE_PROGRAMADA").AsFloat(), 2);
    EXPECT_EQ(f.FieldByName("PESO").AsFloat(), 24.25);
    EXPECT_EQ(f.FieldByName("QUANTIDADE").AsFloat(), 3);
    EXPECT_EQ(f.FieldByName("PESO_ITEM").AsFloat(), 24.25);
    EXPECT_EQ(f.FieldByName("UNIDADE").AsString(), "KG");

    for (const char* tipo : {"N", "D"}) {
      d.Q_BuscaItens->ParamByName("chave").SetAsString("1");
      d.Q_BuscaItens->ParamByName("tipo").SetAsString(tipo);
      d.Q_BuscaItens->Open();
      EXPECT_TRUE(d.Q_BuscaItens->IsEmpty());
      d.Q_BuscaItens->Close();
    }
    Descarta(d);
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{});
}

// --- Situation colour ---------------------------------------------------------------------------------------

TEST_F(OrdemRecebimento, CorDaSituacaoVemDaBandaDaListaNaHora) {
  Ordem(1, "C");
  Ordem(2, "C", "DATA_ENCERRAMENTO = TRUNC(SYSDATE), IMPRESSO = 0");
  Ordem(3, "C", "DATA_ENCERRAMENTO = TRUNC(SYSDATE), IMPRESSO = 1");
  Ordem(4, "C", "LIBERADA_RECEPCAO = 1");
  // Closed and never printed: only a closing printed as 0 is "Encerrada".
  Ordem(5, "C", "DATA_ENCERRAMENTO = TRUNC(SYSDATE), IMPRESSO = NULL");
  struct Caso {
    int id;
    const char* situacao;
    ui::Color cor;
  };
  const Caso casos[] = {{1, "Aberta", ui::RGB(188, 188, 188)},
                        {2, "Encerrada", ui::RGB(43, 96, 222)},
                        {3, "Finalizada", ui::RGB(56, 124, 68)},
                        {4, "Liberada", ui::RGB(188, 188, 188)},
                        {5, "Finalizada", ui::RGB(56, 124, 68)}};
  TF_OrdemRecebimento& lista = Lista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    Altera(lista, c.id, [&](Detalhe& d) {
      EXPECT_EQ(d.Cabecalho().FieldByName("SITUACAO").AsString(), c.situacao);
      EXPECT_EQ(d.DBText_SituacaoRecebimento->Color(), c.cor);
      EXPECT_EQ(d.DBText_SituacaoRecebimento->Font().Color, ui::clWhite);
      Descarta(d);
    });
  }
  lista.View_OrdemRecebimento->Bands[1].HeaderStyle.Color = ui::clRed;
  Altera(lista, 2, [](Detalhe& d) {
    EXPECT_EQ(d.DBText_SituacaoRecebimento->Color(), ui::clRed);
    Descarta(d);
  });
}

// --- Closing the detail with a traced row ---------------------------------------------------------------------

TEST_F(OrdemRecebimento, FecharComLinhaRastreadaQueNaoGravaMostraOErroEMantemOFormulario) {
  fx.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 11, 'Costela')");
  Ordem(1, "C");
  fx.Exec("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, BANDA, ORIGEM, DATA_ABATE, ID_ESPECIE, SEXO) VALUES (1, 1, 1, 1, 'M', "
          "TRUNC(SYSDATE), 1, 'M')");
  TF_OrdemRecebimento& lista = Lista();
  NoDetalhe([](Detalhe& d) {
    d.Q_RastreabilidadeAbate->Edit();
    d.Q_RastreabilidadeAbate->FieldByName("BANDA").SetAsInteger(55);
  });
  // The person closes the window; the traced row cannot be written, so the
  // form stays open and the second step runs in the same show.
  bool segundaVez = false;
  NoDetalhe([&](Detalhe& d) {
    segundaVez = true;
    EXPECT_EQ(d.Q_RastreabilidadeAbate->State(), data::dsEdit);
    EXPECT_EQ(d.Q_RastreabilidadeAbate->FieldByName("BANDA").AsInteger(), 55);
    d.Q_RastreabilidadeAbate->Cancel();
    d.Q_RastreabilidadeAbate->CancelUpdates();
    Descarta(d);
  });
  ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(1)));
  ui::user::Click(*lista.B_Altera);
  EXPECT_TRUE(segundaVez);
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_NE(ui_.Messages()[0].text.find("ORA-01438"), std::string::npos) << ui_.Messages()[0].text;
  EXPECT_EQ(Valor("SELECT BANDA FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO").AsInteger(), 1);
}

}  // namespace

namespace {

TEST_F(OrdemRecebimento, ExportacaoModalComRelogioDoServidorAdiantadoSoAvisaELiberaOFormulario) {
  fx.Server().SetClock([] { return core::CurrentEnv().Now() + 3.0 / 24 + 1.0 / 86400; });
  ExibeOrdemRecebimento(true);
  EXPECT_EQ(Textos(), std::vector<std::string>{"Data/hora do servidor é muito diferente do computador local."});
  EXPECT_TRUE(ui_.ModalForms().empty());
  EXPECT_EQ(F_OrdemRecebimento, nullptr);
  fx.Server().SetClock(nullptr);
}

}  // namespace
