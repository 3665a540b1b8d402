#pragma once
// The field maps of the bank-slip service's JSON documents, built at load and freed at unload.

#include "field_list.h"

namespace jsonmap {

/// The slip (title) document, keyed by dataset column (empty for entries without one): 59.
const FieldList* MapaTitulo();
/// The print type, keyed by dataset column: 1.
const FieldList* MapaTipoImpressao();
/// The beneficiary, keyed by JSON field name: 11.
const FieldList* MapaCedente();
/// The bank account, keyed by JSON field name: 10.
const FieldList* MapaConta();
/// The collection agreement, keyed by JSON field name: 15.
const FieldList* MapaConvenio();

/// Start-up step: creates the five lists in order and fills them. Each list is null before it
/// and after finalizeMapas(). A second run while loaded does nothing.
void initializeMapas();
/// Finalisation step: frees every entry and the lists, in the order they were created.
void finalizeMapas();

} // namespace jsonmap
