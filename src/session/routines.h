#pragma once
// The routines every window uses to reach the database. Each runs on a temporary query of
// its own on "Data_Base", freed on every path; database errors travel to the caller unless
// said otherwise.

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

#include <QImage>
#include <QString>

namespace session {

/// The value of `Campo` in the first row of `Tabela` whose `CampoChave` equals `Chave` (bound
/// as text under the global format settings), with ` AND (Condicao)` when `Condicao` is not
/// empty; Null when no row matches. `Tabela`, `Campo`, `CampoChave` and `Condicao` become
/// part of the statement: they must be constants of the calling code, never typed text.
core::Variant RetornaCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                           const QString& Condicao, const core::Variant& Chave);

/// The database server's date and time: the system's reference clock.
core::DateTime DataHoraServidor();

/// The session's current company code (VAREK.PKG_VAREK.GET_EMPRESA), as an integer.
core::Variant EmpresaAtual();

/// "<Todas>" for a code <= 0 (without touching the database); otherwise the company's name
/// in upper case (every letter, accented ones too), or empty text when no company has the code.
QString NomeEmpresaPorCodigo(double Codigo);

/// The current company's logo (a bitmap); a null image when the company has none, when the
/// content is not a bitmap, or on any error, which is swallowed without a message.
QImage LogotipoEmpresa();

/// Removes the value list staged under `Chave` in VAREK.CLAUSULA_IN.
void LimpaClausulaIn(int Chave);

/// Stages one value under `Chave` in VAREK.CLAUSULA_IN: numbers in NUMERO, dates in DATA,
/// text in CARACTER, bound as text under the global format settings. Any other type raises
/// core::Error "Tipo de dado inválido!" before the database is touched.
void InsereClausulaIn(int Chave, const core::Variant& Valor);

/// The connection parameters the host staged in varek.varek_session (rows named "*BDE*" +
/// parameter), as "NAME=value" lines ordered by n_value, each ended by a line break (a line
/// break inside a name or value becomes a blank); the staged rows are deleted, so a second
/// call returns empty text.
QString LeParametrosSessao();

} // namespace session
