/*
 * Checks the five global lists that tie dataset columns to the field names and types of a JSON
 * API. CriaListasCamposJSON builds them and LiberaListasCamposJSON frees them and sets the
 * pointers back to null. The fixture pairs the two calls around each test, so no list carries
 * over. The tests pin entry counts, positions and contents, and show that loading and unloading
 * can be repeated.
 */
#include "services/UDeDadosParaJSON.h"

#include <gtest/gtest.h>

namespace {

// Builds the lists as the library's load does and frees them as its unload does.
class ListasCamposJSONTest : public ::testing::Test {
 protected:
  void SetUp() override { CriaListasCamposJSON(); }
  void TearDown() override { LiberaListasCamposJSON(); }
};

TEST_F(ListasCamposJSONTest, TheFiveListsHoldTheirEntriesInOrder) {
  ASSERT_NE(ListaCamposTitulo, nullptr);
  EXPECT_EQ(ListaCamposTitulo->Count(), 58);
  EXPECT_EQ(ListaCamposImpressao->Count(), 1);
  EXPECT_EQ(ListaCamposCedente->Count(), 11);
  EXPECT_EQ(ListaCamposConta->Count(), 10);
  EXPECT_EQ(ListaCamposConvenio->Count(), 15);

  // In the title list the key repeats the dataset column, and entries without a column are kept
  // under an empty key. 26 of the 58 are like that, yet each one still has an API name.
  int semChave = 0;
  for (int i = 0; i < ListaCamposTitulo->Count(); ++i) {
    const TDeDadosParaJSON* e = ListaCamposTitulo->Objects(i);
    EXPECT_EQ(ListaCamposTitulo->Strings(i), e->NomeColunaDataSet()) << i;
    EXPECT_FALSE(e->NomeColunaAPI().empty()) << i;
    if (e->NomeColunaDataSet().empty()) ++semChave;
  }
  EXPECT_EQ(semChave, 26);

  // The last three lists are filled the other way round from the title list: the key holds the
  // name, while the column and the API name stay empty.
  const struct {
    TListaCamposJSON* lista;
    int indice;
    const char* chave;
    const char* coluna;
    const char* api;
    TJSONTipoCampo tipo;
  } cases[] = {
      {ListaCamposTitulo, 0, "LOCAL_PAGAMENTO", "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
      {ListaCamposTitulo, 22, "VALOR", "VALOR", "TituloValor", tpMoney},
      {ListaCamposTitulo, 25, "", "", "TituloCodDesconto", tpString},
      {ListaCamposTitulo, 38, "DIAS_PROTESTO", "DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
      {ListaCamposTitulo, 57, "", "", "TituloTipoCobranca", tpString},
      {ListaCamposImpressao, 0, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
      {ListaCamposCedente, 10, "CedenteEmail", "", "", tpString},
      {ListaCamposConta, 8, "ContaValidacaoAtiva", "", "", tpBoolean},
      {ListaCamposConvenio, 8, "Conta", "", "", tpInteger},
      {ListaCamposConvenio, 14, "ConvenioNossoNumeroBanco", "", "", tpBoolean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chave);
    EXPECT_EQ(c.lista->Strings(c.indice), c.chave);
    EXPECT_EQ(c.lista->Objects(c.indice)->NomeColunaDataSet(), c.coluna);
    EXPECT_EQ(c.lista->Objects(c.indice)->NomeColunaAPI(), c.api);
    EXPECT_EQ(c.lista->Objects(c.indice)->TipoDoCampoJSON(), c.tipo);
  }
  // The search ignores case: "valor" finds the entry stored as VALOR.
  EXPECT_EQ(ListaCamposTitulo->IndexOf("valor"), 22);
  EXPECT_EQ(ListaCamposTitulo->IndexOf(""), 25);  // duplicates kept: the first one is found
  // Pins the number behind the enumerator, so inserting a type ahead of it is noticed.
  EXPECT_EQ(tpMoney, 6);
}

TEST_F(ListasCamposJSONTest, UnloadFreesTheListsAndALaterLoadBuildsThemAgain) {
  // The fixture has already loaded the lists, so this is the first unload. TearDown unloads once
  // more, after the rebuild at the end.
  LiberaListasCamposJSON();
  EXPECT_EQ(ListaCamposTitulo, nullptr);
  EXPECT_EQ(ListaCamposImpressao, nullptr);
  EXPECT_EQ(ListaCamposCedente, nullptr);
  EXPECT_EQ(ListaCamposConta, nullptr);
  EXPECT_EQ(ListaCamposConvenio, nullptr);
  LiberaListasCamposJSON();  // a second unload finds nothing to free
  CriaListasCamposJSON();
  CriaListasCamposJSON();  // building again replaces, never doubles
  EXPECT_EQ(ListaCamposTitulo->Count(), 58);
  EXPECT_EQ(ListaCamposConvenio->Count(), 15);
}

}  // namespace
