// Every text of the walk-in certificate's and guide's pages at its (line,
// column): a page of product rows closed by its data block, then the last
// row, the separator, the observation and "X" lines and the final block; on
// a walk-in form whose every edit and product holds its own value.
#include <gtest/gtest.h>

#include "Posicoes.h"
#include "hostforms/U_CertificadoInspecaoAvulsa.h"

namespace posicoes_avulso {

using namespace certtest;

//! The fifteen edits: Edit1 ... Edit15, each long and its own.
const char* const kEdits[] = {"EDIT1 MARCA NAO IMPRESSA",
                              "EDIT2 CONSIGNATARIO MERCADO CENTRAL LTDA",
                              "EDIT3 MEIO DE TRANSPORTE RODOVIARIO",
                              "EDIT4 DESTINO LAGES - SC",
                              "EDIT5 07:45:00",
                              "EDIT6 LACRE 004512",
                              "EDIT7 04",
                              "EDIT8 NOTA 1501",
                              "EDIT9 SERIE 1",
                              "EDIT10 -18",
                              "EDIT11 GRAUS",
                              "EDIT12 PONTO DE EMBARQUE CHAPECO",
                              "EDIT13 REMETENTE FRIGORIFICO VALE",
                              "EDIT14 ORIGEM S.I.F 1234",
                              "EDIT15 EMBARCADOR TRANSPORTES SUL"};
// The number is 1-based, as in the edits' names: E(8) is what Edit8 holds. i must stay within 1 to
// 15, as nothing checks it.
std::string E(int i) {
  return kEdits[i - 1];
}
// 208 characters, so it needs two observation lines of 126: the first is full, the second takes
// the last 82 and is filled up with 44 "X". The guide's "OBS:" in front makes that 86 and 40.
const std::string kMemo =
    "MEMO DO CORPO DO CERTIFICADO AVULSO COM TEXTO LONGO QUE PASSA DA LARGURA DE UMA LINHA DE OBSERVACAO E "
    "CONTINUA NA LINHA SEGUINTE ATE O FIM DESTA FRASE QUE TEM DUZENTOS CARACTERES CONTADOS UM A UM ATE AQUI "
    "FIM";

// Both the inserted rows and the expected pages take their text from here, so the two can't drift
// apart.
std::string Descricao(int r) {
  return "PRODUTO AVULSO " + std::to_string(r) + " DESCRITO POR EXTENSO NA LISTA";
}
std::string Natureza(int r) {
  return "NATUREZA " + std::to_string(r);
}

// The walk-in form with its product table filled and its printer open, ready for one Imprime;
// Escritas then gives what was written.
class Avulso {
 public:
  // ambiente_ refers to the clock held by relogio_, so relogio_ must stay declared before it. Both
  // are in place before the body creates the form.
  explicit Avulso(int produtos) : relogio_(std::make_unique<RelogioFixo>()), ambiente_(*relogio_) {
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/01_demo.sql");
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/27_certprint.sql");
    // Leaves just the rows inserted below, so the row count, and with it the page count, depends
    // on produtos alone.
    lib.Exec("DELETE FROM KAVRO_VEN.TEMP_CERTIFICADO_AVULSA");
    // Weight and volume are the same in each row, so the sums of k rows are simply k times 1234.5
    // and 12. Description and nature carry the row number and show a row printed out of place.
    for (int i = 1; i <= produtos; ++i)
      lib.Exec(
          "INSERT INTO KAVRO_VEN.TEMP_CERTIFICADO_AVULSA (ID_TEMP_CERTIFICADO_AVULSA, DESCRICAO, PESO, "
          "VOLUME, "
          "NATUREZA) VALUES (:I, :D, 1234.5, 12, :N)",
          {{"I", core::Variant(i)}, {"D", core::Variant(Descricao(i))}, {"N", core::Variant(Natureza(i))}});
    form = ui::CreateForm<TF_CertificadoInspecaoAvulsa>(nullptr);
    // The export takes the address of a form pointer, not the form, so the pointer needs a member
    // of its own that outlives the call.
    variavel = form;
    form->AtribuiBanco(&lib.Database());
    // In the order of kEdits: a control moved here would get another edit's text.
    ui::Edit* edits[] = {form->Edit1,  form->Edit2,  form->Edit3,  form->Edit4,  form->Edit5,
                         form->Edit6,  form->Edit7,  form->Edit8,  form->Edit9,  form->Edit10,
                         form->Edit11, form->Edit12, form->Edit13, form->Edit14, form->Edit15};
    for (size_t i = 0; i < 15; ++i) edits[i]->SetText(kEdits[i]);
    form->Memo1->SetText(kMemo);
    // Opened after the inserts, so that the result holds the products.
    form->Q_Certificado_Avulsa->Open();
    form->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form->Q_Empresa->Open();
    form->RDprint1->TamanhoQteColunas = 160;
    form->RDprint1->Abrir();
  }
  // The constructor opens the printer, so it may still be open when an export raises; it is
  // aborted before the form goes. The form is freed here, while lib, destroyed after this body,
  // still holds the database it uses.
  ~Avulso() {
    if (form->RDprint1->Aberto()) form->RDprint1->Abortar();
    form->Free();
  }
  void Imprime(const char* exportacao) {
    certificado::Executa(certificado::Exportacao(exportacao), &variavel);
  }
  const std::vector<print::CharPrintWrite>& Escritas() const {
    return form->RDprint1->Sessao().Report()->Writes();
  }

  testsupport::LibraryFixture lib;
  testsupport::ScriptedInteraction interaction;
  TF_CertificadoInspecaoAvulsa* form = nullptr;
  TF_CertificadoInspecaoAvulsa* variavel = nullptr;

 private:
  std::unique_ptr<RelogioFixo> relogio_;
  core::ScopedEnv ambiente_;
};

// Where one export puts its texts: the item area, the lines that close the last page, and the data
// block.
struct Layout {
  const char* nome;
  const char* exportacao;
  // linhasObservacao counts from primeira, so the last row and the separator are part of it: the
  // certificate's 12 leave 10 observation lines, 13 to 22.
  int primeira, porPagina, linhasObservacao;
  int cDescricao, cPeso, cVolume, cNatureza, largVolume;
  std::optional<int> continua;  // column of "CONTINUA..." on the last item line
  std::string separador;
  int cSeparador;
  std::string observacao;  // the text the observation lines cut
  // Adds the data block; k is the number of rows on that page, from which its sums are made.
  std::function<void(Pagina&, int k)> bloco;
};

// The weight of k rows in 15 characters: k = 12 gives 14814, printed as "14.814,000" after five
// blanks.
std::string Peso(int k) {
  return Direita(Numero(1234.5 * k, 3), 15);
}

// One row more than a page holds; page 2: the last row, the separator, the
// observation in lines of 126 (the last filled with "X"), "X" lines to the
// end of the observation lines, and the block with one row's sums.
TEST(PosicoesAvulso, CertificateAndGuideFullPageAndLastPage) {
  const Layout layouts[] = {
      {"walk-in certificate", "ex_impressao_certificado_sanitario_avulso_calvindo", 11, 12, 12, 9, 76, 97,
       110, 10, 124, std::string(73, '*'), 9, kMemo,
       [](Pagina& p, int k) {
         // Edit1 and Edit12 are not expected here, so either one showing up fails as an unexpected
         // text. The year has two digits, unlike the guide's.
         p.insert(p.end(), {{24, 22, E(8)},
                            {24, 52, E(9)},
                            {24, 76, Peso(k)},
                            {24, 97, Direita(Numero(12.0 * k, 2), 10)},
                            {24, 116, E(10) + " " + E(11)},
                            {26, 86, E(13)},
                            {27, 86, E(2)},
                            {28, 36, E(14)},
                            {28, 86, E(15)},
                            {29, 29, E(3)},
                            {29, 86, E(4)},
                            {30, 30, E(5)},
                            {30, 86, E(6) + " / " + E(14)},
                            {31, 61, E(7)},
                            {34, 76, "16"},
                            {34, 86, "Dezembro"},
                            {34, 126, "26"}});
       }},
      {"walk-in guide", "ex_impressao_guia_transito_avulso_calvindo", 12, 15, 14, 5, 76, 96, 115, 9,
       std::nullopt, std::string(74, '*'), 5, "OBS:" + kMemo,
       [](Pagina& p, int k) {
         p.insert(p.end(), {{27, 18, E(8)},
                            {27, 58, E(9)},
                            {27, 76, Peso(k)},
                            {27, 96, Direita(Numero(12.0 * k, 2), 9)},
                            {27, 122, E(10) + " " + E(11)},
                            {29, 28, E(12)},
                            {29, 84, E(13)},
                            {31, 28, "CARIMBO OFICIAL"},
                            {31, 84, E(2)},
                            {32, 35, E(14)},
                            {32, 86, E(15)},
                            {34, 33, E(3)},
                            {34, 84, E(4)},
                            {35, 35, E(5)},
                            {35, 84, E(6) + " / " + E(14)},
                            {37, 74, E(7)},
                            {39, 72, "Chapecó - SC"},
                            {39, 98, "16"},
                            {39, 110, "Dezembro"},
                            {39, 128, "2026"}});
       }},
  };
  for (const Layout& l : layouts) {
    // One row too many for a page, which forces the break and leaves a single row for page 2.
    const int n = l.porPagina + 1;
    Avulso a(n);
    a.Imprime(l.exportacao);
    ASSERT_EQ(UltimaPagina(a.Escritas()), 2) << l.nome;
    const auto produto = [&](Pagina& p, int linha, int r) {
      p.insert(p.end(), {{linha, l.cDescricao, Descricao(r)},
                         {linha, l.cPeso, Peso(1)},
                         {linha, l.cVolume, Direita(Numero(12, 2), l.largVolume)},
                         {linha, l.cNatureza, Natureza(r)}});
    };
    Pagina primeira;
    for (int r = 1; r <= l.porPagina; ++r) produto(primeira, l.primeira + r - 1, r);
    // Sums are per page, not running: the certificate's first block has 12 rows' volume, 144,00,
    // and the last block just 12,00.
    l.bloco(primeira, l.porPagina);
    if (l.continua) primeira.push_back({l.primeira + l.porPagina - 1, *l.continua, "CONTINUA..."});
    ConferePagina(a.Escritas(), 1, primeira, l.nome);

    Pagina ultima;
    produto(ultima, l.primeira, n);
    int linha = l.primeira + 1;
    ultima.push_back({linha++, l.cSeparador, l.separador});
    std::string texto = l.observacao;
    for (; linha < l.primeira + l.linhasObservacao; ++linha) {
      // Filling first guarantees at least 126 characters, so both substr calls stay in range. They
      // cut bytes while CompletaCom counts characters; the two agree because the text is plain
      // ASCII.
      texto = CompletaCom(texto, 126, 'X');
      ultima.push_back({linha, l.cDescricao, texto.substr(0, 126)});
      texto = texto.substr(126);
    }
    l.bloco(ultima, 1);
    ConferePagina(a.Escritas(), 2, ultima, l.nome);
  }
}

}  // namespace posicoes_avulso
