// ExportacoesCertificado: the 38 certificate and guide print exports of
// salespatch, each with the layout routine it hands its argument to, the
// template the layout belongs to, the host form it takes and the report the
// host opens for it (component, lines, columns). A layout not yet in this
// build has no routine in its row: its export raises an error naming it.
//
// The host stand-in reads the same table to prepare a print. Constant data;
// Executa runs on the UI thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;

namespace certificado {

enum class Modelo { Completo, Medio, Pequeno, MetodoForm, Avulso };

//! A layout takes the host's form variable itself and reads the form through it at each use.
using LayoutCertificado = void (*)(TF_CertificadoInspecao*&);
using LayoutAvulso = void (*)(TF_CertificadoInspecaoAvulsa**);

struct ExportacaoCertificado {
  const char* exportacao;  //!< exported name, exact case
  const char* rotina;      //!< layout routine
  char documento;          //!< 'C' certificate, 'G' guide
  Modelo modelo;
  int componente;  //!< the host's report component: 1 RDprint1, 2 RDprint2
  int linhas;      //!< page the host opens: lines
  int colunas;     //!< and columns
  LayoutCertificado layout = nullptr;     //!< certificate-form layout, when built
  LayoutAvulso layoutAvulso = nullptr;    //!< walk-in layout, when built
  bool Avulso() const { return modelo == Modelo::Avulso; }
};

//! The 38 rows, in the order of the export list.
std::span<const ExportacaoCertificado> Exportacoes();
//! The row of an exported name (exact case), or nullptr.
const ExportacaoCertificado* ProcuraExportacao(std::string_view nome);

//! The row of an exported name; raises core::Exception for a name not in the table.
const ExportacaoCertificado& Exportacao(std::string_view nome);

//! The body of every export: hands formulario (the address of the host's
//! form variable) unchanged to the row's layout. Raises core::Exception when
//! the address is null or the variable holds no form (either would crash the
//! host) and when the layout is not in this build; whatever the layout
//! raises passes through unchanged.
void Executa(const ExportacaoCertificado& exportacao, void* formulario);

}  // namespace certificado
