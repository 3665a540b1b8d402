#pragma once
// The readable Portuguese text of a raw error message (the body of varek.pkg_erro.mensagem_erro).

#include <QHash>
#include <QString>

namespace erpdb {

/// For a message carrying an Oracle code: the Portuguese text of the codes the product can
/// raise; an application error's own text (ORA-20000 to ORA-20999); otherwise the message
/// without its code. A message without any code comes back as it is, trimmed.
QString mensagemErro(const QString& raw);

/// The Portuguese texts of the Oracle errors the product can meet, by error number.
const QHash<int, QString>& readableTexts();

} // namespace erpdb
