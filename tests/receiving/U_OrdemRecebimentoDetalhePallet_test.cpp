// Pallets of a receiving order on the stand-in database and a spool folder of
// printers: the product list and its suggestions, the marks, the generation
// with its stops, the pallet rows, the labels filled from the layout's query
// and sent one job each, and the refusals that keep commands out of the
// printer and out of the database. Driven through the list, the detail form
// and its "G&erar Pallets" button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/print/Printers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalhePallet.h"
#include "support/OrdemRecebimentoFixture.h"

namespace {

using Detalhe = TF_OrdemRecebimentoDetalhe;
using DialogoPallet = TF_OrdemRecebimentoDetalhePallet;
namespace fs = std::filesystem;

const std::string kChave(44, '7');

const char* const kSemeaduraPallet[] = {
    recebimentoteste::kFornecedorUm,
    // 601 sold by weight (30 kg a box), 602 by the box, 603 not on the invoice.
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO) VALUES (1, 601, 'Alcatra', 'Alcatra', 9001, 'KG', 30)",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO) VALUES (2, 602, 'Costela', 'Costela', 9002, 'CX', 12)",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (3, 603, 'Cupim', 'Cupim', 9003, 'CX')",
    // Models: 1 prints through layout 10, 2 has no label layout, 3 is not offered for generation.
    "INSERT INTO KAVRO_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO, DESMONTAR_PALLET, ID_LAYOUT_PALLET, "
    "ID_LAYOUT_CAIXA, QUANTIDADE_PADRAO, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA, CODIGO_CLIENTE, TARA_PALLET, TARA_RACK, "
    "TARA_STRETCH, TARA_CANTONEIRA) VALUES (1, 'Pallet PBR', 'P', 1, 10, 0, 10, 5, 12, 0, 25.5, 3, 0.4, 1.2)",
    "INSERT INTO KAVRO_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO, QUANTIDADE_PADRAO) "
    "VALUES (2, 'Sem etiqueta', 'P', 8)",
    "INSERT INTO KAVRO_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO, TIPO, ID_LAYOUT_PALLET, QUANTIDADE_PADRAO) "
    "VALUES (3, 'Rack', 'R', 10, 4)",
    // The label: the pallet with its product; placeholders in any case.
    "INSERT INTO KAVRO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, NOVO_LAYOUT, SQL, LAYOUT_ETIQUETA) VALUES (10, "
    "'ETIQUETA PALLET', 1, 'SELECT P.ID_PALLET, PR.CODIGO_PRODUTO, PR.DESCRICAO FROM KAVRO_PCP.PALLET P, "
    "KAVRO_VEN.PRODUTO PR WHERE PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.ID_PALLET = :ID', "
    "'^XA^FO50,50^FD<<id_pallet>>^FS^FO50,100^FD<<Codigo_Produto>> <<DESCRICAO>>^FS^XZ')",
};

class Pallets : public recebimentoteste::OrdemTeste {
 protected:
  void SetUp() override {
    std::string pasta = (fs::path(::testing::TempDir()) / "pallets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pasta.data()), nullptr);
    spool_ = pasta;
    fs::create_directories(spool_ / "Laser");
    fs::create_directories(spool_ / "Zebra");
    backend_ = print::MakeSpoolBackend(spool_.string());
    print::SetPrinterBackend(backend_.get());
    // The current printer outlives a test (a generation leaves its printer current).
    print::SetCurrentPrinter(print::DefaultPrinter());
    recebimentoteste::InsereEmpresa(fx);
    for (const char* sql : kSemeaduraPallet) fx.Exec(sql);
    ui::App().OnException = nullptr;
    recebimentoteste::InsereOrdem(fx, 1, "E",
                                  "CHAVE_ACESSO_NFE = '" + kChave +
                                      "', PALETIZAR = 1, TIPO_PALLET = 'M', ID_MODELO_PALLET = 1");
    fx.Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CHAVE_ACESSO_NFE) VALUES (1, :1)",
            {{"1", core::Variant(kChave)}});
    NotaItem(1, 9001, "KG", 1000);
    NotaItem(2, 9002, "CX", 20.01);
    for (int produto : {1, 2, 3}) Programado(produto, produto);
  }
  void TearDown() override {
    OrdemTeste::TearDown();
    print::SetPrinterBackend(nullptr);
    fs::remove_all(spool_);
  }

  void NotaItem(int id, int material, const char* unidade, double quantidade) {
    fx.Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
            "UNIDADE_ENTRADA, QUANTIDADE_UND) VALUES (:1, 1, :2, :3, :4)",
            {{"1", core::Variant(id)}, {"2", core::Variant(material)}, {"3", core::Variant(unidade)},
             {"4", core::Variant(quantidade)}});
  }
  void Programado(int id, int produto) {
    fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, FORMA_ENTRADA) VALUES (:1, 1, :2, 10, 'L')",
            {{"1", core::Variant(id)}, {"2", core::Variant(produto)}});
  }

  //! Opens order 1's detail, clicks "G&erar Pallets" there and runs passo in the dialog.
  void NoDialogo(std::function<void(DialogoPallet&)> passo, std::function<void(Detalhe&)> antes = {}) {
    bool visto = false;
    AbreDetalhe(
        1,
        [&](Detalhe& d) {
          ui_.OnModal("F_OrdemRecebimentoDetalhePallet", [&](ui::Form& g) {
            visto = true;
            EXPECT_EQ(g.Owner(), &d);
            try {
              passo(static_cast<DialogoPallet&>(g));
            } catch (const std::exception& e) {
              ADD_FAILURE() << "unexpected: " << e.what();
            }
          });
          ui::user::Click(*d.btnGerarPallets);
          EXPECT_EQ(F_OrdemRecebimentoDetalhePallet, nullptr);  // freed afterwards
        },
        {.liberaLista = false, .acusaExcecao = false, .antes = antes});
    EXPECT_TRUE(visto);
  }

  //! Marks display row linha and types its pallet count.
  static void Pede(DialogoPallet& g, int linha, int pallets) {
    ui::GridView& v = *g.grdProdutosPallet;
    ASSERT_TRUE(ui::user::EditCell(v, linha, *v.Columns(0), "1"));
    ASSERT_TRUE(ui::user::EditCell(v, linha, *v.Columns(7), std::to_string(pallets)));
  }
  //! Answers Yes and clicks "&Gerar".
  void Gera(DialogoPallet& g) {
    ui_.Answer(ui::mrYes);
    ui::user::Click(*g.btnGerar);
  }

  //! The jobs of a printer, by name order (the spool numbers them).
  std::vector<std::string> Trabalhos(const std::string& impressora) const {
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(spool_ / impressora))
      if (e.path().extension() == ".prn") arquivos.push_back(e.path());
    std::sort(arquivos.begin(), arquivos.end());
    std::vector<std::string> textos;
    for (const fs::path& a : arquivos) {
      std::ifstream in(a, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      textos.push_back(s.str());
    }
    return textos;
  }
  long long Pallets_(const std::string& condicao = "1 = 1") {
    return fx.Scalar("SELECT COUNT(*) FROM KAVRO_PCP.PALLET WHERE " + condicao).AsInteger();
  }

  fs::path spool_;
  std::unique_ptr<print::PrinterBackend> backend_;
};

// --- The list -------------------------------------------------------------------------------------------

TEST_F(Pallets, ListaOsProdutosComAsQuantidadesDaNotaEOsPalletsSugeridos) {
  NoDialogo([&](DialogoPallet& g) {
    EXPECT_EQ(g.cmbImpressora->Items().Count(), 2);
    EXPECT_EQ(g.cmbImpressora->Text(), "Laser");  // the current printer
    EXPECT_EQ(g.cmbModeloPallet->DisplayText(), "Pallet PBR");  // the order's model
    EXPECT_EQ(g.cmbModeloPallet->ListItems(), (std::vector<std::string>{"Pallet PBR", "Sem etiqueta"}));
    ui::GridView& v = *g.grdProdutosPallet;
    ASSERT_EQ(v.RowCount(), 3);
    struct Linha {
      const char *produto, *quantidade, *und, *volumes, *sugeridos, *gerar;
    };
    // 1000 kg / 30 kg = 33.33 volumes, 34 with any fraction; 34 / 10 = 3.4 pallets, 4.
    // 20.01 boxes: 2.001 pallets count as 3. No invoice item: nothing suggested.
    const Linha esperadas[] = {{"601", "1.000,000", "KG", "34", "4", "4"},
                               {"602", "20,010", "CX", "20", "3", "3"},
                               {"603", "", "", "", "", ""}};
    for (int r = 0; r < 3; ++r) {
      const Linha& e = esperadas[r];
      EXPECT_EQ(v.DisplayText(r, *v.Columns(1)), e.produto);
      EXPECT_EQ(v.DisplayText(r, *v.Columns(3)), e.quantidade) << e.produto;
      EXPECT_EQ(v.DisplayText(r, *v.Columns(4)), e.und) << e.produto;
      EXPECT_EQ(v.DisplayText(r, *v.Columns(5)), e.volumes) << e.produto;
      EXPECT_EQ(v.DisplayText(r, *v.Columns(6)), e.sugeridos) << e.produto;
      EXPECT_EQ(v.DisplayText(r, *v.Columns(7)), e.gerar) << e.produto;
      EXPECT_EQ(v.Value(r, "GERAR").AsInteger(), 0);
    }
    // Only the mark and the count take typing.
    EXPECT_FALSE(ui::user::EditCell(v, 0, *v.Columns(6), "9"));
    EXPECT_TRUE(ui::user::EditCell(v, 2, *v.Columns(7), "2"));

    // Another model: the list follows it and the typed count is gone.
    ASSERT_TRUE(g.cmbModeloPallet->SelectByUser(1));
    EXPECT_EQ(g.Q_Modelo->FieldByName("ID_MODELO_PALLET").AsInteger(), 2);
    EXPECT_EQ(v.DisplayText(0, *v.Columns(6)), "5");  // 34 / 8
    EXPECT_EQ(v.DisplayText(2, *v.Columns(7)), "");
  });
}

// A divisor of 0 leaves the figure empty instead of failing the list: a KG
// product without net weight, a model without standard quantity.
TEST_F(Pallets, DivisorZeroDeixaASugestaoVazia) {
  fx.Exec("UPDATE KAVRO_PCP.MODELO_PALLET SET QUANTIDADE_PADRAO = 0 WHERE ID_MODELO_PALLET = 1");
  fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 1");
  NoDialogo([&](DialogoPallet& g) {
    ui::GridView& v = *g.grdProdutosPallet;
    ASSERT_EQ(v.RowCount(), 3);
    EXPECT_EQ(v.DisplayText(0, *v.Columns(5)), "");
    EXPECT_EQ(v.DisplayText(1, *v.Columns(5)), "20");
    EXPECT_EQ(v.DisplayText(1, *v.Columns(6)), "");
  });
  EXPECT_TRUE(Textos().empty());
}

// Adding 0.499 before rounding: a fraction of 0.001 or more counts as a whole
// volume or pallet, a smaller one is dropped, an exact multiple stays.
TEST_F(Pallets, SugestaoArredondaAFracaoDeUmMilesimoParaCima) {
  struct Caso {
    double quilos;  // invoice quantity of 601, 30 kg a box, 10 boxes a pallet
    const char *volumes, *pallets;
  };
  const Caso casos[] = {{900, "30", "3"}, {900.01, "30", "3"}, {900.03, "31", "4"}, {870, "29", "3"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.quilos);
    fx.Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = :1 WHERE SEQUENCIAL_ITEM_ENTRADA = 1",
            {{"1", core::Variant(c.quilos)}});
    NoDialogo([&](DialogoPallet& g) {
      ui::GridView& v = *g.grdProdutosPallet;
      EXPECT_EQ(v.DisplayText(0, *v.Columns(5)), c.volumes);
      EXPECT_EQ(v.DisplayText(0, *v.Columns(6)), c.pallets);
    });
    F_OrdemRecebimento->Free();
  }
}

TEST_F(Pallets, SelecionarTodosMarcaCadaLinhaMesmoDoMesmoProduto) {
  Programado(4, 1);  // a second item of 601
  NoDialogo([&](DialogoPallet& g) {
    ui::GridView& v = *g.grdProdutosPallet;
    ASSERT_EQ(v.RowCount(), 4);
    ui::user::Click(*g.b_SelecionarTodos);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(v.Value(r, "GERAR").AsInteger(), 1) << r;
    ui::user::Click(*g.b_DesmarcarTodos);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(v.Value(r, "GERAR").AsInteger(), 0) << r;
  });
  EXPECT_EQ(Pallets_(), 0);
}

// --- Generation -----------------------------------------------------------------------------------------

TEST_F(Pallets, TresEDoisDaoCincoPalletsECincoEtiquetas) {
  NoDialogo(
      [&](DialogoPallet& g) {
        ASSERT_TRUE(g.cmbImpressora->SelectByUser(1));  // Zebra
        Pede(g, 0, 3);
        Pede(g, 1, 2);
        Gera(g);
      },
      [&](Detalhe& d) {
        // A header in edit is saved before the dialog opens, and stays in edit.
        d.Cabecalho().Edit();
        d.Cabecalho().FieldByName("PLACA_VEICULO").SetAsString("ABC1D23");
      });
  EXPECT_EQ(Textos(), (std::vector<std::string>{"Deseja gerar os pallets para os produtos selecionados?",
                                                "Pallets gerado com Sucesso!"}));
  EXPECT_EQ(fx.Scalar("SELECT PLACA_VEICULO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1").AsString(),
            "ABC1D23");
  EXPECT_EQ(Pallets_("SEQUENCIAL_PRODUTO = 1"), 3);
  EXPECT_EQ(Pallets_("SEQUENCIAL_PRODUTO = 2"), 2);
  // Every pallet takes its model's settings.
  EXPECT_EQ(Pallets_("SITUACAO = 'I' AND TIPO = 'N' AND ORIGEM = 'E' AND CODIGO_CLIENTE IS NULL AND ID_CAMARA IS NULL "
                     "AND ID_DESTINO_ABATE IS NULL AND DESMONTAR_AUTOMATICO = 1 AND TARA_PALLET = 25.5 "
                     "AND TARA_RACK = 3 AND TARA_STRECH = 0.4 AND TARA_CANTONEIRA = 1.2 AND QUANTIDADE_MINIMA = 5 "
                     "AND QUANTIDADE_MAXIMA = 12 AND QUANTIDADE_PADRAO = 10 AND ID_LAYOUT_EXP_PALLET = 10 "
                     "AND ID_LAYOUT_EXP_CAIXA IS NULL AND CODIGO_ALMOXARIFADO = 10 AND USUARIO_ABERTURA = USER "
                     "AND NOME_TERMINAL IS NOT NULL AND DATA_ABERTURA IS NOT NULL"),
            5);
  const std::vector<std::string> jobs = Trabalhos("Zebra");
  ASSERT_EQ(jobs.size(), 5u);
  EXPECT_TRUE(Trabalhos("Laser").empty());
  const long long primeiro = fx.Scalar("SELECT MIN(ID_PALLET) FROM KAVRO_PCP.PALLET").AsInteger();
  for (int i = 0; i < 5; ++i) {
    const std::string produto = i < 3 ? "601 Alcatra" : "602 Costela";
    EXPECT_EQ(jobs[i], "^XA^FO50,50^FD" + std::to_string(primeiro + i) + "^FS^FO50,100^FD" + produto + "^FS^XZ\r\n");
  }
  EXPECT_EQ(print::CurrentPrinter(), "Zebra");  // the printer chosen stays the current one
}

TEST_F(Pallets, ModeloSemLayoutDeEtiquetaNaoCriaPallet) {
  NoDialogo([&](DialogoPallet& g) {
    ASSERT_TRUE(g.cmbModeloPallet->SelectByUser(1));  // "Sem etiqueta"
    Pede(g, 0, 2);
    Gera(g);
    // Nothing marked, nothing made.
    ui::user::Click(*g.b_DesmarcarTodos);
    ASSERT_TRUE(g.cmbModeloPallet->SelectByUser(0));
    Gera(g);
  });
  EXPECT_EQ(Textos(), (std::vector<std::string>{
                          "Deseja gerar os pallets para os produtos selecionados?",
                          "Atenção! Layout Etiqueta não informado para o Modelo de Pallet selecionado, verifique o "
                          "cadastro!",
                          "Deseja gerar os pallets para os produtos selecionados?",
                          "Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!"}));
  EXPECT_EQ(ui_.Messages()[1].type, ui::MsgType::Error);
  EXPECT_EQ(Pallets_(), 0);
  EXPECT_TRUE(Trabalhos("Laser").empty());
}

TEST_F(Pallets, LayoutQueNaoEDoNovoTipoCriaPalletsSemImprimir) {
  fx.Exec("UPDATE KAVRO_VEN.LAYOUT_EXP SET NOVO_LAYOUT = 0 WHERE ID_LAYOUT_EXP = 10");
  NoDialogo([&](DialogoPallet& g) {
    Pede(g, 0, 2);
    Pede(g, 2, 1);  // no invoice item: counted by hand
    Gera(g);
  });
  EXPECT_EQ(ui_.Messages().back().text, "Pallets gerado com Sucesso!");
  EXPECT_EQ(Pallets_("SEQUENCIAL_PRODUTO = 1"), 2);
  EXPECT_EQ(Pallets_("SEQUENCIAL_PRODUTO = 3"), 1);
  EXPECT_TRUE(Trabalhos("Laser").empty());
}

// A template stored only in 300 dpi is the one printed.
TEST_F(Pallets, SemEtiquetaPadraoUsaADe300Dpi) {
  fx.Exec("UPDATE KAVRO_VEN.LAYOUT_EXP SET LAYOUT_ETIQUETA = NULL, LAYOUT_ETIQUETA_300DPI = '^XA<<CODIGO_PRODUTO>>^XZ' "
          "WHERE ID_LAYOUT_EXP = 10");
  NoDialogo([&](DialogoPallet& g) {
    Pede(g, 1, 1);
    Gera(g);
  });
  EXPECT_EQ(Trabalhos("Laser"), (std::vector<std::string>{"^XA602^XZ\r\n"}));
}

// --- What never reaches the printer or the database ------------------------------------------------------

TEST_F(Pallets, SqlArmazenadoQueNaoEUmSelectNaoRoda) {
  fx.Exec("UPDATE KAVRO_VEN.LAYOUT_EXP SET SQL = 'UPDATE KAVRO_VEN.PRODUTO SET DESCRICAO = ''X'' "
          "WHERE SEQUENCIAL_PRODUTO = :ID' WHERE ID_LAYOUT_EXP = 10");
  NoDialogo([&](DialogoPallet& g) {
    Pede(g, 0, 2);
    Gera(g);
  });
  ASSERT_EQ(ui_.Messages().size(), 2u);
  EXPECT_EQ(ui_.Messages()[1].text, "Erro A consulta armazenada deve ser um único SELECT: contém UPDATE");
  EXPECT_EQ(ui_.Messages()[1].type, ui::MsgType::Error);
  EXPECT_EQ(fx.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO WHERE DESCRICAO = 'X'").AsInteger(), 0);
  EXPECT_EQ(Pallets_(), 1);  // the generation stops at the first pallet, which stays
  EXPECT_TRUE(Trabalhos("Laser").empty());
}

TEST_F(Pallets, ValorComComandoDeEtiquetaNaoEEnviado) {
  fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET DESCRICAO = 'Costela ^FO0,0^GB800,800,800^FS' WHERE SEQUENCIAL_PRODUTO = 2");
  NoDialogo([&](DialogoPallet& g) {
    Pede(g, 0, 1);
    Pede(g, 1, 1);
    Gera(g);
  });
  ASSERT_EQ(ui_.Messages().size(), 2u);
  EXPECT_EQ(ui_.Messages()[1].text,
            "Erro O valor da coluna DESCRICAO contém \"^\" ou \"~\", que a impressora leria como comando; a etiqueta "
            "não foi enviada.");
  EXPECT_EQ(Pallets_(), 2);  // both pallets were made before their labels
  const std::vector<std::string> jobs = Trabalhos("Laser");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].find("601 Alcatra"), std::string::npos);
}

// --- Labels and printers ----------------------------------------------------------------------------------

// Placeholders are filled once, by column name in any case; a value that
// looks like a placeholder, and a name that is no column, stay as they are.
TEST_F(Pallets, MarcadoresPreenchidosNumaSoPassada) {
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT '<<B>>' A, 'xis' B, 'Ção' \"Descrição\" FROM DUAL UNION ALL SELECT 'a2', 'b2', 'c2' FROM DUAL");
  q.Open();
  EXPECT_EQ(DialogoPallet::PreencheEtiquetas("<<a>>|<<B>>|<<<b>>|<<DESCRIÇÃO>>|<<C>>|<<b", q),
            (std::vector<std::string>{"<<B>>|xis|<xis|Ção|<<C>>|<<b", "a2|b2|<b2|c2|<<C>>|<<b"}));
  q.Close();
  q.SQL().SetText("SELECT 'ok' A, '~JA' B FROM DUAL");
  q.Open();
  EXPECT_EQ(DialogoPallet::PreencheEtiquetas("<<A>>", q), (std::vector<std::string>{"ok"}));  // B is not printed
  EXPECT_THROW(DialogoPallet::PreencheEtiquetas("<<A>><<B>>", q), core::Exception);
}

//! The spool's printers, whose jobs fail at one step: starting, writing or closing.
class ImpressoraComDefeito : public print::PrinterBackend {
 public:
  enum Passo { Abrir, Enviar, Fechar };
  ImpressoraComDefeito(print::PrinterBackend& spool, Passo falha) : spool_(spool), falha_(falha) {}
  std::string Name() const override { return "com defeito"; }
  std::vector<std::string> PrinterNames() override { return spool_.PrinterNames(); }
  std::string DefaultPrinter() override { return spool_.DefaultPrinter(); }
  print::PrintJobResult Submit(const std::string& printer, const print::PrintJob& job) override {
    return spool_.Submit(printer, job);
  }
  std::unique_ptr<print::JobWriter> StartJob(const std::string& printer, const std::string& title,
                                             const std::string& format) override {
    if (falha_ == Abrir) throw print::EPrinterError("porta ocupada");
    return std::make_unique<Trabalho>(spool_.StartJob(printer, title, format), falha_);
  }

 private:
  class Trabalho : public print::JobWriter {
   public:
    Trabalho(std::unique_ptr<print::JobWriter> spool, Passo falha) : spool_(std::move(spool)), falha_(falha) {}
    void Write(const std::string& bytes) override {
      if (falha_ == Enviar) throw print::EPrinterError("cabo solto");
      spool_->Write(bytes);
    }
    print::PrintJobResult Close() override {
      if (falha_ == Fechar) throw print::EPrinterError("fila parada");
      return spool_->Close();
    }

   private:
    std::unique_ptr<print::JobWriter> spool_;
    Passo falha_;
  };
  print::PrinterBackend& spool_;
  Passo falha_;
};

TEST_F(Pallets, ImpressoraPeloNomeExatoSenaoAAtual) {
  DialogoPallet* g = ui::CreateForm<DialogoPallet>(nullptr);
  ASSERT_TRUE(print::SetCurrentPrinter("Zebra"));
  g->EnviaImpressora("Impressora removida", "^XA^XZ");
  EXPECT_EQ(Trabalhos("Zebra"), (std::vector<std::string>{"^XA^XZ\r\n"}));
  g->EnviaImpressora("Laser", "^XAÁ^XZ");  // Windows-1252 on the wire
  EXPECT_EQ(Trabalhos("Laser"), (std::vector<std::string>{"^XA\xC1^XZ\r\n"}));
  EXPECT_EQ(print::CurrentPrinter(), "Laser");
  g->Free();
}

// Opening, sending and closing the job each fail with their own message, and
// a job that failed at any step leaves no label on the printer.
TEST_F(Pallets, CadaPassoDaImpressoraTemSuaMensagem) {
  DialogoPallet* g = ui::CreateForm<DialogoPallet>(nullptr);
  auto mensagem = [&](const std::string& impressora) {
    try {
      g->EnviaImpressora(impressora, "^XA^XZ");
    } catch (const core::Exception& e) {
      return std::string(e.what());
    }
    return std::string("sent");
  };
  struct Caso {
    ImpressoraComDefeito::Passo passo;
    const char* texto;
  };
  for (const Caso c : {Caso{ImpressoraComDefeito::Abrir, "Problemas ao abrir a porta da impressora !"},
                       Caso{ImpressoraComDefeito::Enviar, "Problemas ao enviar dados para a impressora !"},
                       Caso{ImpressoraComDefeito::Fechar, "Problemas ao fechar a conexão com a impressora !"}}) {
    SCOPED_TRACE(c.texto);
    ImpressoraComDefeito defeito(*backend_, c.passo);
    print::SetPrinterBackend(&defeito);
    EXPECT_EQ(mensagem("Laser"), c.texto);
    print::SetPrinterBackend(backend_.get());
    EXPECT_TRUE(fs::is_empty(spool_ / "Laser"));
  }
  // No printer at all: the job cannot be opened.
  auto vazio = print::MakeSpoolBackend((spool_ / "Laser").string());  // a spool without printers
  print::SetPrinterBackend(vazio.get());
  EXPECT_EQ(mensagem("Laser"), "Problemas ao abrir a porta da impressora !");
  print::SetPrinterBackend(backend_.get());
  g->Free();
}

// The generation stops at the pallet whose label job the printer did not
// close; that pallet stays, without a label.
TEST_F(Pallets, TrabalhoQueNaoFechaParaAGeracaoNaquelePallet) {
  ImpressoraComDefeito defeito(*backend_, ImpressoraComDefeito::Fechar);
  NoDialogo([&](DialogoPallet& g) {
    print::SetPrinterBackend(&defeito);
    Pede(g, 0, 2);
    Gera(g);
    print::SetPrinterBackend(backend_.get());
  });
  EXPECT_EQ(Textos(), (std::vector<std::string>{"Deseja gerar os pallets para os produtos selecionados?",
                                                "Erro Problemas ao fechar a conexão com a impressora !"}));
  EXPECT_EQ(ui_.Messages()[1].type, ui::MsgType::Error);
  EXPECT_EQ(Pallets_(), 1);
  EXPECT_TRUE(fs::is_empty(spool_ / "Laser"));
}

// --- The header's pallet type ------------------------------------------------------------------------------

TEST_F(Pallets, ComboDoModeloSoApareceNoTipoPorModelo) {
  fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET TIPO_PALLET = 'E', ID_MODELO_PALLET = NULL");
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  ASSERT_TRUE(F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(1)));
  bool visto = false;
  ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    visto = true;
    auto& d = static_cast<Detalhe&>(f);
    EXPECT_FALSE(d.cmbModeloPallet->Visible());
    ASSERT_TRUE(d.cmbTipoPallet->SelectByUser(0));  // "Gerar Pallet conforme Modelo"
    EXPECT_TRUE(d.cmbModeloPallet->Visible());
    ASSERT_TRUE(d.cmbTipoPallet->SelectByUser(1));
    EXPECT_FALSE(d.cmbModeloPallet->Visible());
    d.Cabecalho().Cancel();
    d.Cabecalho().CancelUpdates();
  });
  ui::user::Click(*F_OrdemRecebimento->B_Altera);
  EXPECT_TRUE(visto);
}

}  // namespace
