#include "certprint/ExportacoesCertificado.h"

#include <array>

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
constexpr ExportacaoCertificado Linha(const char* exportacao, const char* rotina, char documento, Modelo modelo) {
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

constexpr ExportacaoCertificado Com(ExportacaoCertificado e, LayoutCertificado layout) {
  e.layout = layout;
  return e;
}

constexpr ExportacaoCertificado ComAvulso(ExportacaoCertificado e, LayoutAvulso layout) {
  e.layoutAvulso = layout;
  return e;
}

constexpr ExportacaoCertificado Pagina(ExportacaoCertificado e, int linhas, int colunas) {
  e.linhas = linhas;
  e.colunas = colunas;
  return e;
}

//! A medium member that prints on RDprint1: the host opens its report there, 44 x 136.
constexpr ExportacaoCertificado NoRDprint1(ExportacaoCertificado e) {
  e.componente = 1;
  e.linhas = 44;
  return e;
}

using M = Modelo;

const std::array<ExportacaoCertificado, 38> kExportacoes{{
    ComAvulso(Linha("ex_impressao_certificado_sanitario_avulso_calvindo", "ImpressaoCertificadoSanitarioAvulsoCalvindo", 'C',
          M::Avulso),
        ImpressaoCertificadoSanitarioAvulsoCalvindo),
    Com(Linha("ex_impressao_certificado_sanitario_orlosta", "ImpressaoCertificadoSanitarioOrlosta", 'C', M::Medio),
        ImpressaoCertificadoSanitarioOrlosta),
    Com(Linha("ex_impressao_certificado_sanitario_orlostanorte", "ImpressaoCertificadoSanitarioOrlostaNorte", 'C', M::Medio),
        ImpressaoCertificadoSanitarioOrlostaNorte),
    Com(Linha("ex_impressao_certificado_sanitario_calvindo", "ImpressaoCertificadoSanitarioCalvindo", 'C', M::Medio),
        ImpressaoCertificadoSanitarioCalvindo),
    Com(Linha("ex_impressao_certificado_sanitario_quessal", "ImpressaoCertificadoSanitarioQuessal", 'C', M::Pequeno),
        ImpressaoCertificadoSanitarioQuessal),
    Com(Linha("ex_impressao_certificado_sanitario_vastori", "ImpressaoCertificadoSanitarioVastori", 'C',
              M::Completo),
        ImpressaoCertificadoSanitarioVastori),
    Com(Linha("ex_impressao_certificado_sanitario_vastori_vivuzezo", "ImpressaoCertificadoSanitarioVastoriVivuzezo", 'C',
          M::Completo),
        ImpressaoCertificadoSanitarioVastoriVivuzezo),
    Com(Linha("ex_impressao_certificado_sanitario_vastori_zuvezoze", "ImpressaoCertificadoSanitarioVastoriZuvezoze", 'C',
          M::Completo),
        ImpressaoCertificadoSanitarioVastoriZuvezoze),
    Com(Linha("ex_ImpressaoCertificadoSanitarioVastoriNerbasco", "ImpressaoCertificadoSanitarioVastoriNerbasco", 'C',
          M::Completo),
        ImpressaoCertificadoSanitarioVastoriNerbasco),
    Com(NoRDprint1(Linha("ex_impressao_certificado_sanitario_dramen", "ImpressaoCertificadoSanitarioDramen", 'C', M::Medio)),
        ImpressaoCertificadoSanitarioDramen),
    Com(Linha("ex_impressao_certificado_sanitario_dramen_para", "ImpressaoCertificadoSanitarioDramenPara", 'C', M::Medio),
        ImpressaoCertificadoSanitarioDramenPara),
    Com(NoRDprint1(Linha("ex_impressao_certificado_sanitario_pradomi", "ImpressaoCertificadoSanitarioPradomi", 'C', M::Medio)),
        ImpressaoCertificadoSanitarioPradomi),
    Com(Linha("ex_impressao_certificado_sanitario_solmeca", "ImpressaoCertificadoSanitarioSolmeca", 'C', M::Completo),
        ImpressaoCertificadoSanitarioSolmeca),
    Com(Pagina(Linha("ex_impressao_certificado_sanitario_brintova", "ImpressaoCertificadoSanitarioBrintova", 'C',
                 M::Pequeno),
           51, 156),
        ImpressaoCertificadoSanitarioBrintova),
    Com(Linha("ex_impressao_certificado_sanitario_pirandel", "ImpressaoCertificadoSanitarioPirandel", 'C', M::Completo),
        ImpressaoCertificadoSanitarioPirandel),
    Com(Linha("ex_impressao_certificado_sanitario_sorvela", "ImpressaoCertificadoSanitarioSorvela", 'C', M::MetodoForm),
        ImpressaoCertificadoSanitarioSorvela),
    ComAvulso(Linha("ex_impressao_guia_transito_avulso_calvindo", "ImpressaoGuiaTransitoAvulsoCalvindo", 'G', M::Avulso),
        ImpressaoGuiaTransitoAvulsoCalvindo),
    Com(Linha("ex_impressao_guia_transito_orlosta", "ImpressaoGuiaTransitoOrlosta", 'G', M::Medio),
        ImpressaoGuiaTransitoOrlosta),
    Com(Linha("ex_impressao_guia_transito_orlostanorte", "ImpressaoGuiaTransitoOrlostaNorte", 'G', M::Medio),
        ImpressaoGuiaTransitoOrlostaNorte),
    Com(Linha("ex_impressao_guia_transito_tesqual", "ImpressaoGuiaTransitoTesqual", 'G', M::Completo),
        ImpressaoGuiaTransitoTesqual),
    Com(Linha("ex_impressao_guia_transito_calvindovindo", "ImpressaoGuiaTransitoCalvindo", 'G', M::Medio),
        ImpressaoGuiaTransitoCalvindo),
    Com(Linha("ex_ImpressaoGuiaTransitoQuessal", "ImpressaoGuiaTransitoQuessal", 'G', M::Pequeno),
        ImpressaoGuiaTransitoQuessal),
    Com(Pagina(Linha("ex_impressao_guia_transito_lumbrava", "ImpressaoGuiaTransitoLumbrava", 'G', M::Medio), 68, 136),
        ImpressaoGuiaTransitoLumbrava),
    Com(Linha("ex_impressao_guia_transito_vastori", "ImpressaoGuiaTransitoVastori", 'G', M::Completo),
        ImpressaoGuiaTransitoVastori),
    Com(Linha("ex_impressao_guia_transito_vastori_vivuzezo", "ImpressaoGuiaTransitoVastoriVivuzezo", 'G', M::Completo),
        ImpressaoGuiaTransitoVastoriVivuzezo),
    Com(Linha("ex_ImpressaoGuiaTransitoVastoriNerbasco", "ImpressaoGuiaTransitoVastoriNerbasco", 'G', M::Completo),
        ImpressaoGuiaTransitoVastoriNerbasco),
    Com(Linha("ex_impressao_guia_transito_halvestro", "ImpressaoGuiaTransitoHalvestro", 'G', M::Medio),
        ImpressaoGuiaTransitoHalvestro),
    Com(Linha("ex_impressao_guia_transito_dramen", "ImpressaoGuiaTransitoDramen", 'G', M::Medio),
        ImpressaoGuiaTransitoDramen),
    Com(Linha("ex_impressao_guia_transito_dramen_para", "ImpressaoGuiaTransitoDramenPara", 'G', M::Medio),
        ImpressaoGuiaTransitoDramenPara),
    Com(Linha("ex_ImpressaoGuiaTransitoQuibra", "ImpressaoGuiaTransitoQuibra", 'G', M::MetodoForm),
        ImpressaoGuiaTransitoQuibra),
    Com(Linha("ex_impressao_guia_transito_quibra_cassilandia", "ImpressaoGuiaTransitoQuibraCassilandia", 'G',
          M::Pequeno),
        ImpressaoGuiaTransitoQuibraCassilandia),
    Com(Linha("ex_impressao_guia_transito_nerbasco", "ImpressaoGuiaTransitoNerbasco", 'G', M::MetodoForm),
        ImpressaoGuiaTransitoNerbasco),
    Com(Pagina(Linha("ex_impressao_guia_transito_brintova", "ImpressaoGuiaTransitoBrintova", 'G', M::Pequeno), 51,
               156),
        ImpressaoGuiaTransitoBrintova),
    Com(Linha("ex_impressao_guia_transito_sorvela", "ImpressaoGuiaTransitoSorvela", 'G', M::MetodoForm),
        ImpressaoGuiaTransitoSorvela),
    Com(Pagina(Linha("ex_impressao_guia_transito_pelmaro", "ImpressaoGuiaTransitoPelmaro", 'G', M::Pequeno), 49,
               136),
        ImpressaoGuiaTransitoPelmaro),
    Com(Linha("ex_impressao_certificado_sanitario_pelmaro", "ImpressaoCertificadoSanitarioPelmaro", 'C', M::Pequeno),
        ImpressaoCertificadoSanitarioPelmaro),
    Com(Linha("ex_impressao_guia_transito_pelvo_alimentos", "ImpressaoGuiaTransitoPelvoAlimentos", 'G', M::Pequeno),
        ImpressaoGuiaTransitoPelvoAlimentos),
    Com(Linha("ex_impressao_certificado_sanitario_pelvo_alimentos", "ImpressaoCertificadoSanitarioPelvoAlimentos", 'C',
          M::Pequeno),
        ImpressaoCertificadoSanitarioPelvoAlimentos),
}};

}  // namespace

std::span<const ExportacaoCertificado> Exportacoes() { return kExportacoes; }

const ExportacaoCertificado* ProcuraExportacao(std::string_view nome) {
  for (const auto& e : kExportacoes)
    if (nome == e.exportacao) return &e;
  return nullptr;
}

const ExportacaoCertificado& Exportacao(std::string_view nome) {
  const ExportacaoCertificado* e = ProcuraExportacao(nome);
  if (e == nullptr) throw core::Exception("Exportação de certificado desconhecida: " + std::string(nome));
  return *e;
}

void Executa(const ExportacaoCertificado& exportacao, void* formulario) {
  const std::string nome = exportacao.exportacao;
  if (formulario == nullptr)
    throw core::Exception(nome + ": o endereço do formulário de certificado não foi informado.");
  if (*static_cast<void**>(formulario) == nullptr)
    throw core::Exception(nome + ": o formulário de certificado não está aberto.");
  if (exportacao.Avulso()) {
    if (exportacao.layoutAvulso == nullptr)
      throw core::Exception(std::string("A impressão ") + exportacao.rotina + " não está disponível nesta versão.");
    exportacao.layoutAvulso(static_cast<TF_CertificadoInspecaoAvulsa**>(formulario));
  } else {
    if (exportacao.layout == nullptr)
      throw core::Exception(std::string("A impressão ") + exportacao.rotina + " não está disponível nesta versão.");
    exportacao.layout(*static_cast<TF_CertificadoInspecao**>(formulario));
  }
}

}  // namespace certificado
