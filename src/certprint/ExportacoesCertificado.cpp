/*
 * Builds a constant table that ties each exported print name to its layout routine, document
 * letter, template and report page, and runs the layout of a chosen row. Small constexpr helpers
 * assemble a row by value: the template sets the default page, the routine's type selects which
 * pointer is filled, and a wrapper may then adjust the page. At run time a name is looked up to
 * get its row, and the row goes to Executa together with the address of the host's form variable.
 * Nothing here changes after the table is built, so calls share no mutable state.
 */
#include "certprint/ExportacoesCertificado.h"

#include <array>
#include <type_traits>

#include "certprint/formmethod/LayoutsMetodoForm.h"
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/small/LayoutsPequenos.h"
#include "certprint/walkin/LayoutsAvulsos.h"
#include "platform/core/Exceptions.h"

namespace certificado {

namespace {

// Pages the host opens, large enough for every position of the template:
// RDprint1's Epson profile (44 x 136) for the small and walk-in templates,
// 66 x 160 for the full template (its data block reaches line 50 and column
// 150), 44 x 180 for the form-method template (its rows and blocks reach
// column 153 before the host's column origin), RDprint2 widened to 136
// columns for the medium template (its rows reach column 134). A member
// whose page differs says so in its row (Pagina).
constexpr ExportacaoCertificado Linha(const char* exportacao, const char* rotina, char documento,
                                      Modelo modelo) {
  // The last three values of each row are component, lines and columns. Both layout pointers keep
  // their nullptr defaults here; the overload below fills one of them. Pequeno and Avulso share
  // the default case.
  switch (modelo) {
    case Modelo::Medio:
      return {exportacao, rotina, documento, modelo, 2, 50, 136};
    case Modelo::MetodoForm:
      return {exportacao, rotina, documento, modelo, 1, 44, 180};
    case Modelo::Completo:
      return {exportacao, rotina, documento, modelo, 1, 66, 160};
    default:
      return {exportacao, rotina, documento, modelo, 1, 44, 136};
  }
}

//! The row of an export whose layout is the routine named rotina: a
//! certificate-form layout, or a walk-in one.
template <class Layout>
constexpr ExportacaoCertificado Linha(const char* exportacao, const char* rotina, Layout layout,
                                      char documento, Modelo modelo) {
  // Four arguments select the plain overload above, which supplies the template's page before the
  // routine is attached.
  ExportacaoCertificado e = Linha(exportacao, rotina, documento, modelo);
  // The branch must be settled at compile time: the two pointer types do not convert to each
  // other, so the assignment not taken would fail to compile. The field follows the routine's type
  // and not modelo, so a walk-in routine has to be listed with Avulso for Executa to find it.
  if constexpr (std::is_same_v<Layout, LayoutAvulso>)
    e.layoutAvulso = layout;
  else
    e.layout = layout;
  return e;
}

//! A certificate's row and a guide's row.
template <class Layout>
constexpr ExportacaoCertificado Certificado(const char* exportacao, const char* rotina, Layout layout,
                                            Modelo modelo) {
  return Linha(exportacao, rotina, layout, 'C', modelo);
}
template <class Layout>
constexpr ExportacaoCertificado Guia(const char* exportacao, const char* rotina, Layout layout,
                                     Modelo modelo) {
  // Differs from a certificate's row only in the letter 'G'; page and pointer are derived the same
  // way.
  return Linha(exportacao, rotina, layout, 'G', modelo);
}

// Works on a copy and replaces only the page size; the component stays. The Lumbrava guide starts
// as Medio with 50 x 136 on component 2 and ends as 68 x 136, still on component 2.
constexpr ExportacaoCertificado Pagina(ExportacaoCertificado e, int linhas, int colunas) {
  e.linhas = linhas;
  e.colunas = colunas;
  return e;
}

//! A medium member that prints on RDprint1: the host opens its report there, 44 x 136.
constexpr ExportacaoCertificado NoRDprint1(ExportacaoCertificado e) {
  // The columns are left alone: the 136 comes from the Medio row passed in. Wrapping a Completo
  // row would give 44 x 160 instead.
  e.componente = 1;
  e.linhas = 44;
  return e;
}

//! A layout routine as a row names it (the name "A impressão ... não está
//! disponível" would give) and the routine itself: written once.
#define ROTINA(layout) #layout, layout

using M = Modelo;

// The size must follow the number of rows: one row too many does not compile, while one too few
// leaves a zeroed entry whose null name the lookup would compare. Export and routine names are
// independent (ex_impressao_guia_transito_calvindovindo runs ImpressaoGuiaTransitoCalvindo), so
// neither can be derived from the other.
const std::array<ExportacaoCertificado, 38> kExportacoes{{
    Certificado("ex_impressao_certificado_sanitario_avulso_calvindo",
                ROTINA(ImpressaoCertificadoSanitarioAvulsoCalvindo), M::Avulso),
    Certificado("ex_impressao_certificado_sanitario_orlosta", ROTINA(ImpressaoCertificadoSanitarioOrlosta),
                M::Medio),
    Certificado("ex_impressao_certificado_sanitario_orlostanorte",
                ROTINA(ImpressaoCertificadoSanitarioOrlostaNorte), M::Medio),
    Certificado("ex_impressao_certificado_sanitario_calvindo", ROTINA(ImpressaoCertificadoSanitarioCalvindo),
                M::Medio),
    Certificado("ex_impressao_certificado_sanitario_quessal", ROTINA(ImpressaoCertificadoSanitarioQuessal),
                M::Pequeno),
    Certificado("ex_impressao_certificado_sanitario_vastori", ROTINA(ImpressaoCertificadoSanitarioVastori),
                M::Completo),
    Certificado("ex_impressao_certificado_sanitario_vastori_vivuzezo",
                ROTINA(ImpressaoCertificadoSanitarioVastoriVivuzezo), M::Completo),
    Certificado("ex_impressao_certificado_sanitario_vastori_zuvezoze",
                ROTINA(ImpressaoCertificadoSanitarioVastoriZuvezoze), M::Completo),
    Certificado("ex_ImpressaoCertificadoSanitarioVastoriNerbasco",
                ROTINA(ImpressaoCertificadoSanitarioVastoriNerbasco), M::Completo),
    NoRDprint1(Certificado("ex_impressao_certificado_sanitario_dramen",
                           ROTINA(ImpressaoCertificadoSanitarioDramen), M::Medio)),
    Certificado("ex_impressao_certificado_sanitario_dramen_para",
                ROTINA(ImpressaoCertificadoSanitarioDramenPara), M::Medio),
    NoRDprint1(Certificado("ex_impressao_certificado_sanitario_pradomi",
                           ROTINA(ImpressaoCertificadoSanitarioPradomi), M::Medio)),
    Certificado("ex_impressao_certificado_sanitario_solmeca", ROTINA(ImpressaoCertificadoSanitarioSolmeca),
                M::Completo),
    Pagina(Certificado("ex_impressao_certificado_sanitario_brintova",
                       ROTINA(ImpressaoCertificadoSanitarioBrintova), M::Pequeno),
           51, 156),
    Certificado("ex_impressao_certificado_sanitario_pirandel", ROTINA(ImpressaoCertificadoSanitarioPirandel),
                M::Completo),
    Certificado("ex_impressao_certificado_sanitario_sorvela", ROTINA(ImpressaoCertificadoSanitarioSorvela),
                M::MetodoForm),
    Guia("ex_impressao_guia_transito_avulso_calvindo", ROTINA(ImpressaoGuiaTransitoAvulsoCalvindo),
         M::Avulso),
    Guia("ex_impressao_guia_transito_orlosta", ROTINA(ImpressaoGuiaTransitoOrlosta), M::Medio),
    Guia("ex_impressao_guia_transito_orlostanorte", ROTINA(ImpressaoGuiaTransitoOrlostaNorte), M::Medio),
    Guia("ex_impressao_guia_transito_tesqual", ROTINA(ImpressaoGuiaTransitoTesqual), M::Completo),
    Guia("ex_impressao_guia_transito_calvindovindo", ROTINA(ImpressaoGuiaTransitoCalvindo), M::Medio),
    Guia("ex_ImpressaoGuiaTransitoQuessal", ROTINA(ImpressaoGuiaTransitoQuessal), M::Pequeno),
    Pagina(Guia("ex_impressao_guia_transito_lumbrava", ROTINA(ImpressaoGuiaTransitoLumbrava), M::Medio), 68,
           136),
    Guia("ex_impressao_guia_transito_vastori", ROTINA(ImpressaoGuiaTransitoVastori), M::Completo),
    Guia("ex_impressao_guia_transito_vastori_vivuzezo", ROTINA(ImpressaoGuiaTransitoVastoriVivuzezo),
         M::Completo),
    Guia("ex_ImpressaoGuiaTransitoVastoriNerbasco", ROTINA(ImpressaoGuiaTransitoVastoriNerbasco),
         M::Completo),
    Guia("ex_impressao_guia_transito_halvestro", ROTINA(ImpressaoGuiaTransitoHalvestro), M::Medio),
    Guia("ex_impressao_guia_transito_dramen", ROTINA(ImpressaoGuiaTransitoDramen), M::Medio),
    Guia("ex_impressao_guia_transito_dramen_para", ROTINA(ImpressaoGuiaTransitoDramenPara), M::Medio),
    Guia("ex_ImpressaoGuiaTransitoQuibra", ROTINA(ImpressaoGuiaTransitoQuibra), M::MetodoForm),
    Guia("ex_impressao_guia_transito_quibra_cassilandia", ROTINA(ImpressaoGuiaTransitoQuibraCassilandia),
         M::Pequeno),
    Guia("ex_impressao_guia_transito_nerbasco", ROTINA(ImpressaoGuiaTransitoNerbasco), M::MetodoForm),
    Pagina(Guia("ex_impressao_guia_transito_brintova", ROTINA(ImpressaoGuiaTransitoBrintova), M::Pequeno), 51,
           156),
    Guia("ex_impressao_guia_transito_sorvela", ROTINA(ImpressaoGuiaTransitoSorvela), M::MetodoForm),
    Pagina(Guia("ex_impressao_guia_transito_pelmaro", ROTINA(ImpressaoGuiaTransitoPelmaro), M::Pequeno), 49,
           136),
    Certificado("ex_impressao_certificado_sanitario_pelmaro", ROTINA(ImpressaoCertificadoSanitarioPelmaro),
                M::Pequeno),
    Guia("ex_impressao_guia_transito_pelvo_alimentos", ROTINA(ImpressaoGuiaTransitoPelvoAlimentos),
         M::Pequeno),
    Certificado("ex_impressao_certificado_sanitario_pelvo_alimentos",
                ROTINA(ImpressaoCertificadoSanitarioPelvoAlimentos), M::Pequeno),
}};

#undef ROTINA

}  // namespace

// The span views the static table without copying it, so it stays valid as long as the program
// runs.
std::span<const ExportacaoCertificado> Exportacoes() { return kExportacoes; }

const ExportacaoCertificado* ProcuraExportacao(std::string_view nome) {
  // Iterating by reference matters, because the address returned must point into the table and not
  // at a loop copy. The string_view operand makes == compare characters, not pointers.
  for (const auto& e : kExportacoes)
    if (nome == e.exportacao) return &e;
  return nullptr;
}

const ExportacaoCertificado& Exportacao(std::string_view nome) {
  const ExportacaoCertificado* e = ProcuraExportacao(nome);
  // The view is copied into a std::string so that it can be joined to the message.
  if (e == nullptr) throw core::Exception("Exportação de certificado desconhecida: " + std::string(nome));
  return *e;
}

void Executa(const ExportacaoCertificado& exportacao, void* formulario) {
  // A std::string, since two plain character pointers cannot be joined with + in the messages
  // below.
  const std::string nome = exportacao.exportacao;
  if (formulario == nullptr)
    throw core::Exception(nome + ": o endereço do formulário de certificado não foi informado.");
  // Reads the host's variable as an untyped pointer, because which form class it holds depends on
  // the row. The address itself has to be tested first, or this read would go through null.
  if (*static_cast<void**>(formulario) == nullptr)
    throw core::Exception(nome + ": o formulário de certificado não está aberto.");
  // Looks only at the pointer that the dispatch below will call, so a null routine ends in an
  // exception and not in a call through null.
  const bool construida =
      exportacao.Avulso() ? exportacao.layoutAvulso != nullptr : exportacao.layout != nullptr;
  if (!construida)
    throw core::Exception(std::string("A impressão ") + exportacao.rotina +
                          " não está disponível nesta versão.");
  // The casts cannot verify anything: the caller must pass a variable of the form class that the
  // row's template expects. Walk-in layouts receive the address, the others a reference to the
  // same variable, so either kind sees a change the host makes to it during the print.
  if (exportacao.Avulso())
    exportacao.layoutAvulso(static_cast<TF_CertificadoInspecaoAvulsa**>(formulario));
  else
    exportacao.layout(*static_cast<TF_CertificadoInspecao**>(formulario));
}

}  // namespace certificado
