#pragma once
// Splits Oracle SQL text into tokens; comments (and so optimizer hints) are dropped.

#include <QString>
#include <vector>

namespace db::sql {

enum class TokenKind { Identifier, QuotedIdentifier, String, Number, Parameter, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    /// Identifier as written; quoted identifier and string without quotes (doubled quotes
    /// undone); parameter name without the colon; symbol text ("(", "||", "<=", ...).
    QString text;
    int position = 0;

    bool isSymbol(const char* symbol) const;
    /// An unquoted identifier equal to `word` without regard to case.
    bool isWord(const char* word) const;
};

/// Raises DatabaseError for an unterminated string ("ORA-01756"), quoted identifier
/// ("ORA-01740") or comment ("ORA-01742"), and for a character SQL has no use for
/// ("ORA-00911: invalid character"). The last token is always End.
std::vector<Token> tokenize(const QString& text);

} // namespace db::sql
